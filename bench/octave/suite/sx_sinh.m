% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_sinh (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (exp(x) - exp(-x)) / 2: cancellation for small x.
## @end deftypefn

function sx_sinh (h)
  x = dravik_input (h, 1);
  y = (exp (x) - exp (-x)) / 2;
  dravik_output (y);
endfunction
