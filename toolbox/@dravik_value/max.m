% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{m} =} max (@var{x})
## @deftypefnx {} {[@var{m}, @var{i}] =} max (@var{x}, [], @var{dim})
## @deftypefnx {} {@var{m} =} max (@var{x}, @var{y})
## The largest of the values, as for doubles: along the first non-singleton
## dimension (or @var{dim}), with the index @var{i} of the first element chosen,
## or elementwise between @var{x} and @var{y}.  The chosen elements keep their
## recorded nodes; nothing is recorded but the comparisons that chose them,
## as guards: the graph is reused where every choice is the same (the
## matrix analysis marks the run data-dependent instead).
##
## @example
## d = Dravik (@@(h) dravik_output (max (dravik_input (h, 3)) * 2), "measure", 0);
## assert (d.evaluate ([3 7 5]), 14)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function [m, i] = max (x, y, dim)
  ## A vector of graph mode (a pivot search) goes straight to its guards.
  if (nargin == 1 && ! x.rc && isvector (real (x.a)))
    [m, i] = __vector_choice__ (x, true);
    return;
  endif
  if (nargin < 2)
    y = [];
  endif
  if (nargin < 3)
    dim = [];
  endif
  if (nargout < 2)
    m = __extremum__ (@max, nargin, x, y, dim);
  else
    [m, i] = __extremum__ (@max, nargin, x, y, dim);
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (max (dravik_input (h, 3)) * 2), "measure", 0);
%! assert (d.evaluate ([3 7 5]), 14)

%!test
%! ## Elementwise against a scalar, and the index output.
%! d = Dravik (@(h) dravik_output (max (dravik_input (h, 3), 4) + 1), "measure", 0);
%! assert (d.evaluate ([3 7 5]), [5; 8; 6])
%!test
%! m = max ([3 7 5; 9 1 2], [], 2);
%! d = Dravik (@(h) dravik_output (max (reshape (dravik_input (h, 6), 2, 3), [], 2) + 1), "measure", 0);
%! assert (d.evaluate ([3 9 7 1 5 2]), m + 1)
