% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{tf} =} any (@var{x})
## @deftypefnx {} {@var{tf} =} any (@var{x}, @var{dim})
## Whether any value of @var{x} is nonzero, along the first non-singleton
## dimension or along @var{dim}, as for doubles.
## Records what it reads of each element as guards (whether it is nonzero
## and whether it is NaN), so that the graph is reused where the answers
## stay the same; the matrix analysis marks the run data-dependent instead.
##
## @example
## g = @@(x) x(1) * 2 + any (x(2:3));
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 3))), "measure", 0);
## assert (d.evaluate ([5 0 0]), 10)
## assert (d.evaluate ([5 0 2]), 11)
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = any (x, varargin)
  tf = __truth__ (@any, x, varargin{:});
endfunction

%!test
%! g = @(x) x(1) * 2 + any (x(2:3));
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 3))), "measure", 0);
%! assert (d.evaluate ([5 0 0]), 10)
%! assert (d.evaluate ([5 0 2]), 11)
