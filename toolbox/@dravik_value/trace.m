% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{t} =} trace (@var{A})
## Records the sum of the diagonal of the square matrix @var{A}, from the
## first element to the last, as @code{sum (diag (@var{A}))}.
##
## @example
## d = Dravik (@@(h) dravik_output (trace (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), 5)
## @end example
## @seealso{diag, sum, dravik_value}
## @end deftypefn

function t = trace (A)
  if (ndims (real (A.a)) > 2 || rows (real (A.a)) != columns (real (A.a)))
    error ("dravik:sizeMismatch", "dravik_value: trace needs a square matrix, not %s", mat2str (size (real (A.a))));
  endif
  t = sum (diag (A));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (trace (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), 5)
