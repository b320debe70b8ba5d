% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_tanh (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (exp(x) - exp(-x)) / (exp(x) + exp(-x)): cancellation for small x.
## @end deftypefn

function sx_tanh (h)
  x = dravik_input (h, 1);
  e = exp (x);
  f = exp (-x);
  y = (e - f) / (e + f);
  dravik_output (y);
endfunction
