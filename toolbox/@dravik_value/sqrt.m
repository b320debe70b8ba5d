% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} sqrt (@var{x})
## Records the square root of every element.
##
## The square root of a negative value is carried as NaN; the analysis reports
## the failure when it evaluates the algorithm there.
##
## @example
## d = Dravik (@@(h) dravik_output (sqrt (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([4 9]), [2; 3])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = sqrt (x)
  ## Graph mode: one call records every element and answers the packed
  ## result in the operand's shape, its values computed as Octave computes
  ## them, without the general unary path's helpers.
  persistent array = __dravik_codes__ ().record.packed_unary;
  persistent op = __dravik_codes__ ().operator.sqrt;
  if (! x.rc && ! isempty (x.a))
    x.a = dravik (x.h, array, x.a, op);
    return;
  endif
  x = __unary__ (op, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sqrt (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([4 9]), [2; 3])
