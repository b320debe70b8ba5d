% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} mpower (@var{x}, @var{p})
## Records @code{@var{x} ^ @var{p}}: for a scalar @var{x} as @code{power}
## does; for a square matrix @var{x} and a whole @var{p} as the products
## @code{@var{x} * @var{x} * @dots{}} from the left (@var{p} - 1 matrix
## products), @code{inv (@var{x}) ^ -@var{p}} for a negative @var{p} and the
## identity for 0.  Octave squares repeatedly for large powers, so its
## rounding differs; the values agree to rounding.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) ^ 2), "measure", 0);
## assert (d.evaluate (3), 9)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = mpower (x, p)
  if (! isscalar (__size__ (x)))
    if (isa (p, "dravik_value") || ! (isnumeric (p) && isscalar (p) && isreal (p) && p == fix (p)))
      __unsupported__ ("A ^ p of a matrix with a p that is not a plain whole number",
                       "raise it to whole powers, or write the algorithm out");
    endif
    [n, m] = size (real (x.a));
    if (n != m || ndims (real (x.a)) > 2)
      error ("dravik:sizeMismatch", "dravik_value: A ^ p needs a square matrix, not %s", mat2str (size (real (x.a))));
    endif
    if (p == 0)
      z = __lift__ (eye (n), x.h, x.t, x.rc);
      return;
    endif
    if (p < 0)
      x = inv (x);
      p = -p;
    endif
    z = x;
    for k = 2:p
      z = mtimes (z, x);
    endfor
    return;
  endif
  z = power (x, p);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ^ 2), "measure", 0);
%! assert (d.evaluate (3), 9)

%!test
%! ## Whole powers of a matrix, the zeroth and a negative one.
%! A = [1 2; 3 4] / 4;
%! for p = [3 1 0 -2]
%!   f = @(X) (X ^ p + 2) .* X;
%!   d = Dravik (@(h) dravik_output (f (reshape (dravik_input (h, 4), 2, 2))), "measure", 0);
%!   assert (d.evaluate (A(:)'), f (A)(:), 64 * eps);
%! endfor
%!error <not supported> Dravik (@(h) dravik_output (reshape (dravik_input (h, 4), 2, 2) ^ 0.5), "measure", 0).evaluate ([1 2 3 4])
