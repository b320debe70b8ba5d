% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_poly7 (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## (x - 1)^7 in expanded form by Horner's rule: cancellation near 1.
## @end deftypefn

function sx_poly7 (h)
  x = dravik_input (h, 1);
  c = [1 -7 21 -35 35 -21 7 -1];
  y = c(1);
  for k = 2:8
    y = y * x + c(k);
  endfor
  dravik_output (y);
endfunction
