% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The class's mod and rem against Octave's own, bit for bit (the value, and
## the sign of a zero through 1 ./ r), at first runs and at replays.

%!function [x, y] = whole_part_pairs ()
%!  ## Pairs where Octave snaps the quotient (-2.4 / 0.8, 0.3 / 0.1), x == y,
%!  ## whole quotients with whole and other divisors, signed zeros, zero and
%!  ## infinite divisors, NaN, an overflowing and an underflowing quotient,
%!  ## quotients beyond 2^52 and ordinary ones of each sign, and x - k * y
%!  ## cancelling to +0 at a quotient that is not whole (the result -0).
%!  p = [-2.4 0.8; 2.4 0.8; 2.4 -0.8; -2.4 -0.8; 0.3 0.1; -0.3 0.1; 1.3 0.1;
%!       0.7 0.7; -0.7 -0.7; -3 -3; 6 3; 6 -3; -6 3; -6 -3;
%!       -0 3; 0 -3; -0 -3; 5 0; -5 -0; -0 0; 5 Inf; -5 Inf; 5 -Inf; -0 Inf;
%!       Inf 3; -Inf -2; Inf 0; NaN 2; 2 NaN; NaN 0; Inf Inf;
%!       1e300 1e-300; 1e-300 1e300; -1e-300 1e300; 2^53 1.2; -2^53 1.2;
%!       -(2^52 + 1) * 1.5 1.5; 7.5 2; -7.5 2; 7.5 -2; -7.5 -2; 5.25 0.7;
%!       -5.25 -0.7; 3 1e-320; 0.1 3; -0.1 3;
%!       -13510798882111480 -3; -13510798882111480 3];
%!  x = p(:, 1)';
%!  y = p(:, 2)';
%!endfunction

%!function same = bitwise (a, b)
%!  same = isequaln (a, b) && isequal (signbit (a(! isnan (a))), signbit (b(! isnan (b))));
%!endfunction

%!function pair_run (h, f, form, x, y, zero)
%!  ## Form 1 records both operands, 2 only x and 3 only y (the other a plain
%!  ## double). The output is an operation whatever f gives (f may be a
%!  ## constant): 2 .* f, exact here, or where f is zero atan2 (f, -1),
%!  ## which is pi or -pi after the sign of the zero.
%!  v = dravik_input (h, 3);
%!  switch (form)
%!    case 1
%!      r = f (v(1), v(2));
%!    case 2
%!      r = f (v(1), y);
%!    case 3
%!      r = f (x, v(2));
%!  endswitch
%!  if (zero)
%!    dravik_output (atan2 (r, v(3)));
%!  else
%!    dravik_output (v(3) .* r);
%!  endif
%!endfunction

%!test
%! ## Each pair at first run, with both operands recorded, x only, and y
%! ## only (the other a plain double), in the classic and graph-matrix kinds.
%! [x, y] = whole_part_pairs ();
%! for f = {@mod, @rem}
%!   for kind = {"classic", "graph-matrix"}
%!     for i = 1:numel (x)
%!       want = f{1} (x(i), y(i));
%!       zero = want == 0;
%!       if (zero)
%!         c = -1;
%!         want = atan2 (want, -1);
%!       else
%!         c = 2;
%!         want = 2 * want;
%!       endif
%!       for j = 1:3
%!         d = Dravik (@(h) pair_run (h, f{1}, j, x(i), y(i), zero), kind{1}, "measure", 0);
%!         got = d.evaluate ([x(i) y(i) c]);
%!         assert (bitwise (got, want), "%s (%.17g, %.17g), %s, form %d: %.17g, Octave %.17g", ...
%!                 func2str (f{1}), x(i), y(i), kind{1}, j, got, want);
%!       endfor
%!     endfor
%!   endfor
%! endfor

%!function o = sign_view (r, c)
%!  ## atan2 against -1 and a tiny negative: an operation whatever r is (r
%!  ## may hold constants), NaN where r is, +-pi after the sign of a zero,
%!  ## and apart for values one ulp apart near 0 and 1.
%!  o = [atan2(r(:), c(1)); atan2(r(:), c(2))];
%!endfunction

%!function many_run (h, f, n)
%!  global whole_part_runs
%!  whole_part_runs += 1;
%!  v = dravik_input (h, 2 * n + 2);
%!  dravik_output (sign_view (f (v(1:n), v(n + 1:2 * n)), v(2 * n + 1:end)));
%!endfunction

%!test
%! ## The pairs that need no marked run, all in one algorithm; then the same
%! ## point with one element moved at a time (x one or three ulps up or one
%! ## down, y one ulp up, x negated), so that the graph of the first point
%! ## replays wherever the moved element keeps its regime and the other
%! ## elements keep theirs: every number is Octave's, and coming back to the
%! ## first point replays its graph. Quotients a few ulps from 3 step into
%! ## and out of Octave's snapping, and -0.7 / -0.7 leaves x == y.
%! global whole_part_runs
%! [x, y] = whole_part_pairs ();
%! near = 0.3 + (-6:6) * eps (0.3);
%! x = [x near];
%! y = [y 0.1 + 0 * near];
%! ## Marked: a zero or overflowing quotient, a whole one that Octave does
%! ## not snap to zero (a whole y, or, beyond 2^52, a nearest whole number
%! ## of Octave's rounding that is too far in relative terms), and one near
%! ## enough a whole number to snap but for a whole (recorded) y.
%! q = x ./ y;
%! m = floor (q + 0.5);
%! near_whole = abs ((q - m) ./ m) < eps;
%! snaps = y != round (y) & near_whole;
%! whole = q == round (q) & ! snaps;
%! marked = isfinite (x) & isfinite (y) & y != 0 ...
%!          & (q == 0 | isinf (q) | whole | (near_whole & y == round (y)));
%! x = x(! marked);
%! y = y(! marked);
%! n = numel (x);
%! assert (any (snaps(! marked) & ! isinf (q(! marked)) & q(! marked) != round (q(! marked))));
%! c = [-1 -2^-30];
%! moves = {@(x, y) {x + eps(x), y}, @(x, y) {x + 3 * eps(x), y}, ...
%!          @(x, y) {x - eps(x), y}, @(x, y) {x, y + eps(y)}, @(x, y) {-x, y}};
%! for f = {@mod, @rem}
%!   for kind = {"classic", "graph-matrix"}
%!     d = Dravik (@(h) many_run (h, f{1}, n), kind{1}, "measure", 0);
%!     for i = 0:n
%!       for j = 1:numel (moves)
%!         u = x;
%!         w = y;
%!         if (i > 0)
%!           moved = moves{j} (x(i), y(i));
%!           [u(i), w(i)] = moved{:};
%!         endif
%!         got = d.evaluate ([u w c]);
%!         want = sign_view (f{1} (u, w), c);
%!         bad = find (! arrayfun (@(a, b) isequaln (a, b), got, want), 1);
%!         assert (isempty (bad), "%s, %s, element %d moved (%d): %.17g, Octave %.17g", ...
%!                 func2str (f{1}), kind{1}, i, j, got(bad), want(bad));
%!       endfor
%!     endfor
%!     whole_part_runs = 0;
%!     d.evaluate ([x y c]);
%!     assert (whole_part_runs == 0, "%s, %s: the first point again ran anew", ...
%!             func2str (f{1}), kind{1});
%!   endfor
%! endfor
%! clear -global whole_part_runs
