% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{K} =} kron (@var{A}, @var{B})
## Records the Kronecker product: block (i, j) is @code{@var{A}(i, j) *
## @var{B}}, one product per element.
##
## @example
## d = Dravik (@@(h) dravik_output (kron (dravik_input (h, 2), [2 3])), "measure", 0);
## assert (d.evaluate ([3 5]), [6; 9; 10; 15])
## @end example
## @seealso{mtimes, dravik_value}
## @end deftypefn

function K = kron (A, B)
  [h, t, rc] = __context__ (A, B);
  A = __lift__ (A, h, t, rc);
  B = __lift__ (B, h, t, rc);
  if (ndims (real (A.a)) > 2 || ndims (real (B.a)) > 2)
    error ("dravik:sizeMismatch", "dravik_value: kron needs matrices");
  endif
  [m, n] = size (real (A.a));
  [p, q] = size (real (B.a));
  ## The blocks in column-major order of A, joined without other nodes.
  cols = cell (1, n);
  for j = 1:n
    blocks = cell (m, 1);
    for i = 1:m
      blocks{i} = __at__ (A, i, j) .* B;
    endfor
    cols{j} = vertcat (blocks{:});
  endfor
  K = horzcat (cols{:});
endfunction

%!test
%! d = Dravik (@(h) dravik_output (kron (dravik_input (h, 2), [2 3])), "measure", 0);
%! assert (d.evaluate ([3 5]), [6; 9; 10; 15])

%!test
%! ## Two recorded matrices against Octave's kron of the doubles.
%! f = @(x) kron (reshape (x(1:4), 2, 2), x(5:6)(:));
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%! x = [1 2 3 4 5 6];
%! assert (d.evaluate (x), f (x)(:))
