% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{n} =} length (@var{x})
## The largest dimension of @var{x} (0 when empty).
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 3)(length (dravik_input (h, 0)) + 3)), "measure", 0);
## assert (d.evaluate (1:3), 6)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function n = length (x)
  n = length (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 3)(length (dravik_input (h, 0)) + 3)), "measure", 0);
%! assert (d.evaluate (1:3), 6)
