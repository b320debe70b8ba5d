% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} not (@var{x})
## The negation @code{!@var{x}} of the values of @var{x}, as a logical array.
## Records what it reads of each element as guards (whether it is nonzero
## and whether it is NaN), so that the graph is reused where the answers
## stay the same; the matrix analysis marks the run data-dependent instead.
##
## @example
## g = @@(x) x * 2 + !x;
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([0 3]), [1; 6])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = not (x)
  tf = __truth__ (@not, x);
endfunction

%!test
%! g = @(x) x * 2 + !x;
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([0 3]), [1; 6])
