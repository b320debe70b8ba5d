% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} isfinite (@var{x})
## Which values of @var{x} are finite (neither infinite nor NaN), as a logical
## array.  Whether each element is NaN and whether it is infinite are
## recorded as guards, so that the graph is reused where the answers stay
## the same; the matrix analysis marks the run data-dependent instead.
##
## @example
## g = @@(x) x * 2 + isfinite (x);
## d = Dravik (@@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([Inf 4]), [Inf; 9])
## @end example
## @seealso{dravik_value, Dravik}
## @end deftypefn

function tf = isfinite (x)
  tf = __truth__ (@isfinite, x);
endfunction

%!test
%! g = @(x) x * 2 + isfinite (x);
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([Inf 4]), [Inf; 9])
