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
  ## Two recorded operands outside the matrix mode's reference counting are
  ## the common case of an algorithm, and a recorded operand with a plain
  ## scalar the next: each is recorded here in one or two host calls with as
  ## few Octave statements as possible, since each costs a microsecond or
  ## two.  With two objects, Octave computes the values first, which checks
  ## the shapes and expands singleton dimensions, and fails (taking the
  ## general path, which names the fault) when an operand is not a recorded
  ## value or the shapes do not conform; the module then records the
  ## operations in the expanded shape, element by element in column-major
  ## order, and answers the nodes in that shape.  A plain scalar or matrix
  ## (full, real, double) is recorded as constants first, as the general
  ## path does.
  persistent code = __dravik_codes__ ().record.broadcast_array;
  persistent constant = __dravik_codes__ ().record.constant_array;
  persistent op = __dravik_codes__ ().operator.plus;
  if (isobject (x))
    if (isobject (y))
      z = x;
      try
        z.v = x.v + y.v;
      catch
        z = __binary__ (1, x, y);
        return;
      end_try_catch
      if (! x.rc)
        z.n = dravik (x.h, code, x.n, op, y.n);
        return;
      endif
    elseif (isscalar (y) && isa (y, "double") && isreal (y) && ! issparse (y) && ! x.rc)
      z = x;
      z.v = x.v + y;
      z.n = dravik (x.h, code, x.n, op, dravik (x.h, constant, y));
      return;
    elseif (isa (y, "double") && ismatrix (y) && isreal (y) && ! issparse (y) && ! x.rc)
      ## A plain matrix: its constants, then the operations, once the
      ## values showed that the shapes conform.
      z = x;
      try
        z.v = x.v + y;
      catch
        z = __binary__ (1, x, y);
        return;
      end_try_catch
      z.n = dravik (x.h, code, x.n, op, dravik (x.h, constant, y));
      return;
    endif
  elseif (isscalar (x) && isa (x, "double") && isreal (x) && ! issparse (x) && ! y.rc)
    z = y;
    z.v = x + y.v;
    z.n = dravik (y.h, code, dravik (y.h, constant, x), op, y.n);
    return;
  elseif (isa (x, "double") && ismatrix (x) && isreal (x) && ! issparse (x) && ! y.rc)
    z = y;
    try
      z.v = x + y.v;
    catch
      z = __binary__ (1, x, y);
      return;
    end_try_catch
    z.n = dravik (y.h, code, dravik (y.h, constant, x), op, y.n);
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
