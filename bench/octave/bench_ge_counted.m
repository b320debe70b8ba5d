% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} bench_ge_counted (@var{h})
## ex_ge_nopivot, counting its runs in the global BENCH_GE_RUNS (for
## bench_matrix_runs.m).
## @end deftypefn
function bench_ge_counted (h)
  global BENCH_GE_RUNS
  BENCH_GE_RUNS += 1;
  ex_ge_nopivot (h);
endfunction
