% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Runs of the user's algorithm per evaluation in the matrix kind (kind 1),
## "WKL" of the 2 x 2 elimination without pivoting (ex_ge_nopivot), over
## three sequences of 40 points in the same run:
##   ordinary     pivots 1 .. 0.5 (the matrices alone suffice)
##   cancelling   pivots 1e-7 .. 1e-12 in small steps, as a search walks
##                down them (after the first point, each run keeps the
##                factors from its start: one run)
##   alternating  ordinary and cancelling points in turn (each cancelling
##                point follows one where the matrices sufficed: a second
##                run for the factors)
## Prints per sequence the runs per evaluation and the milliseconds per
## evaluation (minimum of R repetitions of the whole sequence).
## Usage: octave-cli bench_matrix_runs.m BUILD_DIR SOURCE_DIR QUICK

args = argv ();
addpath (args{1});
src = args{2};
quick = str2double (args{3}) != 0;
addpath (fullfile (src, "toolbox"));
addpath (fullfile (src, "toolbox", "examples", "algorithms"));
addpath (fullfile (src, "toolbox", "examples", "helpers"));
addpath (fullfile (src, "bench", "octave"));
global BENCH_GE_RUNS

if (quick)
  reps = 1;
else
  reps = 5;
endif
k = 40;
ordinary = linspace (1, 0.5, k);
cancelling = logspace (-7, -12, k);
alternating = reshape ([ordinary(1:k/2); cancelling(1:2:k)], 1, k);
sequences = {"ordinary", ordinary; "cancelling", cancelling;
             "alternating", alternating};
printf ("\nMatrix kind (kind 1), WKL of ex_ge_nopivot at %d points: runs of the algorithm per\n", k);
printf ("evaluation and ms per evaluation (min of %d)\n", reps);
for s = 1:rows (sequences)
  pivots = sequences{s, 2};
  best = inf;
  runs = 0;
  for r = 1:reps
    d = Dravik ("bench_ge_counted", "matrix", "measure", "WKL");
    BENCH_GE_RUNS = 0;
    t = tic ();
    for p = pivots
      d.evaluate ([p 4 3 -3 3 -3]);
    endfor
    best = min (best, toc (t));
    runs = BENCH_GE_RUNS;
  endfor
  printf ("  %-12s runs/evaluation %.3f   %.3f ms/evaluation\n", sequences{s, 1},
          runs / k, 1e3 * best / k);
endfor
