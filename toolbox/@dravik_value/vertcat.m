% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} vertcat (@var{a}, @var{b}, @dots{})
## Concatenation @code{[a; b]}: recorded values and plain doubles, the doubles
## recorded as constants; the elements keep their recorded nodes.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * [dravik_input(h, 2); [5 6]]), "measure", 0);
## assert (d.evaluate ([1 2]), [2; 10; 4; 12])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = vertcat (varargin)
  [h, t, rc] = __context__ (varargin{:});
  keep = ! cellfun (@(a) ! isa (a, "dravik_value") && isempty (a), varargin);
  args = cellfun (@(a) __lift__ (a, h, t, rc), varargin(keep), "uniformoutput", false);
  n = cat (1, cellfun (@(a) imag (a.a), args, "uniformoutput", false){:});
  v = cat (1, cellfun (@(a) real (a.a), args, "uniformoutput", false){:});
  z = __share__ (h, t, rc, n, v);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * [dravik_input(h, 2); [5 6]]), "measure", 0);
%! assert (d.evaluate ([1 2]), [2; 10; 4; 12])
