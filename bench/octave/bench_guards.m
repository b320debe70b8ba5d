% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Guards: elimination with partial pivoting (data-dependent: its pivot
## choice is recorded as guards) beside the same elimination without the
## pivot search (replayed from its graph), and beside the pivoting one run
## anew at every point (the run marked data-dependent, as before guards).
## Printed as Markdown tables: (a) milliseconds per evaluation along a walk
## of small steps on diagonally dominant data (the pivots never move), host
## runs of the algorithm per evaluation; (b) a walk whose steps swap pivots
## now and then, with the share of evaluations that re-ran; (c) one
## Rosenbrock search of the pivoting elimination at n = 4, 10 and 20, with
## the runs of the algorithm it cost (a guard flip costs none where a graph
## kept from an earlier run holds).
## Usage: octave-cli bench_guards.m BUILD_DIR SOURCE_DIR QUICK
args = argv ();
build_dir = args{1};
source_dir = args{2};
quick = str2double (args{3}) != 0;
addpath (build_dir);
addpath (fullfile (source_dir, "toolbox"));
addpath (fullfile (source_dir, "toolbox", "examples", "algorithms"));
addpath (fullfile (source_dir, "toolbox", "examples", "helpers"));
addpath (fullfile (source_dir, "bench", "octave"));
global BENCH_GUARD_RUNS BENCH_GUARD_ALG
rand ("state", 20);

if (quick)
  ns = 10;
  steps = 20;
else
  ns = [10 20];
  steps = 200;
endif

function x = dominant_point (n)
  A = rand (n) + n * eye (n);
  x = [A(:); rand(n, 1)]';
endfunction

function [ms, runs, reran] = walk (d, x0, steps, scale)
  global BENCH_GUARD_RUNS
  d.evaluate (x0);
  BENCH_GUARD_RUNS = 0;
  reran = 0;
  t = tic ();
  for s = 1:steps
    before = BENCH_GUARD_RUNS;
    d.evaluate (x0 + scale * (rand (size (x0)) - 0.5));
    reran += BENCH_GUARD_RUNS > before;
  endfor
  ms = toc (t) / steps * 1e3;
  runs = BENCH_GUARD_RUNS / steps;
  reran /= steps;
endfunction

algs = {"nopivot", "no pivot search (replayed)";
        "pivot", "partial pivoting, guarded";
        "marked", "partial pivoting, run anew everywhere"};

printf ("\n#### Guards: evaluations along a walk that keeps the pivots (WKL)\n\n");
printf ("| n | algorithm | ms per evaluation | host runs per evaluation | / no pivot search |\n");
printf ("|---:|---|---:|---:|---:|\n");
for n = ns
  x0 = dominant_point (n);
  base = NaN;
  for a = 1:rows (algs)
    BENCH_GUARD_ALG = algs{a, 1};
    d = Dravik ("bench_guard_alg", "measure", "WKL");
    [ms, runs] = walk (d, x0, steps, 1e-3);
    if (a == 1)
      base = ms;
    endif
    printf ("| %d | %s | %.3g | %.2f | %.2fx |\n", n, algs{a, 2}, ms, runs, ms / base);
    clear d
  endfor
endfor

printf ("\n#### Guards: a walk that swaps pivots now and then (n = 10, WKL)\n\n");
printf ("| algorithm | ms per evaluation | share of evaluations that re-ran |\n");
printf ("|---|---:|---:|\n");
n = 10;
A = rand (n) + eye (n);
x0 = [A(:); rand(n, 1)]';
for a = 2:3
  BENCH_GUARD_ALG = algs{a, 1};
  d = Dravik ("bench_guard_alg", "measure", "WKL");
  [ms, ~, reran] = walk (d, x0, steps, 0.3);
  printf ("| %s | %.3g | %.2f |\n", algs{a, 2}, ms, reran);
  clear d
endfor

printf ("\n#### Guards: one Rosenbrock search of the pivoting elimination (WKL)\n\n");
printf ("| n | algorithm | seconds | evaluations | host runs |\n");
printf ("|---:|---|---:|---:|---:|\n");
## The search runs until it ends by itself (no threshold); the elimination
## run anew at every point is searched only at n = 4, where it takes seconds.
if (quick)
  searches = {4, 2; 4, 3};
else
  searches = {4, 2; 4, 3; 10, 2; 20, 2};
endif
## One start per size, shared by the algorithms searched at that size.
starts = cell (1, 20);
starts{4} = dominant_point (4);
starts{10} = dominant_point (10);
starts{20} = dominant_point (20);
for s = 1:rows (searches)
  [n, a] = searches{s, :};
  BENCH_GUARD_ALG = algs{a, 1};
  d = Dravik ("bench_guard_alg", "measure", "WKL", "threshold", 1e300);
  x0 = starts{n};
  BENCH_GUARD_RUNS = 0;
  t = tic ();
  evalc ("d.maximize (x0, 'ROS');");
  printf ("| %d | %s | %.3g | %d | %d |\n", n, algs{a, 2}, toc (t), d.evaluations (), BENCH_GUARD_RUNS);
  clear d
endfor
