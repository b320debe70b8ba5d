% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_variance3 (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## the variance of three numbers by the one-pass formula: cancellation for a large mean.
## @end deftypefn

function sx_variance3 (h)
  x = dravik_input (h, 3);
  s = x(1) + x(2) + x(3);
  q = x(1) * x(1) + x(2) * x(2) + x(3) * x(3);
  y = (q - s * s / 3) / 2;
  dravik_output (y);
endfunction
