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
