% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The elimination benchmark's algorithm: the data point holds an n x n
## matrix by columns and then the right-hand side; BENCH.form chooses the
## row-vectorised elimination of the toolbox's example ("row") or the block
## form ("block"); BENCH.mark true looks at a value's double, which marks
## the run data-dependent, so that every evaluation records anew.
function bench_ge_alg (h)
  global BENCH
  m = dravik (h, 13);
  n = round ((sqrt (1 + 4 * m) - 1) / 2);
  x = dravik_input (h, m);
  A = reshape (x(1:n*n), n, n);
  b = x(n*n+1:end)';
  if (isfield (BENCH, "mark") && BENCH.mark)
    double (A(1));
  endif
  if (strcmp (BENCH.form, "row"))
    y = __ex_ge_solve__ (A, b, true);
  else
    y = bench_ge_block_solve (A, b);
  endif
  dravik_output (y);
endfunction
