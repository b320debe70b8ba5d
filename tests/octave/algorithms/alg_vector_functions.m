% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function alg_vector_functions (h)
  ## Elementwise and reduction operations of recorded arrays: the outputs
  ## log (sum (exp (x) ./ (1 + x.^2))), prod (x) * mean (x) and
  ## hypot (x1, x3), and norm (x) beside sqrt (x * x').
  x = dravik_input (h, 3);
  y = exp (x) ./ (1 + x .^ 2);
  dravik_output (log (sum (y)), prod (x) * mean (x), hypot (x(1), x(3)),
                 norm (x) + sqrt (x * x'));
endfunction
