% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} transpose (@var{x})
## Transposition @code{@var{x}.'}; nothing is recorded.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2).'(:)), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [2; 6; 4; 8])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = transpose (x)
  x.a = x.a.';
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2).'(:)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [2; 6; 4; 8])
