% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __whole_part__: guards the whole part k = name (x ./ y) ("floor" for mod,
## "fix" for rem) that mod and rem take from the values: the quotient is
## recorded, the division the host performs, and __bracket__ guards it
## between the jumps of name. Where y has a zero the quotient is infinite or
## NaN and k is set apart, and the matrix analysis keeps no graph: there
## the run is marked data-dependent instead.
function __whole_part__ (name, x, y, k)
  [~, ~, rc] = __context__ (x, y);
  yv = __size__ (y);
  ## A complex operand reaches the recording only through the quotient, which
  ## the matrix kind does not record: refused here, in every kind.
  if (! isreal (yv) || ! isreal (__size__ (x)))
    error ("dravik:badOperand", "dravik_value: operands must be real numbers, not complex");
  endif
  if (rc || any (yv(:) == 0))
    __mark__ (x, y);
    return;
  endif
  __bracket__ (name, x ./ y, k);
endfunction
