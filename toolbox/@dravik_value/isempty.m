% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} isempty (@var{x})
## True when @var{x} holds no recorded value.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + isempty (dravik_input (h, 0))), "measure", 0);
## assert (d.evaluate (1), 2)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function tf = isempty (x)
  tf = isempty (real (x.a));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + isempty (dravik_input (h, 0))), "measure", 0);
%! assert (d.evaluate (1), 2)
