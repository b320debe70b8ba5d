% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The observed-error searches against uniform sampling, on a suite of
## classic floating-point expressions (bench/octave/suite), each started
## from the centre of its input box, every number the observed relative
## error of the double result against its 256-bit replay:
##   samples   the largest over 256 uniform samples of the box (seeded)
##   measure   a Rosenbrock search of the measure WKL, budget B, then the
##             observed error at the point it returns
##   obs ROS   a Rosenbrock search of the observed error, budget B
##   obs MS    the multi-start of the observed error (64 samples, the best
##             4 as starts, restarts), budget B in all
##   obs MDS   the same multi-start with the multidirectional search
## For each search column, the number of expressions where it reaches at
## least the samples' best, and the median ratio to it.
## Usage: octave-cli bench_observed.m BUILD_DIR SOURCE_DIR QUICK

args = argv ();
addpath (args{1});
src = args{2};
quick = str2double (args{3}) != 0;
addpath (fullfile (src, "toolbox"));
addpath (fullfile (src, "bench", "octave", "suite"));

suite = {
    "sx_plus_minus", [1e-12; 1];
    "sx_expm1", [1e-12; 1];
    "sx_log1p", [1e-12; 1];
    "sx_one_minus_cos", [1e-6; 1];
    "sx_sqrt_diff", [1; 1e12];
    "sx_inv_diff", [1; 1e8];
    "sx_cube_diff", [1; 1e6];
    "sx_sinh", [1e-10; 2];
    "sx_tanh", [1e-10; 2];
    "sx_one_minus_sqrt", [1e-12; 0.5];
    "sx_poly7", [0.9; 1.1];
    "sx_x_over_xp1", [0; 1e3];
    "sx_quad_root", [10 0.5; 1e8 2];
    "sx_square_diff", [1 1; 2 2];
    "sx_log_ratio", [1 1; 2 2];
    "sx_det2", [1 1 1 1; 2 2 2 2];
    "sx_mean_square", [1 1; 2 2];
    "sx_variance3", [1e6 1e6 1e6; 1e6+10 1e6+10 1e6+10];
    "sx_heron", [9 4.5 4.5; 10 5.5 5.5];
    "sx_hypot_diff", [1 1e-8; 2 1]};
budget = 256;
nsamples = 256;
if (quick)
  suite = suite(1:4, :);
  budget = 64;
  nsamples = 64;
endif

## The observed error at x (0 where the evaluation fails).
function e = observed_at (d, x)
  measure = d.measure;
  d.measure = 0;
  unwind_protect
    try
      e = __dravik_observed__ (d, x, 256);
    catch
      e = 0;
    end_try_catch
  unwind_protect_cleanup
    d.measure = measure;
  end_unwind_protect
endfunction

names = {"measure", "obs ROS", "obs MS", "obs MDS"};
found = zeros (rows (suite), 5);
printf ("%-18s %10s %10s %10s %10s %10s\n", "expression", "samples", names{:});
for k = 1:rows (suite)
  box = suite{k, 2};
  centre = mean (box, 1);
  d = Dravik (suite{k, 1}, "measure", "WKL");
  state = rand ("state");
  rand ("state", k);
  u = rand (nsamples, columns (box));
  rand ("state", state);
  best = 0;
  for j = 1:nsamples
    best = max (best, observed_at (d, box(1,:) + (box(2,:) - box(1,:)) .* u(j,:)));
  endfor
  found(k, 1) = best;
  quiet = {"box", box, "budget", budget, "report", false};
  evalc ("[~, x] = d.maximize (centre, \"ROS\", quiet{:});");
  found(k, 2) = observed_at (d, x);
  evalc ("[v, x] = d.maximize (centre, \"ROS\", quiet{:}, \"objective\", \"observed\");");
  found(k, 3) = v;
  ms = {quiet{:}, "objective", "observed", "starts", 4, "samples", budget / 4};
  evalc ("[v, x] = d.maximize (centre, \"ROS\", ms{:});");
  found(k, 4) = v;
  evalc ("[v, x] = d.maximize (centre, \"MDS\", ms{:});");
  found(k, 5) = v;
  printf ("%-18s %10.3g %10.3g %10.3g %10.3g %10.3g\n", suite{k, 1}, found(k, :));
  delete (d);
endfor

ratio = found(:, 2:end) ./ found(:, 1);
ratio(found(:, 1) == 0 & found(:, 2:end) == 0) = 1;
printf ("%-18s %10s", "at least samples", "");
printf (" %10s", arrayfun (@(c) sprintf ("%d/%d", sum (ratio(:, c) >= 1), rows (suite)), 1:4, "UniformOutput", false){:});
printf ("\n%-18s %10s", "median ratio", "");
printf (" %10.3g", median (ratio, 1));
printf ("\n(budget %d evaluations per search, %d samples; ratio = found / samples' best)\n", budget, nsamples);
