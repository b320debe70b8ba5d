% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of maximize with the objective "observed": the module's
## searches over the observed relative error of the high-precision replay.

%!function [v, p] = bowl (x)
%!  ## Positive, as the errors a search maximizes are.
%!  v = 1 / (1 + sum ((x - [0.3 -0.2]).^2));
%!  p = 1;
%!endfunction

%!function results_of_truth (count, varargin)
%!  ## dravik_truth asked for `count` results (nthargout would replace the
%!  ## error's identifier).
%!  out = cell (1, count);
%!  [out{:}] = dravik_truth (varargin{:});
%!endfunction

%!function id = error_id (f)
%!  id = "";
%!  try
%!    f ();
%!  catch err
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!function e = observed_at (d, x)
%!  ## The observed error at x as confirm reports it, independently of the
%!  ## search's own objective calls.
%!  r = dravik_confirm (d, x);
%!  e = max (r.observed);
%!endfunction

%!test
%! ## Every search returns a point in the box and the observed error there
%! ## (as confirm computes it), spends at most its budget, and prints its
%! ## closing line; the object's measure is as before.
%! box = [1e-12; 1];
%! for method = {"ROS", "MDS", "NMS"}
%!   d = Dravik ("alg_plus_one_minus_one", "measure", "WKL");
%!   out = evalc ("[v, x, s] = d.maximize (0.5, method{1}, \"objective\", \"observed\", \"box\", box, \"budget\", 40);");
%!   assert (x >= box(1) && x <= box(2));
%!   assert (v, observed_at (d, x));
%!   assert (s.evaluations <= 40);
%!   assert (! isempty (strfind (out, ["search " method{1} " on the observed error ended: " s.ended])));
%!   assert (d.measure, "WKL");
%! endfor

%!test
%! ## The observed error is exact: at x = 2^-20 + 2^-60 the computed
%! ## (x + 1) - 1 is 2^-20, so a search whose box is that single point
%! ## returns |2^-20 - x| / x.
%! x0 = 2^-20 + 2^-60;
%! d = Dravik ("alg_plus_one_minus_one");
%! evalc ("[v, x] = d.maximize (x0, \"NMS\", \"objective\", \"observed\", \"box\", [x0; x0], \"budget\", 10);");
%! assert (x, x0);
%! assert (v, 2^-60 / x0, 2 * eps * 2^-60 / x0);

%!test
%! ## Multi-start: from the centre of [1e-12, 1] a single Rosenbrock search
%! ## of (x + 1) - 1 stays where the error is that of one rounding; the
%! ## seeded sample of the box and the local searches from its best points
%! ## reach the cancellation near 0, within the same budget.
%! d = Dravik ("alg_plus_one_minus_one");
%! opts = {"objective", "observed", "box", [1e-12; 1], "budget", 256};
%! evalc ("[v1, x1] = d.maximize (0.5, \"ROS\", opts{:});");
%! evalc ("[v, x, info] = d.maximize (0.5, \"ROS\", opts{:}, \"starts\", 4, \"samples\", 64);");
%! assert (info.evaluations <= 256);
%! assert (v1 < 1e-15);
%! assert (v > 100 * v1);
%! assert (x < 1e-2);
%! assert (v, observed_at (d, x));

%!test
%! ## A point a constraint forbids is never returned: the band [0.2, 0.6]
%! ## of alg_two_regions, whatever the search.
%! d = Dravik ("alg_two_regions");
%! for method = {"ROS", "MDS", "NMS"}
%!   evalc ("[v, x] = d.maximize (0.61, method{1}, \"objective\", \"observed\", \"box\", [-1; 3], \"budget\", 60);");
%!   assert (abs (x - 0.4) > 0.2, "%s returned %g", method{1}, x);
%!   assert (v, observed_at (d, x));
%! endfor

%!test
%! ## Failed evaluations count and are never returned: the naive quadratic
%! ## takes the square root of a negative number where b^2 < 4c.
%! d = Dravik ("ex_quad_naive");
%! evalc ("[v, x, s] = d.maximize ([2.5 1.5], \"MDS\", \"objective\", \"observed\", \"box\", [0 0.5; 5 2], \"budget\", 80, \"starts\", 2, \"samples\", 30);");
%! assert (x(1)^2 > 4 * x(2));
%! assert (v, observed_at (d, x));
%! fails = sum (cellfun (@(t) t.failures, s.searches));
%! out = evalc ("d.maximize ([2.5 1.5], \"MDS\", \"objective\", \"observed\", \"box\", [0 0.5; 5 2], \"budget\", 80, \"starts\", 2, \"samples\", 30);");
%! if (fails > 0)
%!   assert (! isempty (strfind (out, "evaluations failed (other")));
%! endif

%!test
%! ## What the observed objective refuses.
%! p = Dravik ("alg_variance_onepass/alg_variance_twopass");
%! assert (error_id (@() p.maximize (1e8 + (1:4), "objective", "observed")), "dravik:observedPair");
%! m = Dravik ("alg_plus_one_minus_one", "matrix");
%! assert (error_id (@() m.maximize (0.5, "objective", "observed")), "dravik:observedKind");
%! d = Dravik ("alg_plus_one_minus_one");
%! assert (error_id (@() d.maximize (0.5, "objective", "accuracy")), "dravik:badName");
%! for bits = {1, 2.5, 65537, 1e6, NaN, "a", []}
%!   assert (error_id (@() d.maximize (0.5, "objective", "observed", "bits", bits{1})), "dravik:badOption");
%! endfor
%! f = @(x) deal (x, 1);
%! assert (error_id (@() dravik_truth ("maximize", f, 2, 1, 10, 0, 1)), "dravik_truth:startOutsideBox");
%! assert (error_id (@() dravik_truth ("maximize", f, 0.5, 4, 10, [], [])), "dravik_truth:searchArgument");
%! assert (error_id (@() dravik_truth ("maximize", f, 0.5, 1, 0, [], [])), "dravik_truth:searchArgument");
%! assert (error_id (@() dravik_truth ("maximize", f, [], 1, 10, [], [])), "dravik_truth:searchArgument");
%! ## An objective that is no function would fail at every point.
%! assert (error_id (@() dravik_truth ("maximize", 3, 0.5, 1, 10, [], [])), "dravik_truth:searchArgument");
%! assert (error_id (@() dravik_truth ("maximize", {f}, 0.5, 1, 10, [], [])), "dravik_truth:searchArgument");
%! ## A workspace beyond any machine's memory is refused before it is zeroed.
%! for method = 1:3
%!   assert (error_id (@() dravik_truth ("maximize", f, ones (1, 1e7), method, 10, [], [])), "dravik_truth:searchTooLarge");
%! endfor
%! ## More results than either form gives.
%! assert (error_id (@() results_of_truth (4, "maximize", f, 0.5, 1, 10, [], [])), "dravik_truth:usage");
%! assert (error_id (@() results_of_truth (3, struct (), 0.5, 256, 0)), "dravik_truth:usage");
%! ## A NaN penalty is a failed evaluation, not a forbidden point.
%! evalc ("[v, x, s] = dravik_truth (\"maximize\", @(x) deal (x, NaN), 0.5, 1, 10, [], []);");
%! assert ([s.failures s.forbidden s.permitted], [10 0 0]);
%! assert (x, 0.5);

%!test
%! ## The host-objective search itself: on a smooth bump with its
%! ## maximum inside the box each routine converges there, never spends more
%! ## than its budget, and keeps the best point it evaluated.
%! f = @bowl;
%! for method = 1:3
%!   evalc ("[v, x, s] = dravik_truth (\"maximize\", f, [0.1 0.1], method, 400, [-1 -1], [1 1]);");
%!   assert (s.evaluations <= 400);
%!   assert (norm (x - [0.3 -0.2]) < 1e-3, "method %d: %g %g", method, x);
%!   assert (v, f (x));
%! endfor
%! evalc ("[v, x, s] = dravik_truth (\"maximize\", f, [0.1 0.1], 1, 7, [], []);");
%! assert (s.evaluations, 7);
%! assert (s.ended, "evaluation limit");
