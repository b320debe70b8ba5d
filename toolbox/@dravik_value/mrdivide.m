% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} mrdivide (@var{x}, @var{y})
## Records @code{@var{x} / @var{y}}: for a scalar divisor @var{y} elementwise;
## for a square matrix @var{y} the solution of @code{@var{z} * @var{y} =
## @var{x}}, as Octave computes it: @code{(@var{y}.' \ @var{x}.').'}, by the
## elimination with partial pivoting of @code{mldivide}, whose row
## interchanges and pivot tests are recorded as guards.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) / 4), "measure", 0);
## assert (d.evaluate ([2 6]), [0.5; 1.5])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = mrdivide (x, y)
  ## Two recorded operands outside the matrix mode's reference counting,
  ## the divisor a scalar: recorded directly in one host call, as in
  ## rdivide.  A plain scalar divisor is rdivide's, which has a fast path
  ## of its own.
  persistent code = __dravik_codes__ ().record.packed_binary;
  persistent op = __dravik_codes__ ().operator.rdivide;
  if (isobject (x) && isobject (y))
    ## The module answers the packed result in x's shape, whatever its
    ## dimensions.  The fields are read inside try: an object of another
    ## class has none and takes the general path, which names it.
    try
      if (! x.rc && isscalar (y.a))
        z = x;
        z.a = dravik (x.h, code, x.a, op, y.a);
        return;
      endif
    end_try_catch
  elseif (! isobject (y) && isscalar (y))
    z = rdivide (x, y);
    return;
  endif
  if (! isscalar (__size__ (y)))
    z = transpose (mldivide (transpose (y), transpose (x)));
    return;
  endif
  z = rdivide (x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) / 4), "measure", 0);
%! assert (d.evaluate ([2 6]), [0.5; 1.5])

%!test
%! ## A row divided by a square matrix.
%! f = @(x) x(5:6) / reshape (x(1:4), 2, 2);
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%! assert (d.evaluate ([1 3 2 4 5 6]), ([5 6] / [1 2; 3 4])', 8 * eps)
%!error <do not conform> Dravik (@(h) dravik_output (1 / reshape (dravik_input (h, 4), 2, 2)), "measure", 0).evaluate ([1 2 3 5])
