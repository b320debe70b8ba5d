% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} reshape (@var{x}, @var{m}, @var{n}, @dots{})
## The elements of @var{x} in a new shape, as for doubles; nothing is recorded.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2)(1, :)), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [2; 6])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = reshape (x, varargin)
  ## The same elements: the keeper of their references stays.
  x.a = reshape (x.a, varargin{:});
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2)(1, :)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [2; 6])
