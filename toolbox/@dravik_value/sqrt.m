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

function z = sqrt (x)
  ## Graph mode: the operand's shape is kept and one call records every
  ## element, without the general unary path's helpers.
  persistent array = __dravik_codes__ ().record.unary_array;
  persistent op = __dravik_codes__ ().operator.sqrt;
  if (! x.rc && ! isempty (x.n))
    z = x;
    z.v = __value__ (op, x.v, 0);
    z.n(:) = dravik (x.h, array, x.n, op);
    return;
  endif
  z = __unary__ (op, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sqrt (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([4 9]), [2; 3])
