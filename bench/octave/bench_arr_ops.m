% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Times the recording of elementwise array operations of BENCH.n elements
## through the value class (t1), the same loop on plain doubles (t2), and the
## engine's own recording of the same operations through recording code 21
## on the node arrays (t3), in one running algorithm; BENCH.reps updates of
## two operations per element each.
function bench_arr_ops (h)
  global BENCH
  n = BENCH.n;
  reps = BENCH.reps;
  x = dravik_input (h, n);
  dravik (h, 6);
  y = x;
  tic;
  for r = 1:reps
    y = y .* x + x;
  endfor
  t1 = toc;
  xd = 0.25 + 0.5 * rand (1, n);
  yd = xd;
  tic;
  for r = 1:reps
    yd = yd .* xd + xd;
  endfor
  t2 = toc;
  nx = 1:n;
  ny = nx;
  tic;
  for r = 1:reps
    ny = dravik (h, 21, dravik (h, 21, ny, 3, nx), 1, nx);
  endfor
  t3 = toc;
  ops = 2 * n * reps;
  BENCH.samples(end + 1, :) = [t1, t2, t3] / ops;
  dravik_output (y);
endfunction
