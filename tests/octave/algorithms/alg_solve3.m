% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function alg_solve3 (h)
  ## x = A \ b for a 3x3 A (by columns, then b): the toolbox's backslash
  ## with its pivoting.
  d = dravik_input (h, 12);
  dravik_output (reshape (d(1:9), 3, 3) \ reshape (d(10:12), 3, 1));
endfunction
