% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_inv_diff (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## 1/x - 1/(x + 1): cancellation for large x.
## @end deftypefn

function sx_inv_diff (h)
  x = dravik_input (h, 1);
  y = 1 / x - 1 / (x + 1);
  dravik_output (y);
endfunction
