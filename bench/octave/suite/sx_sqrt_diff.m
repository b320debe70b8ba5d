% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_sqrt_diff (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## sqrt(x + 1) - sqrt(x): cancellation for large x.
## @end deftypefn

function sx_sqrt_diff (h)
  x = dravik_input (h, 1);
  y = sqrt (x + 1) - sqrt (x);
  dravik_output (y);
endfunction
