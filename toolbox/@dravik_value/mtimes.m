% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} mtimes (@var{x}, @var{y})
## Records the matrix product @code{@var{x} * @var{y}}.
##
## With a scalar operand this is the elementwise product.  Otherwise entry
## (i, j) is recorded as the sum, in order of k, of the products x(i, k) * y(k, j):
## meant for the small matrices an algorithm under study works on.
##
## @example
## d = Dravik (@@(h) dravik_output (reshape (dravik_input (h, 4), 2, 2) * [1; 1]), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [4; 6])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = mtimes (x, y)
  ## Two recorded operands outside the matrix mode's reference counting,
  ## one of them a scalar: recorded directly in one host call, as in times.
  ## A plain scalar with anything is the elementwise product, which has a
  ## fast path of its own.
  persistent code = __dravik_codes__ ().record.packed_binary;
  persistent op = __dravik_codes__ ().operator.times;
  persistent product = __dravik_codes__ ().record.matrix_product;
  if (isobject (x) && isobject (y))
    ## A scalar on the left (the multiplier of a row operation) is tested
    ## first: one test for the common case.  The module answers the packed
    ## result in the other operand's shape, whatever its dimensions.  The
    ## fields are read inside try: an object of another class has none and
    ## takes the general path, which names it.
    try
      if (! x.rc && (isscalar (x.a) || isscalar (y.a)))
        z = x;
        z.a = dravik (x.h, code, x.a, op, y.a);
        return;
      endif
    end_try_catch
  endif
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc)
    ## Two matrices whose inner sizes agree: one host call records the
    ## triple loop and computes its values, an m x r array each.
    sx = size (x.a);
    sy = size (y.a);
    if (numel (sx) == 2 && numel (sy) == 2 && sx(2) == sy(1) && sx(1) > 0 && sy(2) > 0)
      z = x;
      [n, v] = dravik (x.h, product, imag (x.a), imag (y.a), real (x.a), real (y.a));
      z.a = complex (v, n);
      return;
    endif
  elseif ((! isobject (x) && isscalar (x)) || (! isobject (y) && isscalar (y)))
    z = times (x, y);
    return;
  endif
  if (isa (x, "dravik_value"))
    scalar = isscalar (real (x.a));
  else
    scalar = isscalar (x);
  endif
  if (scalar || (isa (y, "dravik_value") && isscalar (real (y.a))) || isscalar (y))
    z = times (x, y);
    return;
  endif
  [h, t, rc] = __context__ (x, y);
  x = __lift__ (x, h, t, rc);
  y = __lift__ (y, h, t, rc);
  [m, p] = size (real (x.a));
  [q, r] = size (real (y.a));
  if (p != q || ndims (real (x.a)) > 2 || ndims (real (y.a)) > 2)
    error ("dravik:sizeMismatch", "dravik_value: operands of sizes %s and %s do not conform",
           mat2str (size (real (x.a))), mat2str (size (real (y.a))));
  endif
  if (m == 0 || r == 0)
    n = zeros (m, r);
    v = zeros (m, r);
  else
    ## One host call records the triple loop and computes its values.
    [n, v] = dravik (h, product, imag (x.a), imag (y.a), real (x.a), real (y.a));
    n = __shape__ (n, [m, r]);
    v = __shape__ (v, [m, r]);
  endif
  z = __wrap__ (h, t, rc, n, v);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (reshape (dravik_input (h, 4), 2, 2) * [1; 1]), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [4; 6])

%!test
%! ## A row times a column is the recorded inner product.
%! d = Dravik (@(h) dravik_output ([1 2 3] * dravik_input (h, 3)(:)), "measure", 0);
%! assert (d.evaluate ([1 1 2]), 9)
%!error <do not conform> Dravik (@(h) dravik_output (dravik_input (h, 2) * [1 2]), "measure", 0).evaluate ([1 2])
