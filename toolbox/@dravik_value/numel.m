% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{n} =} numel (@var{x})
## The number of recorded values in @var{x}.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 1)(numel (dravik_input (h, 0)) + 1)), "measure", 0);
## assert (d.evaluate (1), 2)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function n = numel (x, varargin)
  if (nargin > 1)
    n = 1;
  else
    n = numel (real (x.a));
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 1)(numel (dravik_input (h, 0)) + 1)), "measure", 0);
%! assert (d.evaluate (1), 2)
