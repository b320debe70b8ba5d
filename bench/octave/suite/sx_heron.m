% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_heron (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## the area of a triangle by Heron's formula: cancellation for needle-like triangles.
## @end deftypefn

function sx_heron (h)
  x = dravik_input (h, 3);
  s = (x(1) + x(2) + x(3)) / 2;
  y = sqrt (s * (s - x(1)) * (s - x(2)) * (s - x(3)));
  dravik_output (y);
endfunction
