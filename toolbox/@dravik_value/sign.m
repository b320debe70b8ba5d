% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{s} =} sign (@var{x})
## The signs of the values of @var{x} (-1, 0 or 1) as plain doubles; nothing is
## recorded.  Whether each value is positive, negative or NaN is recorded as a
## guard: the graph is reused where every sign stays the same.
##
## @example
## d = Dravik (@@(h) dravik_output (sign (dravik_input (h, 1)) * dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([-2 5]), -5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function s = sign (x)
  __guard__ ("gt", real (x.a) > 0, x, 0);
  __guard__ ("lt", real (x.a) < 0, x, 0);
  __guard__ ("isnan", isnan (real (x.a)), x);
  s = sign (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sign (dravik_input (h, 1)) * dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([-2 5]), -5)
