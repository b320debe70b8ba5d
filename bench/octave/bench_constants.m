% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Recording many constants: the first evaluation of an algorithm that
## records n distinct constants, beside the same algorithm recording n equal
## ones (the same host calls; each constant after the first is found at
## once), and a 400 x 400 constant matrix times the input vector (160,000
## distinct constants), first evaluation beside a later one (a replay).
## Printed as a Markdown table, seconds (min of a few repetitions).
## Usage: octave-cli bench_constants.m BUILD_DIR SOURCE_DIR QUICK
args = argv ();
build_dir = args{1};
source_dir = args{2};
quick = str2double (args{3}) != 0;
addpath (build_dir);
addpath (fullfile (source_dir, "toolbox"));
addpath (fullfile (source_dir, "bench", "octave"));

if (quick)
  ns = [1e3 1e4];
  reps = 1;
  product_n = 100;
else
  ns = [1e4 1.6e5];
  reps = 3;
  product_n = 400;
endif

function t = first_evaluation (alg, x, reps)
  t = Inf;
  for r = 1:reps
    d = Dravik (alg, "measure", 0);
    tic;
    d.evaluate (x);
    t = min (t, toc);
  endfor
endfunction

printf ("\n| constants recorded | first evaluation, all distinct (s) | all equal (s) | ratio |\n|---:|---:|---:|---:|\n");
for n = ns
  distinct = 1 + (1:n) / n;
  equal = 0.5 * ones (1, n);
  td = first_evaluation (@(h) bench_const_alg (h, distinct), 2, reps);
  te = first_evaluation (@(h) bench_const_alg (h, equal), 2, reps);
  printf ("| %d | %.4f | %.4f | %.2f |\n", n, td, te, td / te);
endfor

rand ("state", 3);
A = rand (product_n);
x = 1 + (1:product_n) / product_n;
t_first = Inf;
t_later = Inf;
for r = 1:reps
  d = Dravik (@(h) dravik_output (sum (A * reshape (dravik_input (h, product_n), [], 1))), "measure", 0);
  tic;
  d.evaluate (x);
  t_first = min (t_first, toc);
  tic;
  d.evaluate (x + 1);
  t_later = min (t_later, toc);
endfor
printf ("\n| A * x, A = rand (%d) | first evaluation (s) | later evaluation (s) | ratio |\n|---|---:|---:|---:|\n", product_n);
printf ("| %d constants | %.3f | %.3f | %.1f |\n", product_n ^ 2, t_first, t_later, t_first / t_later);
