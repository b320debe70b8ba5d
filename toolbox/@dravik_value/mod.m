% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{r} =} mod (@var{x}, @var{y})
## Records @code{@var{x} - k .* @var{y}} with the whole number
## @code{k = floor (@var{x} ./ @var{y})} taken from the values, as Octave
## defines mod (@var{x} itself where @var{y} is 0).  k is constant between
## the points where @var{x} ./ @var{y} crosses a whole number: it is a plain
## double, and the quotient @var{x} ./ @var{y} is recorded with guards that
## it stays between the same two whole numbers, so that the graph is reused
## where every k is the same (where @var{y} or the quotient is 0, the run is
## marked data-dependent instead).  The product and the subtraction are
## recorded (they are exact when @var{y} is a small whole number).
##
## @example
## d = Dravik (@@(h) dravik_output (mod (dravik_input (h, 1), 3) * 2), "measure", 0);
## assert (d.evaluate (-7.5), 2 * mod (-7.5, 3))
## @end example
## @seealso{mod, rem, floor, fix, dravik_value}
## @end deftypefn

function r = mod (x, y)
  xv = __size__ (x);
  yv = __size__ (y);
  k = floor (xv ./ yv);
  k((yv == 0) & true (size (k))) = 0;
  __whole_part__ ("floor", x, y, k);
  r = x - k .* y;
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
