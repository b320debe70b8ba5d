% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} and (@var{x}, @var{y})
## The elementwise @code{@var{x} & @var{y}} of the values, as a logical array.
## Records what it reads of each element as guards (whether it is nonzero
## and whether it is NaN), so that the graph is reused where the answers
## stay the same; the matrix analysis marks the run data-dependent instead.
##
## @example
## g = @@(x) x * 2 + (x & [1 0]);
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([1 1]), [3; 2])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = and (x, y)
  tf = __truth__ (@and, x, y);
endfunction

%!test
%! g = @(x) x * 2 + (x & [1 0]);
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([1 1]), [3; 2])
