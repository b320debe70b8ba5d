% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The large-study benchmark's algorithms, counting its host runs in
## BENCH.runs.  BENCH.form "iterate": BENCH.steps steps of
## y = sqrt (y .* x + 1) over the whole input array (three recorded
## operations per element and step), then ten outputs, the sums of the
## rows of y laid out in ten rows (each reads a tenth of the graph).
## BENCH.form "block": the block-form elimination with partial pivoting of
## the n x n matrix and right-hand side the data hold (pivots are guards).
function bench_large_alg (h)
  global BENCH
  BENCH.runs += 1;
  m = dravik (h, 13);
  x = dravik_input (h, m);
  if (strcmp (BENCH.form, "iterate"))
    y = x;
    for s = 1:BENCH.steps
      y = sqrt (y .* x + 1);
    endfor
    dravik_output (sum (reshape (y, 10, []), 2));
  else
    n = round ((sqrt (1 + 4 * m) - 1) / 2);
    A = reshape (x(1:n*n), n, n);
    b = x(n*n+1:end)';
    dravik_output (bench_ge_block_solve (A, b));
  endif
endfunction
