% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} uminus (@var{x})
## Records the negation @code{-@var{x}} of every element.
##
## A negation commits no rounding error of its own.
##
## @example
## d = Dravik (@@(h) dravik_output (-dravik_input (h, 2)), "measure", 0);
## assert (d.evaluate ([2 -3]), [-2; 3])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = uminus (x)
  ## Graph mode: one call records every element and answers the packed
  ## result in the operand's shape, its values computed as Octave computes
  ## them, without the general unary path's helpers.
  persistent array = __dravik_codes__ ().record.packed_unary;
  persistent op = __dravik_codes__ ().operator.uminus;
  if (! x.rc && ! isempty (x.a))
    x.a = dravik (x.h, array, x.a, op);
    return;
  endif
  x = __unary__ (op, x);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (-dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([2 -3]), [-2; 3])
