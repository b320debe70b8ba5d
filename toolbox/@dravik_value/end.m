% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{n} =} end (@var{x}, @var{k}, @var{nk})
## The value of @code{end} in the @var{k}-th of @var{nk} indices of @var{x}.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 3)(end)), "measure", 0);
## assert (d.evaluate (1:3), 6)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function n = end (x, k, nk)
  sz = size (real (x.a));
  if (k < nk)
    n = sz(k);
  else
    n = prod (sz(k:end));
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 3)(end)), "measure", 0);
%! assert (d.evaluate (1:3), 6)
