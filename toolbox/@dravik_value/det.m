% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{d} =} det (@var{A})
## Records the determinant of the square matrix @var{A} as Octave computes
## it: the product of the pivots of the elimination with partial pivoting
## (see @code{mldivide}), in order, negated for an odd number of row
## interchanges.  The interchanges and the tests of the pivots against zero
## and realmin are recorded as guards, so the graph is reused where every
## pivot stays (the matrix analysis marks the run instead).  A zero pivot
## gives a recorded zero.
##
## @example
## d = Dravik (@@(h) dravik_output (det (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
## assert (d.evaluate ([1 3 2 4]), det ([1 2; 3 4]), 8 * eps)
## @end example
## @seealso{mldivide, inv, dravik_value}
## @end deftypefn

function d = det (A)
  [n, m] = size (real (A.a));
  if (n != m || ndims (real (A.a)) > 2)
    error ("dravik:sizeMismatch", "dravik_value: det needs a square matrix, not %s", mat2str (size (real (A.a))));
  endif
  if (n == 0)
    d = 1;
    return;
  endif
  [LU, ~, swaps] = __gepp__ (A, []);
  d = __at__ (LU, 1, 1);
  for k = 2:n
    d = d .* __at__ (LU, k, k);
  endfor
  if (mod (swaps, 2) == 1)
    d = -d;
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (det (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
%! assert (d.evaluate ([1 3 2 4]), det ([1 2; 3 4]), 8 * eps)
