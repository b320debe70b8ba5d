% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} abs (@var{x})
## The absolute values of @var{x}, recorded as one operation per element.
## Taking an absolute value is exact and its derivative is the sign of the
## operand, so no branch is taken: the graph holds at every data point (a
## pivot search that compares absolute values records only its comparisons).
##
## @example
## d = Dravik (@@(h) dravik_output (abs (dravik_input (h, 2)) + 1), "measure", 0);
## assert (d.evaluate ([-2 3]), [3; 4])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = abs (x)
  persistent array = __dravik_codes__ ().record.packed_unary;
  persistent op = __dravik_codes__ ().operator.abs;
  ## Graph mode: one call records every element and answers the packed
  ## result in the operand's shape, without the general unary path's
  ## helpers (a pivot search takes abs of a column at each step).
  if (! x.rc && ! isempty (x.a))
    x.a = dravik (x.h, array, x.a, op);
    return;
  endif
  x = __unary__ (op, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (abs (dravik_input (h, 2)) + 1), "measure", 0);
%! assert (d.evaluate ([-2 3]), [3; 4])
