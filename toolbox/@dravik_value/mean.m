% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{m} =} mean (@var{x})
## Records the mean of a vector @var{x}: its sum divided by the number of
## elements.
##
## @example
## d = Dravik (@@(h) dravik_output (mean (dravik_input (h, 4))), "measure", 0);
## assert (d.evaluate ([1 2 3 6]), 3)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function m = mean (x)
  m = sum (reshape (x, [], 1)) / numel (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (mean (dravik_input (h, 4))), "measure", 0);
%! assert (d.evaluate ([1 2 3 6]), 3)
