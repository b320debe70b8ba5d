% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_log1p (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## log(1 + x): the rounding of 1 + x for small x.
## @end deftypefn

function sx_log1p (h)
  x = dravik_input (h, 1);
  y = log (1 + x);
  dravik_output (y);
endfunction
