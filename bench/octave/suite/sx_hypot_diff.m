% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_hypot_diff (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## sqrt(x^2 + y^2) - x: cancellation for y much smaller than x.
## @end deftypefn

function sx_hypot_diff (h)
  x = dravik_input (h, 2);
  y = sqrt (x(1) * x(1) + x(2) * x(2)) - x(1);
  dravik_output (y);
endfunction
