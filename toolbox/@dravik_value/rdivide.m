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

function x = rdivide (x, y)
  ## Two recorded operands outside the matrix mode's reference counting are
  ## the common case of an algorithm, and a recorded operand with a plain
  ## double array the next: each is recorded here in one or two host calls
  ## with as few Octave statements as possible, since each costs a
  ## microsecond or two.  The module takes the operands packed (values and
  ## nodes), expands singleton dimensions as Octave does, records the
  ## operations element by element in the column-major order of the result
  ## and answers the result packed, its values computed as Octave computes
  ## them on doubles.  Shapes that do not conform are refused by the module
  ## (dravik:sizeMismatch); an operand that is an object of another class
  ## has no packed field and takes the general path, which names it.  A
  ## plain operand (full, real, double) is recorded as constants first, as
  ## the general path does.
  persistent code = __dravik_codes__ ().record.packed_binary;
  persistent constant = __dravik_codes__ ().record.packed_constant;
  persistent op = __dravik_codes__ ().operator.rdivide;
  if (isobject (x))
    if (isobject (y))
      if (! x.rc)
        try
          x.a = dravik (x.h, code, x.a, op, y.a);
        catch
          x = __binary__ (op, x, y);
        end_try_catch
        return;
      endif
    elseif (isa (y, "double") && isreal (y) && ! issparse (y) && ! x.rc)
      x.a = dravik (x.h, code, x.a, op, dravik (x.h, constant, y));
      return;
    endif
  elseif (isa (x, "double") && isreal (x) && ! issparse (x) && ! y.rc)
    y.a = dravik (y.h, code, dravik (y.h, constant, x), op, y.a);
    x = y;
    return;
  endif
  x = __binary__ (op, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([6 4]), 1.5)

%!error <Division by constant zero> Dravik (@(h) dravik_output (dravik_input (h, 1) ./ 0), "measure", 0).evaluate (1)
