% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{x} =} mldivide (@var{A}, @var{b})
## Records @code{@var{A} \ @var{b}}: for a scalar @var{A} the elementwise
## division @code{@var{b} ./ @var{A}}; for a square matrix @var{A} the
## solution of @code{@var{A} * @var{x} = @var{b}} by Gaussian elimination
## with partial pivoting, the operations LAPACK's general solver (dgesv)
## performs: in each column the entry of largest magnitude becomes the pivot,
## the multipliers are the column times the reciprocal of the pivot, the
## trailing rows lose multiplier times pivot row, and the two triangular
## systems are solved forward and backward.
##
## Which rows are interchanged depends on the data, so the choices of each
## column are recorded as guards: the pivot row (the magnitude of the pivot
## is strictly above those of the entries before it and at least those
## after it, NaN left aside as @code{max} does; the magnitudes are recorded
## for the guards to read), whether the pivot is zero and whether its
## magnitude is below realmin (then the column is divided by the pivot).
## The graph is reused at every point where each choice is the same, and
## the algorithm runs anew where one flips; the matrix analysis marks the
## run data-dependent instead.  A zero pivot (a matrix singular at the
## point) is an error (dravik:singularMatrix).  Non-square systems (least squares) are not
## supported (dravik:unsupported).
##
## @example
## f = @@(x) reshape (x(1:4), 2, 2) \ x(5:6)(:);
## d = Dravik (@@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
## assert (d.evaluate ([1 3 2 4 5 6]), [1 3; 2 4]' \ [5; 6], 8 * eps)
## @end example
## @seealso{mrdivide, inv, det, dravik_value}
## @end deftypefn

function x = mldivide (A, b)
  if (isscalar (__size__ (A)))
    x = rdivide (b, A);
    return;
  endif
  [h, t, rc] = __context__ (A, b);
  A = __lift__ (A, h, t, rc);
  b = __lift__ (b, h, t, rc);
  [n, m] = size (real (A.a));
  if (n != m || ndims (real (A.a)) > 2)
    __unsupported__ (sprintf ("A \\ b with a %dx%d matrix A", n, m),
                     "only square systems are solved; write the least-squares method out (for instance Householder QR) with the supported operations");
  endif
  if (rows (real (b.a)) != n || ndims (real (b.a)) > 2)
    error ("dravik:sizeMismatch", "dravik_value: operands of sizes %s and %s do not conform",
           mat2str (size (real (A.a))), mat2str (size (real (b.a))));
  endif
  [~, x, ~, info] = __gepp__ (A, b);
  if (info != 0)
    error ("dravik:singularMatrix",
           "dravik_value: the matrix is singular at this data point (no pivot in column %d)", info);
  endif
endfunction

%!test
%! f = @(x) reshape (x(1:4), 2, 2) \ x(5:6)(:);
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%! assert (d.evaluate ([1 3 2 4 5 6]), [1 3; 2 4]' \ [5; 6], 8 * eps)

%!error <singular at this data point> Dravik (@(h) dravik_output (reshape (dravik_input (h, 4), 2, 2) \ [1; 2]), "measure", 0).evaluate ([1 2 2 4])
%!error <only square systems> Dravik (@(h) dravik_output (reshape (dravik_input (h, 4), 4, 1) \ [1; 2; 3; 4]), "measure", 0).evaluate ([1 2 3 4])
