% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_det2 (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## the determinant a d - b c of a 2x2 matrix: cancellation near singular matrices.
## @end deftypefn

function sx_det2 (h)
  x = dravik_input (h, 4);
  y = x(1) * x(4) - x(2) * x(3);
  dravik_output (y);
endfunction
