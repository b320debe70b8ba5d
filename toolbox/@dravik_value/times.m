% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} times (@var{x}, @var{y})
## Records the elementwise product @code{@var{x} .* @var{y}}.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) .* dravik_input (h, 2)), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [3; 8])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = times (x, y)
  ## Two recorded operands outside the matrix mode's reference counting, of
  ## one shape or one of them a scalar, are the common case of an algorithm:
  ## recorded here in one host call with as few Octave statements as
  ## possible, since each costs a microsecond or two.  The module expands a
  ## scalar operand itself and answers the nodes in the other operand's
  ## layout; z.n(:) keeps them in z's shape.
  persistent array = __dravik_codes__ ().record.binary_array;
  persistent op = __dravik_codes__ ().operator.times;
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc)
    xn = x.n;
    yn = y.n;
    if (size_equal (xn, yn) || isscalar (yn))
      z = x;
    elseif (isscalar (xn))
      z = y;
    else
      z = __binary__ (3, x, y);
      return;
    endif
    z.v = x.v .* y.v;
    z.n(:) = dravik (x.h, array, xn, op, yn);
    return;
  endif
  z = __binary__ (3, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) .* dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [3; 8])
