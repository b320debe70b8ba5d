% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} isinf (@var{x})
## Which values of @var{x} are infinite, as a logical array.
## Each answer is recorded as a guard, so that the graph is reused where
## the same elements are infinite; the matrix analysis marks the run
## data-dependent instead.
##
## @example
## g = @@(x) x * 2 + isinf (x);
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([Inf 4]), [Inf; 8])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = isinf (x)
  tf = __truth__ (@isinf, x);
endfunction

%!test
%! g = @(x) x * 2 + isinf (x);
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([Inf 4]), [Inf; 8])
