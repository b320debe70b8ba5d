% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{v} =} var (@var{x})
## @deftypefnx {} {@var{v} =} var (@var{x}, @var{w})
## @deftypefnx {} {@var{v} =} var (@var{x}, @var{w}, @var{dim})
## Records the variance of @var{x} along the first non-singleton dimension,
## or along @var{dim}, by the two-pass formula Octave documents:
## @code{sum ((@var{x} - mean (@var{x})) .^ 2) / (n - 1)}, with the mean
## @code{sum (@var{x}) / n} and the squares as products; @var{w} = 1
## divides by n instead.  A single element has variance 0 (a plain zero:
## nothing is computed).
##
## @example
## d = Dravik (@@(h) dravik_output (var (dravik_input (h, 3))), "measure", 0);
## assert (d.evaluate ([1 2 6]), var ([1 2 6]), 4 * eps)
## @end example
## @seealso{std, mean, dravik_value}
## @end deftypefn

function v = var (x, w, dim)
  if (nargin < 2 || isempty (w))
    w = 0;
  endif
  if (! (isequal (w, 0) || isequal (w, 1)))
    __unsupported__ ("var with a weight vector", "use w = 0 or w = 1, or write the weighted sum out");
  endif
  if (nargin < 3)
    dim = [];
  endif
  dim = __dimension__ (size (real (x.a)), dim);
  n = size (real (x.a), dim);
  if (n == 1)
    v = zeros (size (real (x.a)));
    return;
  endif
  if (n == 0)
    error ("dravik:emptyInput", "dravik_value: the variance of an empty array is not defined");
  endif
  d = x - sum (x, dim) ./ n;
  v = sum (d .* d, dim) ./ (n - 1 + w);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (var (dravik_input (h, 3))), "measure", 0);
%! assert (d.evaluate ([1 2 6]), var ([1 2 6]), 4 * eps)

%!test
%! ## Columns and rows of a matrix, normalized by n - 1 and by n.
%! x = [1 4 2 8 5 7];
%! for c = {{0, 1}, {0, 2}, {1, 1}, {1, 2}}
%!   f = @(v) var (reshape (v, 2, 3), c{1}{:});
%!   d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%!   assert (d.evaluate (x), f (x)(:), 8 * eps * max (f (x)(:)));
%! endfor
