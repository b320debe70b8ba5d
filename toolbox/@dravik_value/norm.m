% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{r} =} norm (@var{x})
## @deftypefnx {} {@var{r} =} norm (@var{x}, @var{p})
## Records a norm of @var{x}.  For a vector: @var{p} = 2 (the default) the
## square root of the sum of the squares, 1 the sum of the absolute values,
## @code{Inf} the largest absolute value, @code{-Inf} the smallest.  For a
## matrix: 1 the largest column sum of absolute values, @code{Inf} the
## largest row sum, @qcode{"fro"} (also for vectors) the square root of the
## sum of all squares.  Absolute values are recorded operations; the
## choices of a largest or smallest one are recorded as guards, so that the
## graph is reused where they are the same.  The 2-norm of a matrix needs singular
## values and is not supported (dravik:unsupported).
##
## @example
## d = Dravik (@@(h) dravik_output (norm (dravik_input (h, 2))), "measure", 0);
## assert (d.evaluate ([3 4]), 5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function r = norm (x, p)
  if (nargin < 2)
    p = 2;
  endif
  if (ischar (p) && strcmpi (p, "fro"))
    x = reshape (x, [], 1);
    r = sqrt (dot (x, x));
    return;
  endif
  if (! (isnumeric (p) && isscalar (p)))
    error ("dravik:badNorm", "dravik_value: unknown norm; valid ones: 1, 2, Inf, -Inf, \"fro\"");
  endif
  if (isvector (real (x.a)) || isempty (real (x.a)))
    x = reshape (x, [], 1);
    switch (p)
      case 2
        r = sqrt (dot (x, x));
      case 1
        r = sum (abs (x));
      case Inf
        r = max (abs (x));
      case -Inf
        r = min (abs (x));
      otherwise
        __unsupported__ (sprintf ("norm (x, %g)", p), "use p = 1, 2, Inf or -Inf, or write the sum out");
    endswitch
    return;
  endif
  if (ndims (real (x.a)) > 2)
    error ("dravik:badNorm", "dravik_value: norm needs a vector or a matrix");
  endif
  switch (p)
    case 1
      r = max (sum (abs (x), 1));
    case Inf
      r = max (sum (abs (x), 2));
    otherwise
      __unsupported__ (sprintf ("norm (A, %g) of a matrix", p),
                       "the matrix 2-norm needs singular values: use norm (A, 1), norm (A, Inf) or norm (A, \"fro\")");
  endswitch
endfunction

%!test
%! d = Dravik (@(h) dravik_output (norm (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([3 4]), 5)

%!test
%! ## Vector and matrix norms against Octave's on the same doubles.
%! x = [3 -4 1 -2];
%! A = reshape (x, 2, 2);
%! cases = {@(v) norm (v, 1), x; @(v) norm (v, Inf), x; @(v) norm (v, -Inf), x;
%!          @(v) norm (v, "fro"), x; @(v) norm (reshape (v, 2, 2), 1), x;
%!          @(v) norm (reshape (v, 2, 2), Inf), x; @(v) norm (reshape (v, 2, 2), "fro"), x};
%! for i = 1:rows (cases)
%!   f = cases{i, 1};
%!   d = Dravik (@(h) dravik_output (f (dravik_input (h, 4)) * 2), "measure", 0);
%!   assert (d.evaluate (cases{i, 2}), 2 * f (cases{i, 2}), 4 * eps * 2 * f (cases{i, 2}));
%! endfor
%!error <not supported> Dravik (@(h) dravik_output (norm (reshape (dravik_input (h, 4), 2, 2))), "measure", 0).evaluate ([1 2 3 4])
