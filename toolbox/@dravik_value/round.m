% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} round (@var{x})
## The values round (@var{x}) as plain doubles.  The function is constant
## between its jumps, so it carries no rounding error and nothing is
## recorded; that each element stays between the same two jumps is recorded
## as guards, so the graph is reused where every value is the same and the
## algorithm runs anew where one changes (an element that is exactly 0, whose
## result has the sign of the zero, marks the run data-dependent).
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) * round (dravik_input (h, 1))), "measure", 0);
## assert (d.evaluate ([2 -2.5]), 2 * round (-2.5))
## @end example
## @seealso{round, floor, ceil, fix, mod, rem, sign, dravik_value}
## @end deftypefn

function y = round (x)
  y = __piecewise__ (@round, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) * round (dravik_input (h, 1))), "measure", 0);
%! assert (d.evaluate ([2 -2.5]), 2 * round (-2.5))
