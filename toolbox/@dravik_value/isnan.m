% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} isnan (@var{x})
## Which values of @var{x} are NaN, as a logical array.
## Each answer is recorded as a guard, so that the graph is reused where
## the same elements are NaN; the matrix analysis marks the run
## data-dependent instead.
##
## @example
## g = @@(x) x * 2 + isnan (x);
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([NaN 4]), [NaN; 8])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = isnan (x)
  tf = __truth__ (@isnan, x);
endfunction

%!test
%! g = @(x) x * 2 + isnan (x);
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([NaN 4]), [NaN; 8])
