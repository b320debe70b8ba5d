% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{r} =} mod (@var{x}, @var{y})
## Octave's mod of recorded values, bit for bit: @code{@var{x} - k .* @var{y}}
## with the whole number @code{k = floor (@var{x} ./ @var{y})} taken from the
## values, with the sign of @var{y} (also for a zero result); @var{x} where
## @var{y} is 0; NaN where @var{y} is infinite or either operand is NaN;
## and 0 where @var{y} is not whole and the quotient lies within a relative
## eps of a nonzero whole number (so @code{mod (2.4, 0.8)} is 0, not 0.8).
## Each element records guards that keep it in its case: for the usual
## one, the quotient @var{x} ./ @var{y} strictly between k and k + 1 and
## away from those whole numbers, so that the graph is reused wherever
## every k is the same.  A zero or infinite quotient, and a whole one that
## is not turned to 0, mark the run data-dependent instead.
##
## @example
## d = Dravik (@@(h) dravik_output (mod (dravik_input (h, 1), 3) * 2), "measure", 0);
## assert (d.evaluate (-7.5), 2 * mod (-7.5, 3))
## @end example
## @seealso{mod, rem, floor, fix, dravik_value}
## @end deftypefn

function r = mod (x, y)
  r = __whole_part__ ("floor", x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (mod (dravik_input (h, 1), 3) * 2), "measure", 0);
%! assert (d.evaluate (-7.5), 2 * mod (-7.5, 3))

%!test
%! ## Signs of both operands and a zero divisor, against Octave's mod.
%! x = [7.5 -7.5 7.5 -7.5 5];
%! y = [2 2 -2 -2 0];
%! f = @(v) mod (v(1:5), v(6:10)) * 3;
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 10))), "measure", 0);
%! assert (d.evaluate ([x y]), f ([x y])(:))

%!test
%! ## A scalar zero divisor leaves every element as it is.
%! d = Dravik (@(h) dravik_output (mod (dravik_input (h, 3), 0) * 2), "measure", 0);
%! assert (d.evaluate ([1.5 -2.5 4]), [3; -5; 8])
