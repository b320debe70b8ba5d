% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Microseconds per statement of the row-vectorised elimination (and of a
## scalar times a plain 2 and a negation) on an
## n x n array A and an n-vector b, each statement repeated reps times:
## the same statements on recorded values (an algorithm, through h) or on
## doubles (h empty).  Returns one row of times in the order of NAMES.
function [t, names] = bench_statements (A, b, reps)
  names = {"A(i, k)", "A(i, k+1:n)", "s / t", "s * r", "r - q", ...
           "A(i, k+1:n) = r", "b(i) = s", "s - t", "s * t", "2 * s", "-s"};
  n = rows (A);
  i = n;
  k = 2;
  t = zeros (1, numel (names));
  s = A(i, k);
  r = A(i, k+1:n);
  p = A(k, k);
  tic;
  for j = 1:reps
    s = A(i, k);
  endfor
  t(1) = toc;
  tic;
  for j = 1:reps
    r = A(i, k+1:n);
  endfor
  t(2) = toc;
  tic;
  for j = 1:reps
    m = s / p;
  endfor
  t(3) = toc;
  tic;
  for j = 1:reps
    q = m * r;
  endfor
  t(4) = toc;
  tic;
  for j = 1:reps
    w = r - q;
  endfor
  t(5) = toc;
  tic;
  for j = 1:reps
    A(i, k+1:n) = w;
  endfor
  t(6) = toc;
  tic;
  for j = 1:reps
    b(i) = s;
  endfor
  t(7) = toc;
  tic;
  for j = 1:reps
    u = s - p;
  endfor
  t(8) = toc;
  tic;
  for j = 1:reps
    u = s * p;
  endfor
  t(9) = toc;
  tic;
  for j = 1:reps
    u = 2 * s;
  endfor
  t(10) = toc;
  tic;
  for j = 1:reps
    u = -s;
  endfor
  t(11) = toc;
  t = t / reps * 1e6;
endfunction
