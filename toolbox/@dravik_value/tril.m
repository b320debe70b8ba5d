% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{L} =} tril (@var{A})
## @deftypefnx {} {@var{L} =} tril (@var{A}, @var{k})
## The elements of @var{A} on and below its @var{k}-th diagonal, recorded
## zeros above.  Nothing is rounded.
##
## @example
## d = Dravik (@@(h) dravik_output ((tril (reshape (dravik_input (h, 4), 2, 2)) + 2) * 3), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [9; 12; 6; 18])
## @end example
## @seealso{triu, diag, dravik_value}
## @end deftypefn

function L = tril (A, k)
  if (nargin < 2)
    k = 0;
  endif
  L = __put__ (A, 0, find (! tril (true (size (real (A.a))), k)));
endfunction

%!test
%! d = Dravik (@(h) dravik_output ((tril (reshape (dravik_input (h, 4), 2, 2)) + 2) * 3), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [9; 12; 6; 18])
