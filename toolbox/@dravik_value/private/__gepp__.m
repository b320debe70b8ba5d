% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __gepp__: Gaussian elimination with partial pivoting of the square
## recorded matrix A, as LAPACK's general solver performs it (dgetrf2 with
## dgetrs): in column k the pivot is the first entry of largest magnitude
## on or below the diagonal, the rows are swapped, the multipliers are the
## column times the reciprocal of the pivot (or divided by it when the
## reciprocal would overflow), and the trailing block loses the outer product
## of multipliers and pivot row.  B (n rows, may be empty) receives the same
## interchanges and is solved in place: forward with the unit lower factor,
## then backward with the upper one, column by column as dtrsm does.
##
## The choices of each column are recorded as guards (__pivot_guards__), so
## the graph is reused at every point where the same rows are chosen and the
## same pivots are zero or below realmin; the matrix analysis, which keeps no
## graph, marks the run data-dependent instead.
##
## LU holds the factors (L below the diagonal), swaps the number of
## interchanges, and info the first column with a zero pivot (0 when none;
## then B is left unsolved).
function [LU, B, swaps, info] = __gepp__ (A, B)
  n = rows (real (A.a));
  guarded = ! A.rc;
  if (! guarded)
    __mark__ (A);
  endif
  consts = struct ("zero", [], "tiny", []);
  swaps = 0;
  info = 0;
  for k = 1:n
    if (guarded)
      [p, pivot, tiny, consts] = __pivot_guards__ (A, k, consts);
    else
      [~, p] = max (abs (real (A.a)(k:n, k)));
      p += k - 1;
      pivot = real (A.a)(p, k);
      tiny = ! (abs (pivot) >= realmin);
    endif
    if (p != k)
      order = 1:n;
      order([k p]) = [p k];
      A = __at__ (A, order, ":");
      if (! isempty (B))
        B = __at__ (B, order, ":");
      endif
      swaps += 1;
    endif
    if (pivot == 0)
      if (info == 0)
        info = k;
      endif
      continue;
    endif
    if (k < n)
      below = k+1:n;
      if (! tiny)
        L = __at__ (A, below, k) .* (1 ./ __at__ (A, k, k));
      else
        L = __at__ (A, below, k) ./ __at__ (A, k, k);
      endif
      A = __put__ (A, L, below, k);
      A = __put__ (A, __at__ (A, below, below) - L * __at__ (A, k, below), below, below);
    endif
  endfor
  LU = A;
  if (info != 0 || isempty (B))
    return;
  endif
  for k = 1:n-1
    below = k+1:n;
    B = __put__ (B, __at__ (B, below, ":") - __at__ (LU, below, k) * __at__ (B, k, ":"), below, ":");
  endfor
  for k = n:-1:1
    B = __put__ (B, __at__ (B, k, ":") ./ __at__ (LU, k, k), k, ":");
    if (k > 1)
      above = 1:k-1;
      B = __put__ (B, __at__ (B, above, ":") - __at__ (LU, above, k) * __at__ (B, k, ":"), above, ":");
    endif
  endfor
endfunction
