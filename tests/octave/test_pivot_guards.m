% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The elimination behind A \ b, b / A, inv and det records its choices as
## guards: the pivot row of each column, whether the pivot is zero and
## whether it is below realmin. At a point where every choice is the same
## the graph is evaluated without running the algorithm; where one flips
## (a tie of magnitudes broken the other way, a zero pivot, a pivot
## crossing realmin, a NaN) the algorithm runs anew, or a graph kept from
## an earlier run with those choices is taken. The number is at every point
## the one a fresh evaluation gives, bit for bit.

%!function y = pv_form (form, x, n)
%!  ## The algorithm of one form on an n x n matrix taken from x, the rest
%!  ## of x the right-hand side.
%!  A = reshape (x(1:n*n), n, n);
%!  r = x(n*n+1:end);
%!  switch (form)
%!    case "solve"
%!      y = A \ r(1:n)(:);
%!    case "solve matrix"
%!      y = A \ reshape (r(1:2*n), n, 2);
%!    case "right"
%!      y = reshape (r(1:2*n), 2, n) / A;
%!    case "inv"
%!      y = inv (A);
%!    case "inv times"
%!      y = inv (A) * r(1:n)(:);
%!    case "det"
%!      y = det (A) * 3;
%!  endswitch
%!  y = y(:);
%!endfunction

%!function pv_run (form, n, h, which)
%!  global pv_runs
%!  pv_runs(which) += 1;
%!  dravik_output (pv_form (form, dravik_input (h, n * n + 2 * n), n));
%!endfunction

%!function s = pv_signature (A)
%!  ## The choices of the elimination, from LAPACK's factorisation (lu): the
%!  ## row order, which pivots are zero and which nonzero ones of the first
%!  ## n - 1 columns are below realmin.
%!  [~, U, P] = lu (A);
%!  u = abs (diag (U));
%!  tiny = u < realmin & u != 0;
%!  tiny(end) = false;
%!  s = [P * (1:rows (A))'; u == 0; tiny];
%!endfunction

%!function r = pv_outcome (d, x)
%!  ## The number of one evaluation, or the identifier of its error.
%!  try
%!    r = typecast (d.evaluate (x), "uint64");
%!  catch err
%!    r = err.identifier;
%!  end_try_catch
%!endfunction

%!function pv_check (form, kind, measure, n, mats, rhs)
%!  ## Evaluates one object at the points [A(:); rhs] for the matrices in
%!  ## mats: bit for bit a fresh object's number (or error) at each point;
%!  ## a run exactly where the choices are new (the first point costs two:
%!  ## count, then store), in the matrix kind a run at every point.
%!  global pv_runs
%!  d = Dravik (@(h) pv_run (form, n, h, 1), kind, "measure", measure);
%!  seen = {};
%!  first = true;
%!  for p = 1:numel (mats)
%!    x = [mats{p}(:); rhs(:)]';
%!    where = sprintf ("%s, %s, measure %d, n = %d, point %d", form, kind, measure, n, p);
%!    pv_runs = 0;
%!    got = pv_outcome (d, x);
%!    runs = pv_runs;
%!    fresh = pv_outcome (Dravik (@(h) pv_run (form, n, h, 1), kind, "measure", measure), x);
%!    assert (isequal (got, fresh), "%s: %s against %s", where, num2str (got), num2str (fresh));
%!    if (strcmp (form, "right"))
%!      signature = pv_signature (mats{p}.');    # b / A eliminates A.'
%!    else
%!      signature = pv_signature (mats{p});
%!    endif
%!    if (strcmp (kind, "matrix"))
%!      expected = 1;
%!    elseif (first)
%!      expected = 2;
%!    else
%!      expected = ! any (cellfun (@(t) isequal (t, signature), seen));
%!    endif
%!    if (ischar (got))
%!      ## A failed run keeps no graph and drops those kept before.
%!      expected = 1 + first;
%!      seen = {};
%!    else
%!      seen{end + 1} = signature;
%!    endif
%!    first = false;
%!    assert (runs == expected, "%s: %d runs, %d expected", where, runs, expected);
%!  endfor
%!endfunction

%!function mats = pv_points_3 ()
%!  ## 3 x 3 matrices around A0 (pivot rows 1, 2, 3), some keeping every
%!  ## choice, some flipping one.
%!  A0 = [4 1 2; 2 5 1; 1 2 6];
%!  mats = {A0, A0 + 0.01 * [1 -1 0; 0 1 1; -1 0 1]};
%!  mats{end + 1} = A0; mats{end}(2, 1) = 4;             # a tie: the first wins
%!  mats{end + 1} = A0; mats{end}(2, 1) = -4;            # a tie of magnitudes
%!  mats{end + 1} = A0; mats{end}(2, 1) = 4 + 8 * eps;   # the tie broken: row 2
%!  mats{end + 1} = A0; mats{end}([1 2], 1) = [-4 4];    # tie again: A0's choices
%!  mats{end + 1} = A0; mats{end}(3, 1) = -5;            # row 3
%!  mats{end + 1} = [4 1 2; 2 5 1; 1 5.25 6];            # column 2 tied (4.5, 4.5)
%!  mats{end + 1} = [4 1 2; 2 5 1; 1 5.25 + 1e-9 6];     # broken: row 3 in column 2
%!  mats{end + 1} = A0 * 1.5;
%!endfunction

%!function mats = pv_points_zero ()
%!  ## The last pivot becomes zero (the same pivot rows as the first
%!  ## point: only the zero test flips); column 2 becomes zero after the
%!  ## first step, stays zero with other values, and leaves zero again.
%!  mats = {[4 1 2; 2 5 1; 1 2 6], [4 2 6; 2 5 7; 1 2.5 3.5], ...
%!          [4 8 1; 2 4 3; 1 2 5], [4 6 1; 2 3 3; 1 1.5 5], ...
%!          [4 -8 1; -2 4 3; 1 -2 5], [4 8 1; 2 4.5 3; 1 2 5], [4 8 1; -0 0 3; 1 2 5]};
%!endfunction

%!function mats = pv_points_tiny ()
%!  ## [t 1; 2t 3]: the pivot 2t crosses realmin (the multiplier is then
%!  ## t * (1 / 2t) rather than t / 2t), at t = realmin / 2 exactly.
%!  t = [1e-310, 1.5e-310, 1e-300, 2e-300, 1e-310, realmin / 2, realmin / 2 - 2^-1074, 0.25];
%!  mats = arrayfun (@(s) [s 1; 2 * s 3], t, "UniformOutput", false);
%!endfunction

%!test
%! ## Ties of magnitude, broken either way, in column 1 and 2, in every form.
%! global pv_runs
%! mats = pv_points_3 ();
%! for form = {"solve", "solve matrix", "right", "inv", "det"}
%!   for kind = {"classic", "graph-matrix"}
%!     pv_check (form{1}, kind{1}, 0, 3, mats, [1 2 3 3 1 2]);
%!   endfor
%! endfor
%! ## Other measures; the matrix kind keeps its own rule (a run every time).
%! for measure = [4 1]
%!   pv_check ("solve", "classic", measure, 3, mats, [1 2 3 3 1 2]);
%!   pv_check ("solve", "graph-matrix", measure, 3, mats, [1 2 3 3 1 2]);
%!   pv_check ("solve", "matrix", measure, 3, mats, [1 2 3 3 1 2]);
%! endfor
%! clear -global pv_runs

%!test
%! ## A zero pivot appearing: det gives its product, a solve the error of a
%! ## singular matrix, not the number of a graph from a regular point.
%! global pv_runs
%! mats = pv_points_zero ();
%! for kind = {"classic", "graph-matrix", "matrix"}
%!   pv_check ("det", kind{1}, 0, 3, mats, zeros (1, 6));
%!   pv_check ("solve", kind{1}, 0, 3, mats, [1 2 3 0 0 0]);
%! endfor
%! pv_check ("det", "classic", 4, 3, mats, zeros (1, 6));
%! clear -global pv_runs

%!test
%! ## A pivot crossing realmin, and the boundary itself.
%! global pv_runs
%! mats = pv_points_tiny ();
%! for kind = {"classic", "graph-matrix"}
%!   for form = {"det", "inv"}
%!     pv_check (form{1}, kind{1}, 0, 2, mats, zeros (1, 4));
%!   endfor
%! endfor
%! clear -global pv_runs

%!test
%! ## Sizes 1 to 6: random matrices keep their choices under a small step,
%! ## a scaled column keeps them, rows swapped change them.
%! global pv_runs
%! randn ("seed", 3);
%! for n = 1:6
%!   A = randn (n) + 0.1;
%!   P = eye (n)(end:-1:1, :);
%!   mats = {A, A .* (1 + 1e-9 * randn (n)), A * 2, P * A, P * A * 0.5, A + 1e-12};
%!   for form = {"solve", "det"}
%!     pv_check (form{1}, "classic", 0, n, mats, 1:2*n);
%!   endfor
%!   pv_check ("right", "graph-matrix", 0, n, mats, 1:2*n);
%! endfor
%! clear -global pv_runs

%!test
%! ## NaN left aside as max does: NaN in column 1 entering, moving and
%! ## leaving; each NaN pattern with its pivot row is run once.
%! global pv_runs
%! warning ("off", "Octave:singular-matrix", "local");
%! d = Dravik (@(h) pv_run ("solve", 2, h, 1), "measure", 0);
%! ## Points [a b c d e f 0 0] (A = [a c; b d], b = [e; f]) and the runs
%! ## each costs.
%! table = {[1 2 3 4 1 1 0 0],   2    # pivot row 2
%!          [NaN 2 3 4 1 1 0 0], 1    # a NaN: new
%!          [NaN 5 3 4 1 1 0 0], 0
%!          [1 NaN 3 4 1 1 0 0], 1    # NaN in row 2: row 1
%!          [2 NaN 3 4 1 1 0 0], 0
%!          [1 2 3.5 4 1 1 0 0], 0    # no NaN, row 2: the first graph
%!          [3 2 3 4 1 1 0 0],   1};  # no NaN, row 1: new
%! for i = 1:rows (table)
%!   x = table{i, 1};
%!   pv_runs = 0;
%!   v = d.evaluate (x);
%!   assert (pv_runs == table{i, 2}, "point %d: %d runs", i, pv_runs);
%!   fresh = Dravik (@(h) pv_run ("solve", 2, h, 1), "measure", 0).evaluate (x);
%!   assert (isequaln (v, fresh), "point %d: %s against %s", i, mat2str (v), mat2str (fresh));
%!   assert (isequaln (v, reshape (x(1:4), 2, 2) \ x(5:6)'), "point %d: not the host's solve", i);
%! endfor
%! clear -global pv_runs

%!test
%! ## Two algorithms compared, both eliminating: each runs only where its
%! ## own choices are new, and the number is a fresh pair's.
%! global pv_runs
%! mats = pv_points_3 ();
%! rhs = [1 2 3 3 1 2];
%! for kind = {"classic", "graph-matrix"}
%!   pair = @() Dravik ({@(h) pv_run("solve", 3, h, 1), @(h) pv_run("inv times", 3, h, 2)}, kind{1}, "measure", "JW1/2");
%!   d = pair ();
%!   seen = {};
%!   for p = 1:numel (mats)
%!     x = [mats{p}(:); rhs(:)]';
%!     pv_runs = [0 0];
%!     got = pv_outcome (d, x);
%!     runs = pv_runs;
%!     fresh = pv_outcome (pair (), x);
%!     assert (isequal (got, fresh), "%s, point %d", kind{1}, p);
%!     signature = pv_signature (mats{p});
%!     if (p == 1)
%!       expected = 2;
%!     else
%!       expected = ! any (cellfun (@(t) isequal (t, signature), seen));
%!     endif
%!     assert (isequal (runs, [expected expected]), "%s, point %d: runs %s", kind{1}, p, mat2str (runs));
%!     seen{end + 1} = signature;
%!   endfor
%! endfor
%! clear -global pv_runs

%!function pv_plain_run (A, h)
%!  global pv_runs
%!  pv_runs(1) += 1;
%!  dravik_output (A \ dravik_input (h, 3)(:));
%!endfunction

%!test
%! ## A plain matrix with a recorded right-hand side: its pivots are guards
%! ## on constants, which hold everywhere, so only the first point runs.
%! global pv_runs
%! A = [1 4 2; 3 1 1; 2 2 5];
%! make = @() Dravik (@(h) pv_plain_run (A, h), "measure", "WKL");
%! d = make ();
%! for p = 1:5
%!   x = [p, 2 - p, p ^ 2];
%!   pv_runs = 0;
%!   v = d.evaluate (x);
%!   assert (pv_runs == 2 * (p == 1), "point %d: %d runs", p, pv_runs);
%!   assert (isequal (v, make ().evaluate (x)), "point %d", p);
%! endfor
%! clear -global pv_runs
