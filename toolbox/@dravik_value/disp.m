% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} disp (@var{x})
## Shows the double values of a recorded value.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + (numel (evalc ("disp (dravik_input (h, 1))")) > 0)), "measure", 0);
## assert (d.evaluate ([3 4]), 4)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function disp (x)
  disp (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + (numel (evalc ("disp (dravik_input (h, 1))")) > 0)), "measure", 0);
%! assert (d.evaluate ([3 4]), 4)
