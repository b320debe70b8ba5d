% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of the value class's array operations: each records, in
## a fixed number of host calls, exactly what loops over recorded scalars
## record, so graphs and numbers agree bit for bit in every analysis kind.

%!test
%! ## The table of shapes and broadcasts: scalar with array, row and column
%! ## with matrix, empty arrays, 1x1 against 1x2, matrix product, reductions
%! ## along both dimensions, dot and norm, square roots and negations, an
%! ## elimination with rank-one updates of the trailing block, absolute
%! ## values, and singleton dimensions expanded (a column with a row, arrays
%! ## of three dimensions).
%! x = 1 + mod ((1:12) * 0.37, 1.3);
%! kinds = {"classic", "matrix", "graph-matrix"};
%! for c = 1:13
%!   for k = 1:3
%!     a = Dravik ("tb_arr_case", kinds{k}, "measure", "WKL", "params", [c 1]);
%!     s = Dravik ("tb_arr_case", kinds{k}, "measure", "WKL", "params", [c 0]);
%!     for p = 1:2
%!       xp = x + 0.01 * p;
%!       va = a.evaluate (xp);
%!       vs = s.evaluate (xp);
%!       assert (isfinite (va) && va > 0, sprintf ("case %d, %s", c, kinds{k}));
%!       ## Bit for bit: the same operations in the same order.
%!       assert (va == vs, sprintf ("case %d, %s: %.17g vs %.17g", c, kinds{k}, va, vs));
%!       assert (a.outputs (), s.outputs ());
%!     endfor
%!     if (k != 2)
%!       assert (isequal (a.graph (), s.graph ()), sprintf ("case %d, %s", c, kinds{k}));
%!     endif
%!   endfor
%! endfor

%!test
%! ## In matrix mode an array gives back its store columns when it dies:
%! ## 300 iterations of array updates use the columns of a few 4x4 arrays
%! ## (the graph keeps 28 operations of each iteration), and the numbers agree
%! ## with the graph replayed into the matrices.
%! x = 1 + mod ((1:16) * 0.37, 1.3);
%! m = Dravik ("tb_long_array_loop", "matrix", "measure", "WKL");
%! c = Dravik ("tb_long_array_loop", "graph-matrix", "measure", "WKL");
%! vm = m.evaluate (x);
%! vc = c.evaluate (x);
%! assert (vm, vc, 1e-10 * vc);
%! cols = m.columns ();
%! assert (cols <= 60, sprintf ("store used %d columns", cols));
%! assert (c.operations () >= 300 * 28);

%!test
%! ## The host-driven pass over the array form gives, bit for bit, the number
%! ## command 1003 gives for the scalar form; the high-precision replay of
%! ## both graphs agrees as well.
%! x = 1 + mod ((1:9) * 0.37, 1.3);
%! h = dravik ();
%! dravik (h, 1000, "tb_arr_block_s");
%! dravik (h, 1001, 4, 4);
%! expected = dravik (h, 1003, x);
%! gs = dravik (h, 1002, 16);
%! g = dravik ();
%! dravik (g, 1000, "tb_arr_block_a");
%! dravik (g, 1001, 4, 4);
%! assert (dravik (g, 1010, x), 1);
%! tb_arr_block_a (g);
%! assert (dravik (g, 15), 1);
%! assert (dravik (g, 1011) == expected);
%! ga = dravik (g, 1002, 16);
%! assert (ga, gs);
%! ra = dravik_truth (ga, x);
%! rs = dravik_truth (gs, x);
%! assert (ra, rs);
%! dravik (h, 1006);
%! dravik (g, 1006);

%!test
%! ## abs of an array records one operation per element in column order:
%! ## replayed at points where the signs differ, every kind gives back the
%! ## absolute values of the new point, in the input's shape.
%! kinds = {"classic", "matrix", "graph-matrix"};
%! for k = 1:3
%!   d = Dravik (@(h) dravik_output (abs (reshape (dravik_input (h, 6), 2, 3)) * 2),
%!               kinds{k}, "measure", 0);
%!   for x = {[1 -2 3 -4 5 -6], [-0.5 7 -8 0 -9 10], [-1 -2 -3 -4 -5 -6]}
%!     assert (isequal (d.evaluate (x{1}), 2 * abs (x{1}(:))), kinds{k});
%!   endfor
%! endfor
