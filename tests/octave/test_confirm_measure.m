% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of the measure that confirm recomputes in multiple
## precision: closed forms of small algorithms at extreme data, the
## module's number beside it, the exact-data variant, and the cases where
## no number exists.

%!test
%! ## y = (x + 1) - 1 at the computed values v = fl(x + 1), y = fl(v - 1):
%! ## rounding sensitivities [v, y], data derivative 1, so
%! ## WKL = hypot (v, y) / hypot (x, y), ERE = (|v| + |y|) / |x| and the
%! ## componentwise condition number |x / y|.
%! forms = {"WKL", @(x, v, y) hypot (v, y) / hypot (x, y);
%!          "JWE", @(x, v, y) hypot (v, y) / abs (x);
%!          "ERE", @(x, v, y) (abs (v) + abs (y)) / abs (x);
%!          6,     @(x, v, y) abs (x / y)};
%! for x = [0.3 1e-8 3e-17 -1e-300 1e15]
%!   v = x + 1;
%!   y = v - 1;
%!   for k = 1:rows (forms)
%!     d = Dravik ("alg_plus_one_minus_one", "measure", forms{k, 1});
%!     [r, m] = dravik_confirm (d, x);
%!     want = forms{k, 2} (x, v, y);
%!     if (y == 0 && isequal (forms{k, 1}, 6))
%!       ## The relative condition number divides by the output.
%!       assert (isnan (m.recomputed));
%!       continue;
%!     endif
%!     assert (abs (m.recomputed - want) <= 4 * eps * want,
%!             "x = %g, measure %s: %.17g against %.17g", x, num2str (forms{k, 1}), m.recomputed, want);
%!     assert (m.difference <= 1e-13, "x = %g: module %.17g", x, m.module);
%!     assert (r.value, y);
%!   endfor
%! endfor

%!test
%! ## An elementary function carries its rounding multiple: exp(x) - 1 has
%! ## sensitivities [3 e^x, y] (exp within 3 u), data derivative e^x, so
%! ## WKL = hypot (3 e^x, y) / hypot (e^x x, y).
%! d = Dravik ("ex_expm1_naive", "measure", "WKL");
%! for x = [1e-10 1e-15 -20 5]
%!   [r, m] = dravik_confirm (d, x);
%!   e = exp (x);
%!   y = r.value;
%!   want = hypot (3 * e, y) / hypot (e * x, y);
%!   assert (abs (m.recomputed - want) <= 8 * eps * want, "x = %g: %.17g against %.17g", x, m.recomputed, want);
%!   assert (m.difference <= 1e-12);
%! endfor

%!test
%! ## Small pivots: the recomputed number stays at the definition where the
%! ## module's plain double derivatives lose it, and the printed line says
%! ## how far the module is from it.
%! d = Dravik ("ge2_nopivot", "measure", "WKL", "precision", "double");
%! x = [1e-12 4 3 -3 3 -3];
%! [~, m] = dravik_confirm (d, x);
%! d.precision = "double-double";
%! [~, accurate] = dravik_confirm (d, x);
%! assert (m.recomputed, accurate.recomputed);
%! assert (accurate.difference < 1e-8);
%! assert (m.difference > 1e-3);
%! out = evalc ("d.confirm (x)");
%! line = regexp (out, "recomputed in high precision at the computed values: (\\S+), module (\\S+), relative difference (\\S+)", "tokens", "once");
%! assert (numel (line), 3);
%! assert (str2double (line{1}), accurate.recomputed, 1e-9 * accurate.recomputed);
%! assert (str2double (line{3}), accurate.difference, 0.06 * accurate.difference);
%! ## At the exact data the definition is that of the replay's values.
%! d.precision = "exact";
%! [~, e] = dravik_confirm (d, x);
%! assert (e.at, "exact data");
%! assert (e.recomputed, e.exact);
%! assert (e.difference < 1e-6);

%!test
%! ## Where no number exists: the square root of 0; a raw context handle
%! ## gets the same struct.
%! d = Dravik (@(h) dravik_output (sqrt (dravik_input (h, 1) - 1)), "measure", "WKL");
%! [~, m] = dravik_confirm (d, 1);
%! assert (isnan (m.recomputed) && isnan (m.module));
%! assert (! isempty (strfind (m.message, "infinite derivative")));
%! out = evalc ("d.confirm (1)");
%! assert (! isempty (strfind (out, "recomputed in high precision: no number")));
%! h = dravik ();
%! dravik (h, 1000, "ge2_pivot");
%! dravik (h, 1001, 4, 3);
%! [r, m] = dravik_confirm (h, [0.5 4 3 -3 3 -3]);
%! assert (m.measure, 3);
%! assert (m.difference < 1e-13);
%! assert (dravik (h, 1002, 4), 3);
%! dravik (h, 1006);

%!test
%! ## The graph-driven matrix kind has the same definition; its Gram
%! ## matrices in double keep about 1e-6 of it at b = 1e3 (1e-3 is what
%! ## that kind promises), and all of it at an ordinary point.
%! d = Dravik ("ex_quad_naive", "graph-matrix", "measure", "WKE");
%! [~, m] = dravik_confirm (d, [1e3 1]);
%! assert (m.difference < 1e-3, "%.17g against %.17g", m.module, m.recomputed);
%! [~, m] = dravik_confirm (d, [-3 2]);
%! assert (m.difference < 1e-12, "%.17g against %.17g", m.module, m.recomputed);

%!test
%! ## A compared pair: the comparison number recomputed from both replays
%! ## agrees with the module's, for every comparison code, at the one-pass
%! ## against the two-pass variance (one output: the ratio of the norms of
%! ## the rounding sensitivities) and at elimination without against with
%! ## pivoting (two outputs: the generalized singular value).
%! cases = {"alg_variance_onepass/alg_variance_twopass", 1e8 + (1:4);
%!          "ge2_nopivot/ge2_pivot", [1e-6 4 3 -3 3 -3]};
%! for c = 1:rows (cases)
%!   for code = {"JW1/2", "JW2/1", "ER1/2", "ER2/1"}
%!     p = Dravik (cases{c, 1}, "measure", code{1});
%!     [~, m] = dravik_confirm (p, cases{c, 2});
%!     assert (m.difference < 1e-13, "%s %s: %.17g against %.17g", cases{c, 1}, code{1}, m.module, m.recomputed);
%!   endfor
%! endfor
%! ## The two orders are reciprocal.
%! p = Dravik ("ge2_nopivot/ge2_pivot", "measure", "ER1/2");
%! [~, m12] = dravik_confirm (p, [1e-6 4 3 -3 3 -3]);
%! p.measure = "ER2/1";
%! [~, m21] = dravik_confirm (p, [1e-6 4 3 -3 3 -3]);
%! assert (m12.recomputed * m21.recomputed, 1, 4 * eps);

%!test
%! ## The matrix kinds define "EXP" and the ratio measures by largest
%! ## eigenvalues; confirm recomputes their definition, not the classic
%! ## kind's worst-case sums. y = (x + 1) - 1 at v = fl(x + 1): rounding
%! ## sensitivities [v, y], data derivative 1, so ERE = hypot (v, y) / |x|,
%! ## ERL the same, and EXP (unscaled data) hypot (v, y).
%! forms = {"ERE", @(x, v, y) hypot (v, y) / abs (x);
%!          "ERL", @(x, v, y) hypot (v, y) / abs (x);
%!          "EXP", @(x, v, y) hypot (v, y)};
%! for x = [0.3 1e-8 -1e-300 1e15]
%!   v = x + 1;
%!   y = v - 1;
%!   for k = 1:rows (forms)
%!     d = Dravik ("alg_plus_one_minus_one", "graph-matrix", "measure", forms{k, 1});
%!     [~, m] = dravik_confirm (d, x);
%!     want = forms{k, 2} (x, v, y);
%!     assert (abs (m.recomputed - want) <= 4 * eps * want,
%!             "x = %g, measure %s: %.17g against %.17g", x, num2str (forms{k, 1}), m.recomputed, want);
%!     assert (m.difference <= 1e-13, "x = %g, measure %s: module %.17g", x, num2str (forms{k, 1}), m.module);
%!   endfor
%! endfor
%! ## The elimination at a small pivot.
%! for code = {"ERE", "ERL", "EXP"}
%!   d = Dravik ("ex_ge_nopivot", "graph-matrix", "measure", code{1});
%!   [~, m] = dravik_confirm (d, [1e-9 3 4 -3 3 -3]);
%!   assert (m.difference < 1e-12, "%s: module %.17g, recomputed %.17g", code{1}, m.module, m.recomputed);
%! endfor

%!test
%! ## A compared pair in the graph-driven matrix kind: its graph is exported
%! ## with the outputs as operation numbers, as the classic kind's, and its
%! ## ratio measures are the ratio of the spectral norms, which differs
%! ## from that of the Frobenius norms (the classic kind's) here:
%! ## R1 = diag (x1 + x2, x1 - x2), R2 = [3 y1, 3 y1, 0; 0, 0, y2].
%! g = {};
%! for kind = {"classic", "graph-matrix"}
%!   p = Dravik ({"alg_sum_and_difference", "alg_sum_tripled_and_difference"}, kind{1});
%!   p.evaluate ([3 0.5]);
%!   g{end+1} = p.graph ();
%! endfor
%! assert (isequal (g{1}, g{2}));
%! p = Dravik ({"alg_sum_and_difference", "alg_sum_tripled_and_difference"}, "graph-matrix", "measure", "ER1/2");
%! x = [3 0.5];
%! R1 = diag ([3.5 2.5]);
%! R2 = [10.5 10.5 0; 0 0 2.5];
%! [~, m] = dravik_confirm (p, x);
%! assert (abs (m.recomputed - norm (R1) / norm (R2)) <= 4 * eps, "%.17g", m.recomputed);
%! assert (m.difference <= 1e-13, "module %.17g", m.module);
%! p.measure = "ER2/1";
%! [~, m] = dravik_confirm (p, x);
%! assert (abs (m.recomputed - norm (R2) / norm (R1)) <= 4 * eps * m.recomputed, "%.17g", m.recomputed);
%! assert (m.difference <= 1e-13, "module %.17g", m.module);
