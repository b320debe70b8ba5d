% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## One Rosenbrock search (d.maximize) of x = A \ b, the elimination with
## partial pivoting of the value class, at n = 4 and 8 from a random start:
## its pivot choices recorded as guards (the graph replayed while they hold)
## beside the same algorithm marked data-dependent (run anew at every point).
## Printed as a Markdown table: seconds, evaluations, runs of the algorithm.
## Usage: octave-cli bench_solve.m BUILD_DIR SOURCE_DIR QUICK
args = argv ();
build_dir = args{1};
source_dir = args{2};
quick = str2double (args{3}) != 0;
addpath (build_dir);
addpath (fullfile (source_dir, "toolbox"));
addpath (fullfile (source_dir, "bench", "octave"));
global BENCH_SOLVE_RUNS BENCH_SOLVE_MARKED
rand ("state", 42);
if (quick)
  ns = 4;
else
  ns = [4 8];
endif
printf ("\n#### x = A \\ b: one Rosenbrock search (WKL)\n\n");
printf ("| n | elimination | seconds | evaluations | runs of the algorithm |\n");
printf ("|---:|---|---:|---:|---:|\n");
for n = ns
  x0 = [rand(n)(:); rand(n, 1)]';
  for marked = [true false]
    BENCH_SOLVE_MARKED = marked;
    BENCH_SOLVE_RUNS = 0;
    d = Dravik ("bench_solve_alg", "measure", "WKL", "threshold", 1e300);
    t = tic ();
    evalc ("d.maximize (x0, 'ROS');");
    if (marked)
      what = "run anew at every point";
    else
      what = "pivots guarded";
    endif
    printf ("| %d | %s | %.3g | %d | %d |\n", n, what, toc (t), d.evaluations (), BENCH_SOLVE_RUNS);
    clear d
  endfor
endfor
