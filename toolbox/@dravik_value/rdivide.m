% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} rdivide (@var{x}, @var{y})
## Records the elementwise quotient @code{@var{x} ./ @var{y}}.
##
## Dividing by the recorded constant 0 is an error of the algorithm ("Division
## by constant zero!"), reported when the evaluation ends.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([6 4]), 1.5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = rdivide (x, y)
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
  persistent op = __dravik_codes__ ().operator.rdivide;
  if (isobject (x))
    if (isobject (y))
      z = x;
      try
        z.v = x.v ./ y.v;
      catch
        z = __binary__ (4, x, y);
        return;
      end_try_catch
      if (! x.rc)
        z.n = dravik (x.h, code, x.n, op, y.n);
        return;
      endif
    elseif (isscalar (y) && isa (y, "double") && isreal (y) && ! issparse (y) && ! x.rc)
      z = x;
      z.v = x.v ./ y;
      z.n = dravik (x.h, code, x.n, op, dravik (x.h, constant, y));
      return;
    elseif (isa (y, "double") && ismatrix (y) && isreal (y) && ! issparse (y) && ! x.rc)
      ## A plain matrix: its constants, then the operations, once the
      ## values showed that the shapes conform.
      z = x;
      try
        z.v = x.v ./ y;
      catch
        z = __binary__ (4, x, y);
        return;
      end_try_catch
      z.n = dravik (x.h, code, x.n, op, dravik (x.h, constant, y));
      return;
    endif
  elseif (isscalar (x) && isa (x, "double") && isreal (x) && ! issparse (x) && ! y.rc)
    z = y;
    z.v = x ./ y.v;
    z.n = dravik (y.h, code, dravik (y.h, constant, x), op, y.n);
    return;
  elseif (isa (x, "double") && ismatrix (x) && isreal (x) && ! issparse (x) && ! y.rc)
    z = y;
    try
      z.v = x ./ y.v;
    catch
      z = __binary__ (4, x, y);
      return;
    end_try_catch
    z.n = dravik (y.h, code, dravik (y.h, constant, x), op, y.n);
    return;
  endif
  z = __binary__ (4, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([6 4]), 1.5)

%!error <Division by constant zero> Dravik (@(h) dravik_output (dravik_input (h, 1) ./ 0), "measure", 0).evaluate (1)
