% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Branches of the value class as guards: every branching form records the
## outcome it took, the graph is reused at points where every outcome is the
## same, a graph kept from an earlier run is reused where its outcomes all
## hold, and the algorithm runs anew exactly where the outcomes are new. The
## numbers are bit for bit those of an algorithm that is run anew at every
## point.

%!function y = guard_form (form, x)
%!  ## The algorithm under one branching form, on recorded values or doubles.
%!  switch (form)
%!    case "compare"
%!      if (x(1) > x(2))
%!        y = sum (x) * x(1);
%!      else
%!        y = sum (x) * x(2);
%!      endif
%!    case "abs"
%!      y = sum (abs (x) .* x);
%!    case "max"
%!      y = max (x) * x(1);
%!    case "max index"
%!      [m, i] = max (x);
%!      y = m + x(i) * 2 + i;
%!    case "min columns"
%!      y = sum (min (reshape (x, 2, 2), [], 2)) * x(4);
%!    case "min of two"
%!      y = sum (min (x, 0.5) .* x);
%!    case "sign"
%!      y = sum (sign (x) .* x);
%!    case "truth"
%!      if (x(3))
%!        y = x(1) * x(2);
%!      else
%!        y = x(1) + x(2);
%!      endif
%!    case "sort"
%!      y = sum (sort (x) .* [1 2 3 4]);
%!    case "sort descend"
%!      y = sum (sort (x, "descend") .* [1 2 3 4]);
%!  endswitch
%!endfunction

%!function s = guard_signature (form, x)
%!  ## What decides the branches of a form, computed on plain doubles.
%!  switch (form)
%!    case "compare"
%!      s = x(1) > x(2);
%!    case "abs"
%!      s = [];    # one exact operation: no branch, whatever the signs
%!      return;
%!    case {"max", "max index"}
%!      [~, s] = max (x);
%!    case "min columns"
%!      [~, s] = min (reshape (x, 2, 2), [], 2);
%!    case "min of two"
%!      s = 0.5 < x;
%!    case "sign"
%!      s = sign (x);
%!    case "truth"
%!      s = x(3) != 0;
%!    case "sort"
%!      [~, s] = sort (x);
%!    case "sort descend"
%!      [~, s] = sort (x, "descend");
%!  endswitch
%!  s = [s(:); isnan(x(:))];
%!endfunction

%!function y = guard_run (form, marked, h)
%!  global guard_form_runs
%!  guard_form_runs += 1;
%!  x = dravik_input (h, 4);
%!  if (marked)
%!    double (x(1));    # a branch the class cannot see: run anew everywhere
%!  endif
%!  dravik_output (guard_form (form, x));
%!endfunction

%!test
%! global guard_form_runs
%! forms = {"compare", "abs", "max", "max index", "min columns", ...
%!          "min of two", "sign", "truth", "sort", "sort descend"};
%! points = [1 2 3 4; 1.5 2.5 3.5 4.5; 4 3 -2 1; 4.1 3 -2 1; 2 2 0 2;
%!           2 2 0 2; 0.25 -1 0.75 3; 0.3 -1.1 0.7 3.3; 3 1 4 1];
%! for f = forms
%!   for kind = {"classic", "graph-matrix"}
%!     where = sprintf ("%s, %s", f{1}, kind{1});
%!     g = Dravik (@(h) guard_run (f{1}, false, h), kind{1}, "measure", "WKL");
%!     m = Dravik (@(h) guard_run (f{1}, true, h), kind{1}, "measure", "WKL");
%!     o = Dravik (@(h) guard_run (f{1}, false, h), kind{1}, "measure", 0);
%!     ## The branch signatures of the graphs recorded so far (fewer points
%!     ## than the graphs a context keeps, so none is dropped).
%!     seen = {};
%!     for p = 1:rows (points)
%!       x = points(p, :);
%!       guard_form_runs = 0;
%!       vg = g.evaluate (x);
%!       runs = guard_form_runs;
%!       vm = m.evaluate (x);
%!       assert (isequaln (vg, vm), "%s: %.17g against %.17g", where, vg, vm);
%!       assert (o.evaluate (x), guard_form (f{1}, x), 4 * eps * abs (guard_form (f{1}, x)));
%!       signature = guard_signature (f{1}, x);
%!       if (p > 1)
%!         fresh = ! any (cellfun (@(t) isequal (t, signature), seen));
%!         assert (runs == fresh, "%s at point %d: %d runs", where, p, runs);
%!       endif
%!       seen{end + 1} = signature;
%!     endfor
%!   endfor
%! endfor
%! clear -global guard_form_runs

%!test
%! ## NaN steers max, sort and sign like any value: a point where an element
%! ## becomes NaN runs the algorithm anew, and one where it stops being NaN
%! ## takes the graph kept for the branches it has then. (abs keeps a NaN
%! ## as it keeps a positive number: there nothing flips.)
%! global guard_form_runs
%! ## Points after [1 2 3 4], and the runs each costs under max, sort and
%! ## sign: [1 2 5 4] moves the largest element (new for max and sort, the
%! ## signs of the first point for sign), NaN enters, NaN moves elsewhere
%! ## among the same branches.
%! xs = {[1 2 5 4], [1 2 NaN 4], [1.5 2 NaN 4]};
%! table = {"max", [1 1 0]; "sort", [1 1 0]; "sign", [0 1 0]};
%! for c = 1:rows (table)
%!   [f, expected] = table{c, :};
%!   o = Dravik (@(h) guard_run (f, false, h), "measure", 0);
%!   o.evaluate ([1 2 3 4]);
%!   for i = 1:numel (xs)
%!     guard_form_runs = 0;
%!     assert (isequaln (o.evaluate (xs{i}), guard_form (f, xs{i})));
%!     assert (guard_form_runs == expected(i), "%s at %s", f, mat2str (xs{i}));
%!   endfor
%!   ## Leaving NaN again: back to a graph recorded before.
%!   for x = {[1 2 3 4], [1 2 5 4]}
%!     guard_form_runs = 0;
%!     assert (isequaln (o.evaluate (x{1}), guard_form (f, x{1})));
%!     assert (guard_form_runs == 0, "%s back at %s", f, mat2str (x{1}));
%!   endfor
%! endfor
%! clear -global guard_form_runs

%!function y = whole_form (form, x)
%!  ## An algorithm under one piecewise-constant function.
%!  switch (form)
%!    case {"floor", "ceil", "round", "fix"}
%!      y = sum ((feval (form, x) + 0.5) .* x);
%!    case "mod"
%!      y = sum (mod (x, 0.7) .* x);
%!    case "rem of two"
%!      y = sum (rem (x(1:2), x(4)) .* x(1:2)) * x(3);
%!  endswitch
%!endfunction

%!function s = whole_signature (form, x)
%!  ## The whole parts a form takes, with the sign of each zero; for mod and
%!  ## rem, where Octave snaps the quotient to a whole number and gives
%!  ## zero, that whole number and a mark instead.
%!  snapped = false;
%!  switch (form)
%!    case {"floor", "ceil", "round", "fix"}
%!      k = feval (form, x);
%!    case "mod"
%!      q = x / 0.7;
%!      k = floor (q);
%!      snapped = mod (x, 0.7) == 0;
%!    case "rem of two"
%!      q = x(1:2) / x(4);
%!      k = fix (q);
%!      snapped = rem (x(1:2), x(4)) == 0;
%!  endswitch
%!  if (any (snapped))
%!    k(snapped) = floor (q(snapped) + 0.5);
%!  endif
%!  s = [k(:); signbit(k(:)); snapped(:)];
%!endfunction

%!function y = whole_run (form, marked, h)
%!  global guard_form_runs
%!  guard_form_runs += 1;
%!  x = dravik_input (h, 4);
%!  if (marked)
%!    double (x(1));
%!  endif
%!  dravik_output (whole_form (form, x));
%!endfunction

%!test
%! ## round, floor, ceil, fix, mod and rem guard the interval between jumps
%! ## where each element lies: the graph, current or kept, is reused where
%! ## every whole part is one a run took before (halves, zeros from below,
%! ## values beyond 2^52, Inf and NaN among them), and the numbers are those
%! ## of running the algorithm at every point, bit for bit.
%! global guard_form_runs
%! points = [1.5 -2.5 3.25 0.7;
%!           1.6 -2.4 3.3 0.85;
%!           2.5 -2.5 3.25 0.7;
%!           1.5 -2.5 3.25 0.7;
%!           -0.3 2^53 -Inf 1.2;
%!           -0.4 2^53 -Inf 1.4;
%!           -0.3 2^53+2 -Inf 1.2;
%!           NaN 3 -1.5 0.25;
%!           NaN 3.5 -1.25 0.3;
%!           1.6 -2.4 3.3 0.85;
%!           -0.3 2^53 -Inf 1.2];
%! for f = {"floor", "ceil", "round", "fix", "mod", "rem of two"}
%!   for kind = {"classic", "graph-matrix"}
%!     ## The measure at the finite points (it needs finite data); the
%!     ## outputs (measure 0) at all, against the plain function too.
%!     for measure = {"WKL", 0}
%!       where = sprintf ("%s, %s, measure %s", f{1}, kind{1}, num2str (measure{1}));
%!       g = Dravik (@(h) whole_run (f{1}, false, h), kind{1}, "measure", measure{1});
%!       m = Dravik (@(h) whole_run (f{1}, true, h), kind{1}, "measure", measure{1});
%!       at = 1:rows (points);
%!       if (! isequal (measure{1}, 0))
%!         at = at(all (isfinite (points), 2));
%!       endif
%!       seen = {};
%!       for p = at
%!         x = points(p, :);
%!         guard_form_runs = 0;
%!         vg = g.evaluate (x);
%!         runs = guard_form_runs;
%!         vm = m.evaluate (x);
%!         assert (isequaln (vg, vm), "%s at %d: %s against %s", where, p, ...
%!                 mat2str (vg, 17), mat2str (vm, 17));
%!         if (isequal (measure{1}, 0))
%!           ## Octave's own rem and mod round differently from x - k * y.
%!           want = whole_form (f{1}, x);
%!           assert (isequaln (vg, want) || abs (vg - want) <= 8 * eps * abs (want), ...
%!                   "%s at %d: %.17g, plain %.17g", where, p, vg, want);
%!         endif
%!         signature = whole_signature (f{1}, x);
%!         if (! isempty (seen))
%!           fresh = ! any (cellfun (@(t) isequaln (t, signature), seen));
%!           assert (runs == fresh, "%s at point %d: %d runs", where, p, runs);
%!         endif
%!         seen{end + 1} = signature;
%!       endfor
%!     endfor
%!   endfor
%! endfor
%! clear -global guard_form_runs

%!function extremum_run (h, f, vector_form, column)
%!  ## max or min of six recorded values, as a vector (the vector path) or
%!  ## along its one non-singleton dimension (the general path).
%!  x = dravik_input (h, 6);
%!  if (column)
%!    x = x(:);
%!  endif
%!  if (vector_form)
%!    [m, i] = f (x);
%!  else
%!    [m, i] = f (x, [], 1 + ! column);
%!  endif
%!  dravik_output (m * x(i) + x(1));
%!endfunction

%!test
%! ## The vector path of max and min records exactly the guards (and the
%! ## operations) of the general path: chosen element first, in the middle
%! ## with equals before and after it, last, and with a NaN.
%! points = [3 1 3 2 3 0; 1 5 2 5 4 0; 0 1 2 3 4 5; 2 NaN 1 2 0 2; 4 4 4 4 4 4];
%! for f = {@max, @min}
%!   for column = [false true]
%!     for p = 1:rows (points)
%!       x = points(p, :);
%!       where = sprintf ("%s, column %d, %s", func2str (f{1}), column, mat2str (x));
%!       v = Dravik (@(h) extremum_run (h, f{1}, true, column), "measure", 0);
%!       g = Dravik (@(h) extremum_run (h, f{1}, false, column), "measure", 0);
%!       assert (isequaln (v.evaluate (x), g.evaluate (x)), where);
%!       gv = v.graph ();
%!       assert (! isempty (gv.guard), where);
%!       assert (isequal (gv, g.graph ()), where);
%!     endfor
%!   endfor
%! endfor
