% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_expm1 (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## exp(x) - 1: cancellation for small x.
## @end deftypefn

function sx_expm1 (h)
  x = dravik_input (h, 1);
  y = exp (x) - 1;
  dravik_output (y);
endfunction
