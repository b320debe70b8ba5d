% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} ceil (@var{x})
## The values ceil (@var{x}) as plain doubles.  The function is constant
## between its jumps, so it carries no rounding error and nothing is
## recorded; that each element stays between the same two jumps is recorded
## as guards, so the graph is reused where every value is the same and the
## algorithm runs anew where one changes (an element that is exactly 0, whose
## result has the sign of the zero, marks the run data-dependent).
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) * ceil (dravik_input (h, 1))), "measure", 0);
## assert (d.evaluate ([2 -2.5]), 2 * ceil (-2.5))
## @end example
## @seealso{round, floor, ceil, fix, mod, rem, sign, dravik_value}
## @end deftypefn

function y = ceil (x)
  y = __piecewise__ (@ceil, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) * ceil (dravik_input (h, 1))), "measure", 0);
%! assert (d.evaluate ([2 -2.5]), 2 * ceil (-2.5))
