% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{z} =} power (@var{x}, @var{p})
## Records @code{@var{x} .^ @var{p}}.
##
## For a plain scalar exponent: 2 is one multiplication @code{@var{x} .* @var{x}},
## 0.5 the square root, 1 keeps @var{x}, 0 gives the constant 1 and -1 one
## division of 1 by @var{x}; any other exponent, whole or not, is one
## @code{pow} operation, which the math library rounds once.  A recorded or
## array exponent is one @code{pow} operation an element.  A negative base
## is in the domain with a whole exponent (its exponent then has no
## derivative and counts as fixed); with any other exponent, and the base 0
## with an exponent below 1, the evaluation fails with "dravik:outsideDomain".
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) .^ 2), "measure", 0);
## assert (d.evaluate ([3 -2]), [9; 4])
## @end example
## @seealso{mpower, sqrt, cbrt, dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = power (x, p)
  if (! isa (p, "dravik_value") && isscalar (p) && isa (x, "dravik_value"))
    if (! (isnumeric (p) || islogical (p)) || ! isreal (p))
      error ("dravik:badOperand", "dravik_value: the exponent must be a real number");
    endif
    p = double (p);
    switch (p)
      case 2
        z = x .* x;
        return;
      case 0.5
        z = sqrt (x);
        return;
      case 1
        z = x;
        return;
      case 0
        z = __lift__ (ones (size (real (x.a))), x.h, x.t, x.rc);
        return;
      case -1
        z = 1 ./ x;
        return;
    endswitch
  endif
  z = __binary__ (__opcode__ ("pow"), x, p);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) .^ 2), "measure", 0);
%! assert (d.evaluate ([3 -2]), [9; 4])

%!test
%! ## x.^3 and x.^1.5 are one pow operation each, x.^0.5 a square root.
%! d = Dravik (@(h) dravik_output ([dravik_input(h, 1) .^ 3, dravik_input(h, 1) .^ 0.5, dravik_input(h, 1) .^ 1.5]), "measure", 0);
%! assert (d.evaluate ([2 16 4]), [8; 4; 8], 4 * eps)
%! g = d.graph ();
%! assert (g.operator', [28 5 28])

%!test
%! ## A huge whole exponent is one operation, and a negative base with a
%! ## whole exponent is in the domain.
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) .^ 1e9), "measure", 0);
%! assert (d.evaluate (1 + 1e-10), (1 + 1e-10) ^ 1e9, 8 * eps)
%! assert (d.operations (), 1)
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) .^ 3), "measure", 0);
%! assert (d.evaluate (-2), -8)

%!test
%! ## A recorded exponent and a recorded base.
%! f = @(x) 2 .^ x(1) + x(1) .^ x(2);
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 2))), "measure", 0);
%! assert (d.evaluate ([3 2]), 8 + 9, 4 * eps)
%!error <outsideDomain|domain> Dravik (@(h) dravik_output (dravik_input (h, 1) .^ 1.5), "measure", 0).evaluate (-2)
