% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} plus (@var{x}, @var{y})
## Records the elementwise sum @code{@var{x} + @var{y}}.
##
## Either operand may be a plain double, recorded as a constant; a scalar is
## added to every element of the other operand.  In graph mode adding the
## constant 0 records nothing.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([2 3]), 5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = plus (x, y)
  ## Two recorded operands outside the matrix mode's reference counting, of
  ## one shape or one of them a scalar, are the common case of an algorithm:
  ## recorded here in one host call with as few Octave statements as
  ## possible, since each costs a microsecond or two.  The module expands a
  ## scalar operand itself and answers the nodes in the other operand's
  ## layout; z.n(:) keeps them in z's shape.
  persistent array = __dravik_codes__ ().record.binary_array;
  persistent op = __dravik_codes__ ().operator.plus;
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc)
    xn = x.n;
    yn = y.n;
    if (size_equal (xn, yn) || isscalar (yn))
      z = x;
    elseif (isscalar (xn))
      z = y;
    else
      z = __binary__ (1, x, y);
      return;
    endif
    z.v = x.v + y.v;
    z.n(:) = dravik (x.h, array, xn, op, yn);
    return;
  endif
  z = __binary__ (1, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([2 3]), 5)

%!test
%! ## Scalar expansion and constants on either side.
%! d = Dravik (@(h) dravik_output ([1 2] + (dravik_input (h, 2) + 10)), "measure", 0);
%! assert (d.evaluate ([3 4]), [14; 16])
%!error <do not conform> Dravik (@(h) dravik_output (dravik_input (h, 2) + [1 2 3]), "measure", 0).evaluate ([1 2])
