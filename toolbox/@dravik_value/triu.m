% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{U} =} triu (@var{A})
## @deftypefnx {} {@var{U} =} triu (@var{A}, @var{k})
## The elements of @var{A} on and above its @var{k}-th diagonal, recorded
## zeros below.  Nothing is rounded.
##
## @example
## d = Dravik (@@(h) dravik_output ((triu (reshape (dravik_input (h, 4), 2, 2)) + 2) * 3), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [9; 6; 15; 18])
## @end example
## @seealso{tril, diag, dravik_value}
## @end deftypefn

function U = triu (A, k)
  if (nargin < 2)
    k = 0;
  endif
  U = __put__ (A, 0, find (! triu (true (size (real (A.a))), k)));
endfunction

%!test
%! d = Dravik (@(h) dravik_output ((triu (reshape (dravik_input (h, 4), 2, 2)) + 2) * 3), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [9; 6; 15; 18])
