% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The common functions of the value class: each against plain Octave on the
## same doubles (values), and against the same arithmetic recorded by hand
## with scalar indexing (the graph of query 16).

%!function y = plain_or_recorded (f, x)
%!  ## A final scale makes every output the result of an operation.
%!  y = (f (x) + 2) .* 3;
%!endfunction

%!function [got, want] = both (f, x)
%!  d = Dravik (@(h) dravik_output (plain_or_recorded (f, dravik_input (h, numel (x)))), "measure", 0);
%!  got = d.evaluate (x);
%!  want = plain_or_recorded (f, x)(:);
%!endfunction

%!test
%! ## Values: function, data point, tolerance in units of eps times the
%! ## largest output (the solves also by the condition number).
%! M = @(x) reshape (x, 3, 3);
%! A = [4 -2 1 3 6 -4 2 1 8];
%! c = cond (M (A));
%! cases = {
%!   @(x) M(x(1:9)) \ x(10:12)(:),          [A 1 2 3],      16 * c;
%!   @(x) M(x(1:9)) \ M(x(10:18)),          [A, 1:9],       16 * c;
%!   @(x) x(10:12) / M(x(1:9)),              [A 1 2 3],      16 * c;
%!   @(x) inv(M(x)),                        A,              16 * c;
%!   @(x) det(M(x)),                        A,              16;
%!   @(x) det(M(x)),                        [0 1 0 1 0 0 0 0 1], 4;
%!   @(x) M(x) ^ 3,                          A / 8,          32;
%!   @(x) M(x) ^ -1,                         A,              16 * c;
%!   @(x) cumsum(x),                         [1 -2 3.5 4],   4;
%!   @(x) cumsum(reshape(x, 2, 2), 2),      [1 -2 3.5 4],   4;
%!   @(x) cumprod(x),                        [1 -2 3.5 4],   4;
%!   @(x) cumprod(reshape(x, 2, 2), 1),     [1 -2 3.5 4],   4;
%!   @(x) diag(x),                           [1 -2 3.5],     0;
%!   @(x) diag(M(x), -1),                   A,              0;
%!   @(x) triu(M(x), 1),                    A,              0;
%!   @(x) tril(M(x), -1),                   A,              0;
%!   @(x) trace(M(x)),                      A,              4;
%!   @(x) kron(reshape(x(1:4), 2, 2), x(5:7)), [1:4, 5 -6 7], 2;
%!   @(x) sort(x),                           [3 -1 2 NaN 0], 0;
%!   @(x) sort(M(x), 2, "descend"),         A,              0;
%!   @(x) var(x),                            [1 2 4 8 16],   8;
%!   @(x) var(M(x), 1, 2),                  A,              8;
%!   @(x) std(x),                            [1 2 4 8 16],   8;
%!   @(x) std(M(x), 0, 1),                  A,              8;
%!   @(x) norm(x, 1),                        [3 -4 1],       4;
%!   @(x) norm(x, Inf),                      [3 -4 1],       0;
%!   @(x) norm(M(x), "fro"),                A,              8;
%!   @(x) x .* round(x),                     [2.5 -2.5 1.2], 2;
%!   @(x) x .* floor(x),                     [2.5 -2.5 1.2], 2;
%!   @(x) x .* ceil(x),                      [2.5 -2.5 1.2], 2;
%!   @(x) x .* fix(x),                       [2.5 -2.5 1.2], 2;
%!   @(x) x .* sign(x),                      [2.5 -2.5 0],   2;
%!   @(x) mod(x, 3),                         [7.5 -7.5 3 0], 4;
%!   @(x) rem(x, -3),                        [7.5 -7.5 3 0], 4;
%!   @(x) x(1) + sum(x(2:1)),                [1 2],          0;
%!   @(x) x(1) + sum(reshape(x(2:1), 0, 3)), [1 2],         0};
%! for i = 1:rows (cases)
%!   [got, want] = both (cases{i, 1}, cases{i, 2});
%!   where = sprintf ("case %d: %s", i, func2str (cases{i, 1}));
%!   assert (isequal (size (got), size (want)), where);
%!   tol = cases{i, 3} * eps * max (abs (want(isfinite (want))));
%!   assert (isequaln (got, want) || all (abs (got - want) <= tol | (isnan (got) & isnan (want))), where);
%! endfor

%!function B = hand_gepp_solve (A, b)
%!  ## The elimination with partial pivoting, written out element by element
%!  ## in the order the value class records it (all multipliers of a column,
%!  ## then the products of the trailing block row by row, as the matrix
%!  ## product records them, then the differences column by column; the
%!  ## triangular solves likewise). The pivot search records the magnitudes
%!  ## of the column and compares the pivot with 0 and its magnitude with
%!  ## realmin (the constants the comparisons lift).
%!  n = 3;
%!  for k = 1:n
%!    if (k < n)
%!      c = abs (A(k:n, k));
%!      [~, p] = max (c);
%!    else
%!      p = 1;
%!    endif
%!    p += k - 1;
%!    A([k p], :) = A([p k], :);
%!    b([k p]) = b([p k]);
%!    A(k, k) == 0;
%!    if (k < n)
%!      c(p - k + 1) >= realmin;
%!      r = 1 / A(k, k);
%!      for i = k+1:n
%!        A(i, k) = A(i, k) * r;
%!      endfor
%!      P = A(k+1:n, k+1:n);
%!      for i = k+1:n
%!        for j = k+1:n
%!          P(i-k, j-k) = A(i, k) * A(k, j);
%!        endfor
%!      endfor
%!      for j = k+1:n
%!        for i = k+1:n
%!          A(i, j) = A(i, j) - P(i-k, j-k);
%!        endfor
%!      endfor
%!    endif
%!  endfor
%!  for k = 1:n-1
%!    P = b(k+1:n);
%!    for i = k+1:n
%!      P(i-k) = A(i, k) * b(k);
%!    endfor
%!    for i = k+1:n
%!      b(i) = b(i) - P(i-k);
%!    endfor
%!  endfor
%!  for k = n:-1:1
%!    b(k) = b(k) / A(k, k);
%!    P = b(1:k-1);
%!    for i = 1:k-1
%!      P(i) = A(i, k) * b(k);
%!    endfor
%!    for i = 1:k-1
%!      b(i) = b(i) - P(i);
%!    endfor
%!  endfor
%!  B = b;
%!endfunction

%!function s = hand_running (x, op)
%!  ## Running sums or products of three values, each step once.
%!  s2 = op (x(1), x(2));
%!  s3 = op (s2, x(3));
%!  s = [x(1), s2, s3];
%!endfunction

%!function s = hand_sum3 (a)
%!  s = (a(1) + a(2)) + a(3);
%!endfunction

%!function P = hand_square2 (x)
%!  ## [x1 x3; x2 x4] ^ 2 as the matrix product records it: each element
%!  ## the products of its row and column, summed first to last.
%!  P = [x(1) * x(1) + x(3) * x(2), x(1) * x(3) + x(3) * x(4);
%!       x(2) * x(1) + x(4) * x(2), x(2) * x(3) + x(4) * x(4)];
%!endfunction

%!function v = hand_var (x)
%!  ## The two-pass variance of three values, one operation at a time.
%!  m = ((x(1) + x(2)) + x(3)) / 3;
%!  d1 = x(1) - m;
%!  d2 = x(2) - m;
%!  d3 = x(3) - m;
%!  p1 = d1 .* d1;
%!  p2 = d2 .* d2;
%!  p3 = d3 .* d3;
%!  v = ((p1 + p2) + p3) / 2;
%!endfunction

%!function d = hand_det (x)
%!  ## det ([x1 x3; x2 x4]) with |x2| > |x1|: the rows are swapped (after
%!  ## the magnitudes of the first column and the comparisons of the pivot
%!  ## with 0 and realmin).
%!  c = abs ([x(1); x(2)]);
%!  c(2) > c(1);
%!  x(2) == 0;
%!  c(2) >= realmin;
%!  r = 1 / x(2);
%!  l = x(1) * r;
%!  p = l * x(4);
%!  u = x(3) - p;
%!  d = -(x(2) * u);
%!endfunction

%!function y = hand_mod (x)
%!  ## mod by a plain 3 records x - k * 3 with k from the values (k * 3 a
%!  ## constant), then the quotient, which only the guards on its whole part
%!  ## read (they keep it in the graph: comparisons strictly between the
%!  ## whole parts and the next ones).
%!  k = floor (double (x) ./ 3);
%!  r = x - k * 3;
%!  q = x ./ 3;
%!  q > k;
%!  q < k + 1;
%!  y = r * 2;
%!endfunction

%!function g = graph_of (f, x)
%!  d = Dravik (@(h) dravik_output (f (dravik_input (h, numel (x)))), "measure", 0);
%!  d.evaluate (x);
%!  g = d.graph ();
%!endfunction

%!test
%! ## Graphs: the class's function and the hand-recorded arithmetic record
%! ## the same operations on the same operands in the same order.
%! A = [4 -2 1 3 6 -4 2 1 8];
%! M = @(x) reshape (x(1:9), 3, 3);
%! hand_trace = @(x) (x(1) + x(5)) + x(9);
%! hand_kron = @(x) [x(1) * x(3), x(1) * x(4), x(2) * x(3), x(2) * x(4)];
%! cases = {
%!   @(x) M(x) \ x(10:12)(:), @(x) hand_gepp_solve(M(x), x(10:12)(:)), [A 1 2 3];
%!   @(x) cumsum(x) * 2,       @(x) hand_running(x, @plus) * 2,  [1 -2 3.5];
%!   @(x) cumprod(x) * 2,      @(x) hand_running(x, @times) * 2, [1 -2 3.5];
%!   @(x) trace(M(x)),        hand_trace,   A;
%!   @(x) kron(x(1:2), x(3:4)), hand_kron,   [1 2 3 4];
%!   @(x) var(x(1:3)),         @hand_var,    [1 2 4];
%!   @(x) mod(x, 3) * 2,       @hand_mod,    [7.5 -1];
%!   @(x) det(reshape(x, 2, 2)), @hand_det, [0 1 2 3];
%!   @(x) std(x(1:3)),         @(x) sqrt(hand_var(x)), [1 2 4];
%!   @(x) norm(x, 1),          @(x) hand_sum3(abs(x)), [3 -4 1];
%!   @(x) norm(x, "fro"),      @(x) sqrt(hand_sum3(x .* x)), [3 -4 1];
%!   @(x) reshape(x, 2, 2) ^ 2, @(x) hand_square2(x), [1 2 3 4];
%!   @(x) sort(x) * 2,         @(x) [x(2), x(3), x(1)] * 2, [3 -1 2];
%!   @(x) (triu(reshape(x, 2, 2)) + 2) * 3, @(x) (reshape([x(1), 0, x(3), x(4)], 2, 2) + 2) * 3, [1 2 3 4]};
%! for i = 1:rows (cases)
%!   g = graph_of (cases{i, 1}, cases{i, 3});
%!   r = graph_of (cases{i, 2}, cases{i, 3});
%!   where = sprintf ("case %d: %s", i, func2str (cases{i, 1}));
%!   ## The branches a form takes (guards) are tested on their own; the
%!   ## hand-recorded equivalents take none.
%!   for f = setdiff (fieldnames (r)', {"guard"})
%!     assert (isequal (g.(f{1}), r.(f{1})), [where ", field " f{1}]);
%!   endfor
%! endfor

%!test
%! ## The row interchanges follow the data: the graph of the first point is
%! ## not reused where another row holds the largest entry.
%! f = @(x) reshape (x(1:4), 2, 2) \ x(5:6)(:);
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%! for x = {[1 3 2 4 5 6], [3 1 4 2 5 6], [1e-20 1 1 1 1 2]}
%!   assert (d.evaluate (x{1}), f (x{1}), 8 * eps * norm (f (x{1})));
%! endfor

%!test
%! ## Complex operands are refused in every kind, also by mod and rem, whose
%! ## quotient the matrix kind does not record.
%! cases = {@(x) mod (x(1), 1i), @(x) rem (x(1), 2 + 1i), @(x) mod (1i, x(1)), ...
%!          @(x) x(1) + 1i, @(x) x .* [1 1i], @(x) max (x, 1i)};
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   for i = 1:numel (cases)
%!     d = Dravik (@(h) dravik_output (cases{i} (dravik_input (h, 2))), kind{1}, "measure", 0);
%!     try
%!       d.evaluate ([2.5 3]);
%!       error ("no error");
%!     catch err
%!       assert (err.identifier, "dravik:badOperand", sprintf ("%s, case %d: %s", kind{1}, i, err.message));
%!       assert (! isempty (strfind (err.message, "not complex")), err.message);
%!     end_try_catch
%!   endfor
%! endfor

%!test
%! ## A sparse plain operand is taken as its values: value and number are those
%! ## of the full operand, in every kind.
%! forms = {@(x, c) x * c([1; 1]), @(x, c) dot (x, c([1 2])), @(x, c) mod (x(1), c(2)) * x(2)};
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   for i = 1:numel (forms)
%!     for measure = [0 1]
%!       ds = Dravik (@(h) dravik_output (forms{i} (dravik_input (h, 2), @sparse)), kind{1}, "measure", measure);
%!       df = Dravik (@(h) dravik_output (forms{i} (dravik_input (h, 2), @(v) v)), kind{1}, "measure", measure);
%!       vs = ds.evaluate ([2.5 3]);
%!       vf = df.evaluate ([2.5 3]);
%!       assert (isequal (vs, vf) && ! issparse (vs), "%s, form %d, measure %d: %g against %g", kind{1}, i, measure, vs, vf);
%!     endfor
%!   endfor
%! endfor

%!test
%! ## What the class does not record is refused by name with a way around.
%! M = @(h) reshape (dravik_input (h, 4), 2, 2);
%! cases = {@(h) lu(M(h)), "lu"; @(h) qr(M(h)), "qr"; @(h) chol(M(h)), "chol";
%!          @(h) eig(M(h)), "eig"; @(h) svd(M(h)), "svd"; @(h) median(M(h)), "median";
%!          @(h) norm(M(h)), "norm"; @(h) M(h) ^ 0.5, "A ^ p";
%!          @(h) M(h)(1:2, 1) \ [1; 2], "A \\ b with a 2x1"};
%! for i = 1:rows (cases)
%!   d = Dravik (@(h) dravik_output (cases{i, 1} (h)), "measure", 0);
%!   try
%!     d.evaluate ([4 1 1 3]);
%!     error ("no error for %s", cases{i, 2});
%!   catch err
%!     assert (err.identifier, "dravik:unsupported", cases{i, 2});
%!     assert (! isempty (strfind (err.message, cases{i, 2})), err.message);
%!   end_try_catch
%! endfor

%!test
%! ## A dimension argument: one the array does not have is a singleton, as
%! ## for doubles, however large (nothing is built as long as it); one that
%! ## is no positive whole number is refused by name, before any work.
%! x = [3 1 2 -4];
%! fs = {@(v, d) sum(v, d), @(v, d) prod(v, d), @(v, d) max(v, [], d), ...
%!       @(v, d) min(v, [], d), @(v, d) cumsum(v, d), @(v, d) cumprod(v, d), ...
%!       @(v, d) var(v, 0, d)};
%! for i = 1:numel (fs)
%!   dims = [3, 1e10, 2^53];
%!   if (i == numel (fs))
%!     dims = [];  # var along a singleton is the constant 0: nothing recorded
%!   endif
%!   for dim = dims
%!     [got, want] = both (@(v) fs{i} (v, dim), x);
%!     assert (isequal (got, want), "function %d, dim %g", i, dim);
%!   endfor
%!   for bad = {NaN, 0, -1, 1.5, Inf, [1 2], 1i}
%!     d = Dravik (@(h) dravik_output (fs{i} (dravik_input (h, 4), bad{1})), "measure", 0);
%!     try
%!       d.evaluate (x);
%!       error ("no error for function %d, dim %s", i, disp (bad{1}));
%!     catch err
%!       assert (strcmp (err.identifier, "dravik:badDimension"), "%d: %s", i, err.message);
%!     end_try_catch
%!   endfor
%! endfor
%! for bad = {3, 1e10, NaN}
%!   d = Dravik (@(h) dravik_output (sort (dravik_input (h, 4), bad{1})), "measure", 0);
%!   try
%!     d.evaluate (x);
%!     error ("no error for sort along %g", bad{1});
%!   catch err
%!     assert (strcmp (err.identifier, "dravik:badDimension"), err.message);
%!   end_try_catch
%! endfor
