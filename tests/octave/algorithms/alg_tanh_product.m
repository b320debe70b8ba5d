% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function alg_tanh_product (h)
  ## y = tanh (x1 * x2).
  x = dravik_input (h, 2);
  dravik_output (tanh (x(1) * x(2)));
endfunction
