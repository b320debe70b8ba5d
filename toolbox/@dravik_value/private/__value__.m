% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __value__: the double value of one recorded operation, computed in Octave
## and passed to the module (the matrix analysis needs it).  Outside a real
## function's domain the value is NaN (never complex); the module reports
## the domain failure from the operands.
function z = __value__ (op, a, b)
  switch (op)
    case 1
      z = a + b;
    case 2
      z = a - b;
    case 3
      z = a .* b;
    case 4
      z = a ./ b;
    case 5
      ## max keeps Octave from going complex; a NaN passes through as the
      ## square root of doubles passes it.
      z = sqrt (max (a, 0));
      z(a < 0) = NaN;
      lost = isnan (a);
      z(lost) = a(lost);
    case 6
      z = -a;
    otherwise
      z = elementary (op, a, b);
      if (! isreal (z))
        z(imag (z) != 0) = NaN;
        z = real (z);
      endif
  endswitch
endfunction

function z = elementary (op, a, b)
  persistent f
  if (isempty (f))
    f = {@exp, @expm1, @log, @log1p, @log2, @log10, @sin, @cos, @tan, ...
         @asin, @acos, @atan, @sinh, @cosh, @tanh, @asinh, @acosh, @atanh, ...
         @cbrt, @abs, @power, @atan2, @hypot};
  endif
  if (op >= 28)
    z = f{op - 7} (a, b);
  else
    z = f{op - 7} (a);
  endif
endfunction
