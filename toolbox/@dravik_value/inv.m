% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{X} =} inv (@var{A})
## Records the inverse of the square matrix @var{A} as the solution of
## @code{@var{A} * @var{X} = I} by the elimination with partial pivoting of
## @code{mldivide}, whose row interchanges and pivot tests are recorded as
## guards (the graph is reused where the pivots stay).
## LAPACK's dgetri, which Octave's own @code{inv} calls, inverts the upper
## factor first and so rounds differently; the values agree to rounding.
## A matrix singular at the point is an error (dravik:singularMatrix).
##
## @example
## d = Dravik (@@(h) dravik_output (inv (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
## assert (d.evaluate ([4 2 7 6]), inv ([4 7; 2 6])(:), 8 * eps)
## @end example
## @seealso{mldivide, det, dravik_value}
## @end deftypefn

function X = inv (A)
  [n, m] = size (real (A.a));
  if (n != m || ndims (real (A.a)) > 2)
    error ("dravik:sizeMismatch", "dravik_value: inv needs a square matrix, not %s", mat2str (size (real (A.a))));
  endif
  X = mldivide (A, eye (n));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (inv (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
%! assert (d.evaluate ([4 2 7 6]), inv ([4 7; 2 6])(:), 8 * eps)
