% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{sz} =} size (@var{x})
## @deftypefnx {} {[@var{m}, @var{n}, @dots{}] =} size (@var{x}, @dots{})
## The size of the array of recorded values, as for doubles.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 2)(1:size (dravik_input (h, 0), 2) + 2)), "measure", 0);
## assert (d.evaluate (1:2), [2; 4])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function varargout = size (x, varargin)
  [varargout{1:max (nargout, 1)}] = size (real (x.a), varargin{:});
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 2)(1:size (dravik_input (h, 0), 2) + 2)), "measure", 0);
%! assert (d.evaluate (1:2), [2; 4])
