% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The array benchmarks of the value class, printed as Markdown tables:
## (0) the floor Octave sets (an empty method of an old-style and of a
## classdef class, a builtin, a mex call from a method) and the cost of each
## statement of the row-vectorised elimination on recorded values and on
## doubles;
## (a) microseconds per recorded scalar operation inside array operations of
## 1 to 10^4 elements, beside plain Octave and the engine's own recording;
## (b) the elimination with partial pivoting, row-vectorised and in block
## form, in the three analysis kinds, the first evaluation and two later
## ones at new points: one the module replays from the graph (the pivots
## stay, so the guards hold) and one that records anew (the same algorithm
## marked data-dependent), against plain Octave; (c) one search of the row-vectorised elimination at n = 10
## with each method.
## Usage: octave-cli bench_arrays.m BUILD_DIR SOURCE_DIR QUICK
args = argv ();
build_dir = args{1};
source_dir = args{2};
quick = str2double (args{3}) != 0;
addpath (build_dir);
addpath (fullfile (build_dir, "bench"));   # bench_empty, the empty mex function
addpath (fullfile (source_dir, "toolbox"));
addpath (fullfile (source_dir, "toolbox", "examples"));
addpath (fullfile (source_dir, "toolbox", "examples", "algorithms"));
addpath (fullfile (source_dir, "toolbox", "examples", "helpers"));
addpath (fullfile (source_dir, "bench", "octave"));
global BENCH
rand ("state", 18);

## (0) The floor: what Octave itself charges for a call, measured here.
function us = per_call (f, reps)
  t = zeros (1, 5);
  for r = 1:5
    t(r) = f (reps);
  endfor
  us = median (t) / reps * 1e6;
endfunction
function t = loop_old_empty (reps)
  a = bench_old (1);
  tic;
  for j = 1:reps
    z = a + a;
  endfor
  t = toc;
endfunction
function t = loop_classdef_empty (reps)
  a = bench_empty_cd (1);
  tic;
  for j = 1:reps
    z = a + a;
  endfor
  t = toc;
endfunction
function t = loop_builtin (reps)
  a = 1;
  tic;
  for j = 1:reps
    z = plus (a, a);
  endfor
  t = toc;
endfunction
function t = loop_operator (reps)
  a = 1;
  tic;
  for j = 1:reps
    z = a + a;
  endfor
  t = toc;
endfunction
function t = loop_old_index (reps)
  a = bench_old (1);
  tic;
  for j = 1:reps
    z = a(1, 2);
  endfor
  t = toc;
endfunction
function t = loop_old_mex (reps)
  a = bench_old (1);
  tic;
  for j = 1:reps
    z = a - a;
  endfor
  t = toc;
endfunction
function t = loop_mex (reps)
  a = 1;
  tic;
  for j = 1:reps
    z = bench_empty (a, 5, a, 2, a);
  endfor
  t = toc;
endfunction
if (quick)
  reps = 2000;
else
  reps = 20000;
endif
printf ("\n#### The floor: microseconds per call in this Octave\n\n");
printf ("| call | us |\n|---|---:|\n");
floor_rows = {"a + b, plain doubles (operator)", @loop_operator;
              "plus (a, b), a builtin called by name", @loop_builtin;
              "empty mex function (5 arguments, 1 result)", @loop_mex;
              "empty method of an old-style class (a + b)", @loop_old_empty;
              "empty method of a classdef class (a + b)", @loop_classdef_empty;
              "empty indexing method of an old-style class (a(i, j))", @loop_old_index;
              "old-style method: fields read and written, one empty mex call", @loop_old_mex};
for r = 1:rows (floor_rows)
  printf ("| %s | %.3g |\n", floor_rows{r, 1}, per_call (floor_rows{r, 2}, reps));
endfor

## The statements of the row-vectorised elimination at n = 40, a recorded
## scalar with a plain one and a negation, each repeated, on recorded values
## (graph mode) and on doubles.
BENCH.n = 40;
BENCH.reps = max (200, reps / 10);
BENCH.samples = [];
d = Dravik ("bench_statements_alg", "classic", "measure", 0);
for r = 1:3
  d.evaluate (1 + rand (1, 40 * 41));
endfor
clear d
vs = median (BENCH.samples, 1);
[ds, names] = bench_statements (1 + rand (40), 1 + rand (40, 1), BENCH.reps);
printf ("\n#### Statements of the row-vectorised elimination (n = 40, a row of 38), a scalar with a constant and a negation: microseconds\n\n");
printf ("| statement | recorded values | doubles | ratio |\n|---|---:|---:|---:|\n");
for j = 1:numel (names)
  printf ("| `%s` | %.3g | %.3g | %.0f |\n", names{j}, vs(j), ds(j), vs(j) / ds(j));
endfor

## (a) Per recorded operation.
if (quick)
  sizes = [1 10 100 1000];
  reps = 3;
else
  sizes = [1 10 100 1000 10000];
  reps = 9;
endif
printf ("\n#### Array operations: microseconds per recorded scalar operation\n\n");
printf ("| elements | value class | plain Octave | engine (code 21) | value class / engine |\n");
printf ("|---:|---:|---:|---:|---:|\n");
for n = sizes
  BENCH.n = n;
  BENCH.reps = max (4, round (20000 / n));
  BENCH.samples = [];
  d = Dravik (@bench_arr_ops, "measure", 0);
  for r = 1:reps
    ## Data in [1/4, 3/4]: y = y .* x + x then tends to x / (1 - x) <= 3
    ## instead of overflowing, so the point stays one the analysis trusts.
    d.evaluate (0.25 + 0.5 * rand (1, n));
  endfor
  s = median (BENCH.samples, 1) * 1e6;
  printf ("| %d | %.3g | %.3g | %.3g | %.3g |\n", n, s(1), s(2), s(3), s(1) / s(3));
  clear d
endfor

## (b) Elimination.
if (quick)
  ns = [10 20];
else
  ns = [10 20 40 50 100];
endif
kinds = {"classic", "matrix", "graph-matrix"};
printf ("\n#### Elimination with partial pivoting at a new point (seconds; ratio to plain Octave)\n\n");
printf ("| form | n | plain Octave | floor (empty methods) | ratio | kind | first evaluation | new point, replayed | ratio | new point, recorded anew | ratio |\n");
printf ("|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|\n");
## A kind is not run at the next n when its later evaluation, grown like
## n^5 (the matrix kinds' cost: n^3 operations over about n^2 live values),
## would take longer than this many seconds.
budget = 120;
for form = {"row", "block"}
  BENCH.form = form{1};
  slow = false (1, 3);
  for n = ns
    A = rand (n) + n * eye (n) .* (1 + (rand (n) > 2));
    A = A(randperm (n), :);
    b = rand (n, 1);
    x0 = [A(:); b]';
    ## The floor: the same function on a class whose methods do only what
    ## a recording method cannot avoid (bench_old).
    Af = bench_old (A);
    bf = bench_old (b);
    if (strcmp (form{1}, "row"))
      f = @() __ex_ge_solve__ (A, b, true);
      ff = @() __ex_ge_solve__ (Af, bf, true);
    else
      f = @() bench_ge_block_solve (A, b);
      ff = @() bench_ge_block_solve (Af, bf);
    endif
    t = zeros (1, 5);
    tf = zeros (1, 5);
    for r = 1:5
      tic; f (); t(r) = toc;
      tic; ff (); tf(r) = toc;
    endfor
    tp = median (t);
    tf = median (tf);
    for k = 1:3
      if (slow(k))
        printf ("| %s | %d | %.3g | %.3g | %.3g | %s | - | - | - | - | - |\n", form{1}, n, tp, tf,
                tf / tp, kinds{k});
        continue;
      endif
      ## A new point near x0 keeps the pivots: its guards hold and the
      ## module replays the graph.  The same algorithm marked data-dependent
      ## records anew at every point: the cost of recording.
      x1 = x0 .* (1 + 0.01 * rand (size (x0)));
      BENCH.mark = false;
      d = Dravik ("bench_ge_alg", kinds{k}, "measure", "WKL");
      tic; d.evaluate (x0); t1 = toc;
      tic; d.evaluate (x1); t2 = toc;
      clear d
      BENCH.mark = true;
      d = Dravik ("bench_ge_alg", kinds{k}, "measure", "WKL");
      d.evaluate (x0);
      tic; d.evaluate (x1); t3 = toc;
      clear d
      BENCH.mark = false;
      printf ("| %s | %d | %.3g | %.3g | %.3g | %s | %.3g | %.3g | %.2g | %.3g | %.3g |\n", form{1}, n,
              tp, tf, tf / tp, kinds{k}, t1, t2, t2 / tp, t3, t3 / tp);
      later = ns(ns > n);
      slow(k) = ! isempty (later) && t3 * (later(1) / n) ^ 5 > budget;
    endfor
  endfor
endfor

## (c) One search of the row-vectorised elimination at n = 10.
if (quick)
  n = 3;
else
  n = 10;
endif
BENCH.form = "row";
BENCH.mark = false;
A = rand (n) + eye (n);
b = rand (n, 1);
x0 = [A(:); b]';
printf ("\n#### One search of the row-vectorised elimination at n = %d (measure WKL, threshold 10)\n\n", n);
printf ("| method | seconds | evaluations | largest value |\n|---|---:|---:|---:|\n");
for m = {"ROS", "MDS", "NMS"}
  d = Dravik ("bench_ge_alg", "classic", "measure", "WKL", "threshold", 10);
  tic;
  ## The search's progress lines are not part of the table.
  evalc ("d.maximize (x0, m{1});");
  t = toc;
  printf ("| %s | %.3g | %d | %.3g |\n", m{1}, t, d.evaluations (), d.result ());
  clear d
endfor
