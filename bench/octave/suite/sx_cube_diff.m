% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_cube_diff (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (x + 1)^3 - x^3 expanded by products: cancellation for large x.
## @end deftypefn

function sx_cube_diff (h)
  x = dravik_input (h, 1);
  y = (x + 1) * (x + 1) * (x + 1) - x * x * x;
  dravik_output (y);
endfunction
