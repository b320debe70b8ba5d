% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} alg_sum_and_difference (@var{h})
## Outputs x1 + x2 and x1 - x2 of the data (x1, x2): one rounding each.
## @end deftypefn
function alg_sum_and_difference (h)
  x = dravik_input (h, 2);
  dravik_output (x(1) + x(2), x(1) - x(2));
endfunction
