% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} display (@var{x})
## Shows a recorded value with its double values.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + (numel (evalc ("display (dravik_input (h, 1))")) > 0)), "measure", 0);
## assert (d.evaluate ([3 4]), 4)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function display (x)
  name = inputname (1);
  if (isempty (name))
    name = "ans";
  endif
  printf ("%s = recorded %s value\n", name, mat2str (size (real (x.a))));
  disp (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + (numel (evalc ("display (dravik_input (h, 1))")) > 0)), "measure", 0);
%! assert (d.evaluate ([3 4]), 4)
