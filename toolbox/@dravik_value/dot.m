% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{s} =} dot (@var{x}, @var{y})
## Records the inner product of two vectors: the sum of their elementwise
## products.
##
## @example
## d = Dravik (@@(h) dravik_output (dot (dravik_input (h, 2), [3 4])), "measure", 0);
## assert (d.evaluate ([1 2]), 11)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function s = dot (x, y)
  persistent proto = __dravik_codes__ ();
  [h, t, rc] = __context__ (x, y);
  x = __lift__ (x, h, t, rc);
  y = __lift__ (y, h, t, rc);
  if (numel (real (x.a)) != numel (real (y.a)))
    error ("dravik:sizeMismatch", "dravik_value: operands of sizes %s and %s do not conform",
           mat2str (size (real (x.a))), mat2str (size (real (y.a))));
  endif
  ## The products of all elements, then their sum in order, in one call.
  [n, v] = dravik (h, proto.record.dot_array, imag (x.a)(:), imag (y.a)(:), real (x.a)(:), real (y.a)(:));
  s = __wrap__ (h, t, rc, __shape__ (n, [1, 1]), __shape__ (v, [1, 1]));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dot (dravik_input (h, 2), [3 4])), "measure", 0);
%! assert (d.evaluate ([1 2]), 11)
