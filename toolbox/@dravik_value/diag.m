% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{D} =} diag (@var{v})
## @deftypefnx {} {@var{D} =} diag (@var{v}, @var{k})
## For a vector @var{v}, the square matrix with @var{v} on its @var{k}-th
## diagonal (0, the main one, by default) and recorded zeros elsewhere; for
## a matrix, its @var{k}-th diagonal as a column.  Nothing is computed, so
## nothing is rounded.
##
## @example
## d = Dravik (@@(h) dravik_output (diag (reshape (dravik_input (h, 4), 2, 2)) * 2), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [2; 8])
## @end example
## @seealso{trace, triu, tril, dravik_value}
## @end deftypefn

function D = diag (v, k)
  if (nargin < 2)
    k = 0;
  endif
  if (! (isnumeric (k) && isscalar (k) && k == fix (k)))
    error ("dravik:badIndex", "dravik_value: K must be a whole number");
  endif
  ## The positions the double function picks, found on the element numbers.
  if (isvector (real (v.a)) || isempty (real (v.a)))
    n = numel (real (v.a)) + abs (k);
    pos = find (diag (ones (numel (real (v.a)), 1), k));
    D = __lift__ (zeros (n), v.h, v.t, v.rc);
    if (! isempty (pos))
      D = __put__ (D, reshape (v, [], 1), pos);
    endif
  else
    pos = diag (reshape (1:numel (real (v.a)), size (real (v.a))), k);
    D = __at__ (v, pos(:));
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (diag (reshape (dravik_input (h, 4), 2, 2)) * 2), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [2; 8])

%!test
%! ## A vector on an upper diagonal, against Octave's diag of the doubles.
%! f = @(x) (diag (x, 1) + 2) .* x(1);
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([3 5]), f ([3 5])(:))
