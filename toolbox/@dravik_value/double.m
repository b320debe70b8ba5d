% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{v} =} double (@var{x})
## The double values of @var{x}.
##
## Looking at the values may steer the computation, so the run is marked
## data-dependent (once per run): in the classic analysis the algorithm is then
## recorded anew at every data point.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) * double (dravik_input (h, 1))), "measure", 0);
## assert (d.evaluate ([2 5]), 10)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function v = double (x)
  __mark__ (x);
  v = real (x.a);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) * double (dravik_input (h, 1))), "measure", 0);
%! assert (d.evaluate ([2 5]), 10)
