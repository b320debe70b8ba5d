% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The solve benchmark's algorithm: x = A \ b with the n x n matrix A by
## columns and then b in the data point. With the global
## BENCH_SOLVE_MARKED true the run is also marked data-dependent, so that it
## runs anew at every point. Runs are counted in the global BENCH_SOLVE_RUNS.
function bench_solve_alg (h)
  global BENCH_SOLVE_RUNS BENCH_SOLVE_MARKED
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  BENCH_SOLVE_RUNS += 1;
  N = dravik (h, proto.record.input_count);
  n = round ((sqrt (1 + 4 * N) - 1) / 2);
  A = reshape (dravik_input (h, n * n), n, n);
  b = reshape (dravik_input (h, n), n, 1);
  if (BENCH_SOLVE_MARKED)
    double (A(1));  # a branch the value class cannot see
  endif
  dravik_output (A \ b);
endfunction
