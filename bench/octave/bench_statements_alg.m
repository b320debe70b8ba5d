% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An algorithm that times the elimination's statements on recorded values
## (bench_statements) and keeps the times in BENCH.samples.
function bench_statements_alg (h)
  global BENCH
  n = BENCH.n;
  x = dravik_input (h, n * n + n);
  A = reshape (x(1:n*n), n, n);
  b = reshape (x(n*n+1:end), n, 1);
  BENCH.samples(end + 1, :) = bench_statements (A, b, BENCH.reps);
  dravik_output (A(1) * A(2));
endfunction
