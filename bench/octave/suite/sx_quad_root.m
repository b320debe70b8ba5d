% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_quad_root (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## the larger root (-b + sqrt(b^2 - 4c)) / 2 of x^2 + b x + c by the textbook formula, b < 0 absent: cancellation for large b.
## @end deftypefn

function sx_quad_root (h)
  x = dravik_input (h, 2);
  b = x(1);
  c = x(2);
  y = (-b + sqrt (b * b - 4 * c)) / 2;
  dravik_output (y);
endfunction
