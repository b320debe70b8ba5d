% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_square_diff (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## x^2 - y^2 by squares: cancellation for x near y.
## @end deftypefn

function sx_square_diff (h)
  x = dravik_input (h, 2);
  y = x(1) * x(1) - x(2) * x(2);
  dravik_output (y);
endfunction
