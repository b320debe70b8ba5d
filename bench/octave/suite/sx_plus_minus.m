% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_plus_minus (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (x + 1) - 1: cancellation for small x.
## @end deftypefn

function sx_plus_minus (h)
  x = dravik_input (h, 1);
  y = (x + 1) - 1;
  dravik_output (y);
endfunction
