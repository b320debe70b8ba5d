% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_one_minus_cos (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (1 - cos(x)) / x^2: cancellation for small x.
## @end deftypefn

function sx_one_minus_cos (h)
  x = dravik_input (h, 1);
  y = (1 - cos (x)) / (x * x);
  dravik_output (y);
endfunction
