% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_mean_square (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## ((x + y)/2)^2 - x y: cancellation for x near y.
## @end deftypefn

function sx_mean_square (h)
  x = dravik_input (h, 2);
  m = (x(1) + x(2)) / 2;
  y = m * m - x(1) * x(2);
  dravik_output (y);
endfunction
