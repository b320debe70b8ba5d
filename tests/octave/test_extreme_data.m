% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of the number at extreme data in every kind: the
## module's number against the definition that confirm recomputes in
## multiple precision at the same computed values.

%!test
%! ## log (exp (x1) + exp (x2)) where the exponentials are subnormal: the
%! ## partial 1/s of the logarithm overflows in double (s = 5.7e-322), and
%! ## the matrix kinds' factors failed ("TRIDIAGON failure!") where the
%! ## number exists; they form it from s scaled to order 1.
%! for x = {[-740 -741], [-745 -745.1]}
%!   for code = {"WKL", "WKE", "JWE", "JWL", 6, 7}
%!     ref = Dravik ("ex_lse_naive", "graph-matrix", "measure", code{1});
%!     [~, m] = dravik_confirm (ref, x{1});
%!     assert (isfinite (m.recomputed));
%!     for kind = {"matrix", "graph-matrix"}
%!       d = Dravik ("ex_lse_naive", kind{1}, "measure", code{1});
%!       v = d.evaluate (x{1});
%!       assert (abs (v - m.recomputed) <= 64 * eps * m.recomputed,
%!               "%s at %s, %s: %.17g against %.17g", kind{1}, mat2str (x{1}),
%!               num2str (code{1}), v, m.recomputed);
%!       assert (d.accuracy () < 1e-12);
%!     endfor
%!   endfor
%! endfor

%!test
%! ## atan (x) at x = -1e300: its partial 1 / (1 + x^2) = 1e-600 underflows
%! ## in double, and the graph-driven matrix kind gave the componentwise
%! ## condition number 0 without a warning; it is |x| / ((1 + x^2) |atan (x)|)
%! ## = 2 / (pi |x|) there (found by the evaluation fuzzer).
%! for x = [-1e300 3e200 -2e160]
%!   want = 2 / (pi * abs (x));
%!   for kind = {"matrix", "graph-matrix"}
%!     d = Dravik (@(h) dravik_output (atan (dravik_input (h, 1))), kind{1}, "measure", 6);
%!     v = d.evaluate (x);
%!     assert (abs (v - want) <= 8 * eps * want, "%s at %g: %.17g against %.17g", kind{1}, x, v, want);
%!   endfor
%!   [~, m] = dravik_confirm (d, x);
%!   assert (abs (m.recomputed - want) <= 8 * eps * want);
%! endfor

%!test
%! ## The recomputation itself against closed forms of the condition
%! ## numbers. x = A \ b (2x2, partial pivoting): dx/dA(k,l) = -inv(A)(:,k)
%! ## x(l), dx/db(k) = inv(A)(:,k); code 6 is the largest singular value of
%! ## J(i,j) = dx_i/dd_j d_j / x_i, code 7 that of dx/dd times max|d| /
%! ## max|x|. The roots r of x^2 + b x + c (stable formula): dr/db =
%! ## -r / (2r + b), dr/dc = -1 / (2r + b).
%! cases = {"ex_ge_pivot", [2 1 1 3 3 5]; "ex_ge_pivot", [1e-9 3 4 -3 3 -3];
%!          "ex_ge_pivot", 1e-150 * [1e-9 3 4 -3 3 -3]; "ex_ge_pivot", 1e150 * [2 1 1 3 3 5];
%!          "ex_quad_stable", [-3 2]; "ex_quad_stable", [1e7 1]; "ex_quad_stable", [-1e9 3];
%!          "ex_quad_stable", [3e-150 2e-300]};
%! for c = 1:rows (cases)
%!   x = cases{c, 2};
%!   if (strcmp (cases{c, 1}, "ex_ge_pivot"))
%!     A = reshape (x(1:4), 2, 2);
%!     y = A \ x(5:6)';
%!     Ai = inv (A);
%!     G = [-Ai(:, 1) * y(1), -Ai(:, 2) * y(1), -Ai(:, 1) * y(2), -Ai(:, 2) * y(2), Ai];
%!   else
%!     b = x(1);
%!     q = -(b + sign (b) * sqrt (b * b - 4 * x(2))) / 2;
%!     y = [q; x(2) / q];
%!     G = [-y ./ (2 * y + b), -1 ./ (2 * y + b)];
%!   endif
%!   want6 = norm (G .* x ./ y);
%!   want7 = norm (G) * max (abs (x)) / max (abs (y));
%!   for k = [6 7; want6 want7]
%!     d = Dravik (cases{c, 1}, "graph-matrix", "measure", k(1));
%!     [~, m] = dravik_confirm (d, x);
%!     assert (abs (m.recomputed - k(2)) <= 64 * eps * k(2),
%!             "%s at %s, code %d: %.17g against %.17g", cases{c, 1}, mat2str (x), k(1), m.recomputed, k(2));
%!     assert (m.difference <= 64 * eps, "%s at %s, code %d: module %.17g", cases{c, 1}, mat2str (x), k(1), m.module);
%!   endfor
%! endfor

%!test
%! ## A comparison's generalized problem divides by the reference's Gram
%! ## matrix of rounding sensitivities. Those of classical Gram-Schmidt's
%! ## two outputs are nearly parallel at nearly parallel columns: its matrix
%! ## in double failed ("CHOLESKY failure!") at 1e-5 and gave JW2/1 1.3e-6
%! ## for 1.05 at 1e-7 without a warning. The estimate now counts that
%! ## matrix's condition and the number comes from the factors.
%! for e = [1e-3 1e-5 1e-7]
%!   x = [1 e 0 1 0 e 2 e 3*e];
%!   for code = {"JW1/2", "JW2/1"}
%!     ref = Dravik ("ex_cgs/ex_mgs", "graph-matrix", "measure", code{1});
%!     [~, m] = dravik_confirm (ref, x);
%!     for kind = {"matrix", "graph-matrix"}
%!       d = Dravik ("ex_cgs/ex_mgs", kind{1}, "measure", code{1});
%!       v = d.evaluate (x);
%!       assert (abs (v - m.recomputed) <= 1e-9 * m.recomputed,
%!               "%s at %g, %s: %.17g against %.17g", kind{1}, e, code{1}, v, m.recomputed);
%!       assert (d.accuracy () >= abs (v - m.recomputed) / m.recomputed);
%!     endfor
%!   endfor
%! endfor

%!test
%! ## The classic comparison at roots of very different size: the stable
%! ## algorithm's rounding sensitivities of the roots 1e9 and 1e-9 made its
%! ## factor look singular ("DIAGON failure!") where JW1/2 is 1.5e18; the
%! ## outputs are now equilibrated by powers of two first.
%! for b = [1e8 1e9 1e10]
%!   for code = {"JW1/2", "JW2/1"}
%!     d = Dravik ("ex_quad_naive/ex_quad_stable", "measure", code{1});
%!     [~, m] = dravik_confirm (d, [b 1]);
%!     assert (isfinite (m.recomputed));
%!     assert (m.difference <= 1e-12, "b = %g, %s: module %.17g against %.17g (%s)",
%!             b, code{1}, m.module, m.recomputed, m.message);
%!   endfor
%! endfor

%!test
%! ## The survey: example algorithms and vectorised code at ordinary and
%! ## extreme data, every kind and measure, against the definition
%! ## recomputed in multiple precision (extreme_verdict). "agree": the
%! ## number within 1e-6 (classic) or 1e-3 (matrix kinds) in every kind;
%! ## "honest": agreement, or a warning with an estimate above that, or no
%! ## number where the definition has none. Never a wrong number without a
%! ## warning, never a failure where the definition is finite.
%! H = hilb (3);
%! cases = {
%!   "ex_ge_nopivot",        [2 1 1 3 3 5],                     "agree";
%!   "ex_ge_nopivot",        [1e-9 3 4 -3 3 -3],                "agree";
%!   "ex_ge_nopivot",        1e150 * [1e-6 3 4 -3 3 -3],        "agree";
%!   "ex_ge_nopivot",        [1e-150 3 4 1e150 3 -3],           "honest";
%!   "ex_ge_pivot",          [1e-12 3 4 -3 3 -3],               "agree";
%!   "ex_ge_pivot",          [2 0 0 3 3 5],                     "agree";
%!   "ex_quad_naive",        [1e7 1],                           "agree";
%!   "ex_quad_naive",        [1e9 1],                           "honest";
%!   "ex_quad_stable",       [1e9 1],                           "agree";
%!   "ex_quad_stable",       [-3e-150 2e-300],                  "honest";
%!   "ex_var_onepass",       1e8 + (1:4),                       "agree";
%!   "ex_var_twopass",       [1e-200 1 1e100 3],                "honest";
%!   "ex_cgs",               [1 1e-8 0 1 0 1e-8 2 1e-8 3e-8],   "agree";
%!   "ex_mgs",               [1 1e-8 0 1 0 1e-8 2 1e-8 3e-8],   "agree";
%!   "ex_horner",            [1 -3 3 -1 1.00001],               "agree";
%!   "ex_lse_naive",         [-740 -741],                       "honest";
%!   "ex_log1p_naive",       1e-10,                             "agree";
%!   "ex_cosine_stable",     1e-10,                             "honest";
%!   "ex_cosine_stable",     1e-15,                             "honest";
%!   "ex_hypot_naive",       [3e150 4e150],                     "honest";
%!   "alg_solve3",           [H(:)' 1 1 1],                     "agree";
%!   "alg_solve3",           [1e-10 1 0 1 1 1 0 1 1 1 2 3],     "agree";
%!   "alg_vector_functions", [1e-8 1e-8 -1e-8],                 "agree";
%!   "alg_vector_functions", [1e-150 2e-150 3e-150],            "honest";
%!   "alg_reflected_horner", [1 -3 3 -1 1.001],                 "agree";
%!   "alg_reflected_horner", [1 -3 3 -1 5],                     "agree";
%!   "ex_ge_nopivot/ex_ge_pivot",     [1e-12 3 4 -3 3 -3],      "agree";
%!   "ex_quad_naive/ex_quad_stable",  [1e9 1],                  "agree";
%!   "ex_var_onepass/ex_var_twopass", 1e-150 * (1:4),           "honest";
%!   "ex_cgs/ex_mgs",        [1 1e-5 0 1 0 1e-5 2 1e-5 3e-5],   "agree";
%!   "ex_lse_naive/ex_lse_shifted",   [-740 -741],              "honest"};
%! honest = {"agree", "warned", "no number"};
%! for c = 1:rows (cases)
%!   measures = {"WKL", "WKE", "JWE", "JWL", "ERE", 6, 7};
%!   if (any (cases{c, 1} == "/"))
%!     measures = {"JW1/2", "JW2/1", "ER1/2", "ER2/1"};
%!   endif
%!   for kind = {"classic", "matrix", "graph-matrix"}
%!     for k = 1:numel (measures)
%!       r = extreme_verdict (cases{c, 1}, cases{c, 2}, kind{1}, measures{k}, "double-double");
%!       if (strcmp (cases{c, 3}, "agree"))
%!         ok = strcmp (r.verdict, "agree") || strcmp (r.verdict, "no number");
%!       else
%!         ok = any (strcmp (r.verdict, honest));
%!       endif
%!       assert (ok, "%s at %s, %s, %s: %s (module %.17g, recomputed %.17g, warning '%s', estimate %g, error '%s')",
%!               cases{c, 1}, mat2str (cases{c, 2}, 5), kind{1}, num2str (measures{k}),
%!               r.verdict, r.module, r.recomputed, r.warning, r.accuracy, r.error);
%!     endfor
%!   endfor
%! endfor

%!test
%! ## A search reads its numbers without the warnings; the point it
%! ## returns says it when its number cannot be trusted (the classic kind
%! ## at data of 1e150, where the search returned Inf silently), and an
%! ## ordinary one stays silent.
%! d = Dravik ("ex_var_onepass");
%! lastwarn ("", "");
%! evalc ("[v, x] = d.maximize (1e150 * (1:4), 'ROS', 'budget', 40);");
%! [~, id] = lastwarn ();
%! assert (id, "dravik:classicInaccurate");
%! assert (d.accuracy (), Inf);
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   d = Dravik ("ex_ge_pivot", kind{1});
%!   lastwarn ("", "");
%!   evalc ("d.maximize ([2 1 1 3 3 5], 'ROS', 'budget', 40);");
%!   [~, id] = lastwarn ();
%!   assert (isempty (id), "%s: %s", kind{1}, id);
%! endfor

%!test
%! ## The classic kind where a derivative cancels through an elementary
%! ## function's partial: the stable cosine 2 sin(x/2)^2 / x^2, whose data
%! ## derivative (cos(x/2) - 1) / x is made of terms of 1/x. The partial
%! ## cos(x/2) in double rounds to 1 from x = 1e-8 on, and JWE came out Inf
%! ## and codes 6/7 0 silently; in double-double the number agrees with its
%! ## definition down to x = 1e-10, its bound (d.accuracy ()) is never below
%! ## the actual difference, and at 1e-15, beyond 106 bits, it warns. Also
%! ## the textbook forms of expm1, log1p and sinh at tiny x, right and
%! ## silent.
%! cases = {"ex_cosine_stable", 1e-5, true; "ex_cosine_stable", 1e-8, true;
%!          "ex_cosine_stable", 1e-10, true; "ex_cosine_stable", 1e-15, false;
%!          "ex_cosine_naive", 1e-5, true; "ex_expm1_naive", 1e-10, true;
%!          "ex_log1p_naive", 1e-10, true; "ex_sinh_naive", 1e-10, true};
%! for c = 1:rows (cases)
%!   for code = {"JWE", "WKL", "ERE", 6, 7}
%!     r = extreme_verdict (cases{c, 1}, cases{c, 2}, "classic", code{1}, "double-double");
%!     where = sprintf ("%s at %s, %s", cases{c, 1}, mat2str (cases{c, 2}), num2str (code{1}));
%!     assert (r.accuracy >= r.difference || r.difference < 1e-15, "%s: bound %g below difference %g", where, r.accuracy, r.difference);
%!     if (cases{c, 3})
%!       assert (strcmp (r.verdict, "agree") && isempty (r.warning), "%s: %s, warning '%s' (difference %g, bound %g)",
%!               where, r.verdict, r.warning, r.difference, r.accuracy);
%!     else
%!       assert (strcmp (r.verdict, "agree") || strcmp (r.verdict, "warned"), "%s: %s", where, r.verdict);
%!     endif
%!   endfor
%! endfor

%!test
%! ## At the exact data (precision "exact") the values come in double-double
%! ## from the data; classical Gram-Schmidt at nearly parallel columns
%! ## loses more than that carries, and its code 6 came out 3.86e16 against
%! ## the exact data's 9.85e15 without a warning. The bound now follows the
%! ## values' own errors into the partials and warns; modified Gram-Schmidt
%! ## (the same function of the data) stays within 1e-6 and silent, as does
%! ## the elimination at a small pivot.
%! x = [1 1e-8 0 1 0 1e-8 2 1e-8 3e-8];
%! cases = {"ex_cgs", x, false; "ex_mgs", x, true;
%!          "ex_ge_nopivot", [1e-9 3 4 -3 3 -3], true};
%! for c = 1:rows (cases)
%!   for code = {6, 7, "JWE", "WKL"}
%!     r = extreme_verdict (cases{c, 1}, cases{c, 2}, "classic", code{1}, "exact");
%!     where = sprintf ("%s, %s", cases{c, 1}, num2str (code{1}));
%!     assert (r.accuracy >= r.difference || r.difference < 1e-15, "%s: bound %g below difference %g", where, r.accuracy, r.difference);
%!     if (cases{c, 3})
%!       assert (strcmp (r.verdict, "agree") && isempty (r.warning), "%s: %s '%s' (difference %g, bound %g)", where, r.verdict, r.warning, r.difference, r.accuracy);
%!     else
%!       assert (strcmp (r.warning, "dravik:classicInaccurate"), "%s: no warning (difference %g, bound %g)", where, r.difference, r.accuracy);
%!       assert (any (strcmp (r.verdict, {"agree", "warned"})), "%s: %s", where, r.verdict);
%!     endif
%!   endfor
%! endfor
