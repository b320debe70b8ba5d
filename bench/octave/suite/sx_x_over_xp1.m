% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_x_over_xp1 (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## x / (x + 1): stable, a check that the searches report small errors as small.
## @end deftypefn

function sx_x_over_xp1 (h)
  x = dravik_input (h, 1);
  y = x / (x + 1);
  dravik_output (y);
endfunction
