% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of how constants are recorded: a constant of the same
## bits as an earlier one of the run is that one (+0 and -0 are two),
## however many distinct constants came before.

%!test
%! ## A constant 400 x 400 matrix times the input vector: 120,000 distinct
%! ## values and 102 repeated ones, +0 and -0 among them. The constants are
%! ## the matrix's values of distinct bits in the order they first appear
%! ## (column-major), and the graph replayed in plain
%! ## Octave gives, bit for bit, the same sums formed in the same order
%! ## (entry i in order of k, then the entries in order): every operand
%! ## names the constant it was recorded with.
%! A = tb_const_matrix ();
%! [~, first] = unique (typecast (A(:), "uint64"), "first");
%! expected = A(sort (first));
%! assert (any (expected == 0 & signbit (expected)));
%! assert (any (expected == 0 & ! signbit (expected)));
%! x = 1 + (1:400)' / 400;
%! s = A(:, 1) * x(1);
%! for k = 2:400
%!   s = s + A(:, k) * x(k);
%! endfor
%! total = s(1);
%! for i = 2:400
%!   total = total + s(i);
%! endfor
%! ## (The classic kind: the matrix kinds would need a store of 317,688 columns.)
%! for kind = {"classic"}
%!   d = Dravik ("tb_const_product", kind{1}, "measure", 0);
%!   d.evaluate (x');
%!   g = d.graph ();
%!   assert (numel (expected), 120102);
%!   assert (isequal (g(1).constant, expected), kind{1});
%!   assert (isequal (signbit (g(1).constant), signbit (expected)), kind{1});
%!   assert (d.constants (), numel (expected));
%!   replayed = ref_graph_eval (g(1), x);
%!   assert (replayed == total, "%s: %.17g vs %.17g", kind{1}, replayed, total);
%!   ## A second evaluation at another point records nothing new and agrees.
%!   d.evaluate (x' + 1);
%!   assert (isequal (d.graph (), g), kind{1});
%! endfor
