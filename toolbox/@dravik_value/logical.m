% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} logical (@var{x})
## The values of @var{x} as a logical array (nonzero is true; NaN is an
## error, as for doubles).  Octave calls this method for every truth test of a
## recorded value: @code{if}, @code{while}, @code{&&} and @code{||}.  The answer
## steers the algorithm, so whether each element is nonzero and whether it
## is NaN are recorded as guards: the graph of the run is reused at every
## data point where the answers are the same, and the algorithm runs anew
## (taking the branch of that point) where one flips.  The matrix analysis
## marks the run data-dependent instead.
##
## @example
## g = @@(x) x(1:2) * 2 + logical (x(3));
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 3))), "measure", 0);
## assert (d.evaluate ([3 4 0]), [6; 8])
## assert (d.evaluate ([3 4 -2]), [7; 9])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = logical (x)
  tf = __truth__ (@logical, x);
endfunction

%!test
%! g = @(x) x(1:2) * 2 + logical (x(3));
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 3))), "measure", 0);
%! assert (d.evaluate ([3 4 0]), [6; 8])
%! assert (d.evaluate ([3 4 -2]), [7; 9])
