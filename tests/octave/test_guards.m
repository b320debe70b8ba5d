% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Guards: an algorithm that branches on recorded values and records each
## branch as a guard (recording call 27) is evaluated from its graph while
## every guard keeps its outcome. When one flips, the graphs kept from
## earlier runs are tried, and the algorithm runs anew only when none of
## them has all its guards holding. At every point the number is the one
## re-running gives, bit for bit.

%!function [v, runs] = guarded_numbers (mode, kind, measure, points)
%!  global guard_mode guard_runs
%!  guard_mode = mode;
%!  guard_runs = 0;
%!  h = dravik ();
%!  dravik (h, 1000, "alg_guard_branch", kind);
%!  dravik (h, 1001, 4, measure);
%!  v = zeros (rows (points), 1);
%!  runs = zeros (rows (points), 1);
%!  for i = 1:rows (points)
%!    before = guard_runs;
%!    v(i) = dravik (h, 1003, points(i, :));
%!    runs(i) = guard_runs - before;
%!  endfor
%!  dravik (h, 1006);
%!endfunction

%!test
%! ## Rows: the point, and the runs it costs: 2 at the first (count, then
%! ## store), 1 where the branches taken (a < b, a / b > 2) are new, 0 where
%! ## they are those of the current graph or of a kept one.
%! table = [3 1     2   # (F, T)
%!          5 2     0   # (F, T)
%!          1 3     1   # (T, F): new
%!          2 9     0
%!          7 1     0   # (F, T): the graph of (3, 1), kept
%!          0.3 0.1 0
%!          2.5 1   0
%!          1 1     1   # (F, F): new
%!          1 1     0
%!          1 3     0   # (T, F) kept
%!          3 2     0   # (F, F) kept
%!          4 1     0   # (F, T) kept
%!          1 1     0]; # (F, F) kept
%! points = table(:, 1:2);
%! expected_runs = table(:, 3);
%! ## The classic kind and the matrix kind driven by the graph (the matrix
%! ## kind without a graph builds its matrices in every run anyway).
%! for kind = [0 2]
%!   for measure = [0 2 4]
%!     [vg, rg] = guarded_numbers ("guard", kind, measure, points);
%!     [vm, rm] = guarded_numbers ("mark", kind, measure, points);
%!     ## Bit for bit the number of re-running at every point.
%!     assert (isequal (vg, vm), "kind %d, measure %d: %s against %s", ...
%!             kind, measure, mat2str (vg, 17), mat2str (vm, 17));
%!     assert (all (isfinite (vg)));
%!     assert (isequal (rg, expected_runs), "kind %d, measure %d: runs %s", ...
%!             kind, measure, mat2str (rg'));
%!     assert (rm(2:end), ones (rows (points) - 1, 1));
%!   endfor
%! endfor
%! clear -global guard_mode guard_runs

%!test
%! ## The guards are exported with the graph; the quotient that only a guard
%! ## reads survives the pruning, so the guard can be checked at a new point.
%! global guard_mode guard_runs
%! guard_mode = "guard";
%! guard_runs = 0;
%! h = dravik ();
%! dravik (h, 1000, "alg_guard_branch");
%! dravik (h, 1001, 4, 0);
%! assert (dravik (h, 1003, [3 1]), abs (3 - 1) * 3 + 3);
%! g = dravik (h, 1002, 16);
%! ## nodes 1, 2 inputs; 3 = a - b; 4 = a / b; constants 0 (-1) and 2 (-2).
%! assert (g.guard, [3 1 -1 0; 4 3 -2 1]);
%! assert (g.left(1:2)', [1 1]);
%! assert (g.operator(1:2)', [2 4]);
%! runs = guard_runs;
%! assert (dravik (h, 1003, [5 1]), abs (5 - 1) * 5 + 5);
%! assert (guard_runs, runs);
%! ## a / b = 1.5: the second guard flips, the new branch is recorded.
%! assert (dravik (h, 1003, [3 2]), abs (3 - 2) * 3);
%! assert (guard_runs, runs + 1);
%! g = dravik (h, 1002, 16);
%! assert (g.guard(:, 4)', [0 0]);
%! ## A graph copy keeps the guards.
%! c = dravik (h, 1007);
%! gc = dravik (c, 1002, 16);
%! assert (gc.guard, g.guard);
%! dravik (c, 1006);
%! dravik (h, 1006);
%! clear -global guard_mode guard_runs

%!test
%! ## A kept graph that takes over is what the export and the operation
%! ## count show; a copy carries the kept graphs, and new parameters drop
%! ## them (the constants the graphs hold may have changed).
%! global guard_mode guard_runs
%! guard_mode = "guard";
%! guard_runs = 0;
%! h = dravik ();
%! dravik (h, 1000, "alg_guard_branch");
%! dravik (h, 1001, 4, 0);
%! dravik (h, 1003, [3 1]);
%! g1 = dravik (h, 1002, 16);
%! ops1 = dravik (h, 1002, 7);
%! runs = guard_runs;
%! ## (3, 2) flips a / b > 2: a run records the second graph, without the
%! ## addition of a.
%! dravik (h, 1003, [3 2]);
%! assert (guard_runs, runs + 1);
%! g2 = dravik (h, 1002, 16);
%! assert (! isequal (g2, g1));
%! assert (dravik (h, 1002, 7), ops1 - 1);
%! ## Back to the branches of (3, 1): the kept graph, no run.
%! assert (dravik (h, 1003, [4 1]), abs (4 - 1) * 4 + 4);
%! assert (guard_runs, runs + 1);
%! assert (isequal (dravik (h, 1002, 16), g1));
%! assert (dravik (h, 1002, 7), ops1);
%! ## A copy made at the second graph (sized to it, the smaller) keeps the
%! ## first and grows to take it back.
%! assert (dravik (h, 1003, [3 2]), abs (3 - 2) * 3);
%! c = dravik (h, 1007);
%! assert (dravik (c, 1003, [5 1]), abs (5 - 1) * 5 + 5);
%! assert (isequal (dravik (c, 1002, 16), g1));
%! assert (dravik (c, 1003, [5 4]), abs (5 - 4) * 5);
%! assert (isequal (dravik (c, 1002, 16), g2));
%! assert (guard_runs, runs + 1);
%! dravik (c, 1006);
%! ## The same point with a parameter: the kept graphs go, the run comes.
%! dravik (h, 1003, [3 2], 7);
%! assert (guard_runs, runs + 2);
%! dravik (h, 1003, [4 1], 7);
%! assert (guard_runs, runs + 3);
%! dravik (h, 1006);
%! clear -global guard_mode guard_runs

%!function [v, runs] = compared_numbers (mode, kind, points)
%!  global guard_mode guard_runs guard_runs_other
%!  guard_mode = mode;
%!  h = dravik ();
%!  dravik (h, 1000, "alg_guard_branch/alg_guard_other", kind);
%!  dravik (h, 1001, 4, 1);
%!  v = zeros (rows (points), 1);
%!  runs = zeros (rows (points), 2);
%!  for i = 1:rows (points)
%!    guard_runs = guard_runs_other = 0;
%!    v(i) = dravik (h, 1003, points(i, :));
%!    runs(i, :) = [guard_runs guard_runs_other];
%!  endfor
%!  dravik (h, 1006);
%!endfunction

%!test
%! ## Two algorithms compared: each keeps its own graphs and runs only where
%! ## its own branches are new. Columns: the point, then the runs of the
%! ## first (a < b, a / b > 2) and of the second (b > 1).
%! table = [3 1     2 2   # (F, T) and F
%!          4 1     0 0
%!          1 0.5   1 0   # (F, F) new; F held
%!          4 2     0 1   # (F, F) held; T new
%!          5 1     0 0   # (F, T) kept; F kept
%!          1 4     1 0   # (T, F) new; T kept
%!          5 3     0 0   # (F, F) kept; T held
%!          6 1     0 0]; # (F, T) kept; F kept
%! for kind = [0 2]
%!   [vg, rg] = compared_numbers ("guard", kind, table(:, 1:2));
%!   [vm, rm] = compared_numbers ("mark", kind, table(:, 1:2));
%!   assert (isequal (vg, vm), "kind %d: %s against %s", kind, ...
%!           mat2str (vg, 17), mat2str (vm, 17));
%!   assert (isequal (rg, table(:, 3:4)), "kind %d: runs %s", kind, mat2str (rg));
%!   assert (all (rm(2:end, :)(:) == 1));
%! endfor
%! ## A copy is sized to the graphs it holds: taking a larger kept graph of
%! ## the first algorithm grows the storage, and the second's graph, in the
%! ## column behind, moves along.
%! global guard_mode guard_runs guard_runs_other
%! guard_mode = "guard";
%! h = dravik ();
%! dravik (h, 1000, "alg_guard_branch/alg_guard_other");
%! dravik (h, 1001, 4, 1);
%! dravik (h, 1003, [3 1]);
%! dravik (h, 1003, [1 0.5]);
%! c = dravik (h, 1007);
%! dravik (h, 1006);
%! guard_runs = guard_runs_other = 0;
%! v = dravik (c, 1003, [6 1]);
%! assert ([guard_runs guard_runs_other], [0 0]);
%! g = dravik (c, 1002, 16);
%! dravik (c, 1006);
%! assert (isequal (v, compared_numbers ("mark", 0, [6 1])));
%! ## The graph of (F, T): |a - b| * a + a.
%! assert (g(1).operator(end), 1);
%! clear -global guard_mode guard_runs guard_runs_other

%!test
%! ## Malformed guards are refused with the identifiers of the scalar codes,
%! ## and the context stays usable.
%! global guard_bad
%! cases = {{9, 1},                     "dravik:badArgument", "relation 9";
%!          {1, 0.5},                   "dravik:badArgument", "outcomes";
%!          {1, [1 0]},                 "dravik:badArgument", "outcomes";
%!          {1, NaN},                   "dravik:badArgument", "outcomes";
%!          {0.5, 1},                   "dravik:badArgument", "relation 0";
%!          {"left", 99, 1},            "dravik:badOperand",  "not a value";
%!          {"right", 99, 1},           "dravik:badOperand",  "not a value"};
%! h = dravik ();
%! dravik (h, 1000, "alg_guard_bad");
%! dravik (h, 1001, 4, 0);
%! for i = 1:rows (cases)
%!   guard_bad = cases{i, 1};
%!   try
%!     dravik (h, 1003, [1 2]);
%!     error ("test:noError", "case %d was accepted", i);
%!   catch err
%!     assert (err.identifier, cases{i, 2});
%!     assert (! isempty (strfind (err.message, cases{i, 3})), err.message);
%!   end_try_catch
%! endfor
%! guard_bad = {};
%! assert (dravik (h, 1003, [1 2]), 3);
%! dravik (h, 1006);
%! clear -global guard_bad
