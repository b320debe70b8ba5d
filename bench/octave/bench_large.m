% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A large study from Octave: an algorithm of about 10^6 recorded operations
## made of array operations, recorded once and evaluated at new points
## (measure WKL, classic kind).  Prints one Markdown table row: operations,
## outputs, seconds of the first evaluation (the recording and its
## analysis), median seconds of a later one at a new point, host runs of
## the algorithm in the later ones, and the peak resident memory of this
## process (VmHWM) before the study and at its end.  Run once per row in
## its own process, so that the peak is this row's alone.
## Usage: octave-cli bench_large.m BUILD_DIR SOURCE_DIR FORM QUICK
args = argv ();
build_dir = args{1};
source_dir = args{2};
form = args{3};
quick = str2double (args{4}) != 0;
addpath (build_dir);
addpath (fullfile (source_dir, "toolbox"));
addpath (fullfile (source_dir, "bench", "octave"));
global BENCH
rand ("state", 21);

function mb = peak_mb ()
  s = fileread ("/proc/self/status");
  t = regexp (s, 'VmHWM:\s*(\d+)\s*kB', "tokens", "once");
  mb = str2double (t{1}) / 1024;
endfunction

BENCH.form = form;
BENCH.runs = 0;
if (strcmp (form, "iterate"))
  ## 3 * elements * steps + elements operations.
  if (quick)
    elements = 1000;
    BENCH.steps = 10;
  else
    elements = 10000;
    BENCH.steps = 33;
  endif
  x0 = 1 + rand (1, elements);
  w0 = x0(1:10);
  label = sprintf ("y = sqrt (y .* x + 1), %d elements, %d steps", elements, BENCH.steps);
else
  ## About 2/3 n^3 operations.
  if (quick)
    n = 20;
  else
    n = 114;
  endif
  A = rand (n) + n * eye (n);
  A = A(randperm (n), :);
  x0 = [A(:); rand(n, 1)]';
  w0 = [4 1 1 4 1 2];
  label = sprintf ("block elimination with partial pivoting, n = %d", n);
endif
later = 3;
d = Dravik ("bench_large_alg", "classic", "measure", "WKL");
## A small problem loads the module and the class, which are no part of
## the study's memory.
d.evaluate (w0);
base = peak_mb ();
d = Dravik ("bench_large_alg", "classic", "measure", "WKL");
BENCH.runs = 0;
tic;
d.evaluate (x0);
t1 = toc;
ops = d.operations ();
outs = numel (d.outputs ());
BENCH.runs = 0;
t = zeros (1, later);
for r = 1:later
  x = x0 .* (1 + 1e-3 * (rand (size (x0)) - 0.5));
  tic;
  d.evaluate (x);
  t(r) = toc;
endfor
printf ("| %s | %d | %d | %.3g | %.3g | %d | %.0f | %.0f |\n", label, ops, outs, t1,
        median (t), BENCH.runs, base, peak_mb ());
