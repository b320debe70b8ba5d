% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of how the number is computed: the precision property
## of the classic kind (option 6) and the matrix kinds' accuracy warning and
## estimate (query 23).

%!test
%! ## At the exact data the elimination's number grows like 1/a11 (the
%! ## multiplier a21/a11 carries every rounding error), so two pivots a
%! ## factor 100 apart give numbers a factor 100 apart, to O(a11); at the
%! ## computed values the smallest pivots make the number erratic.
%! d = Dravik ("ex_ge_nopivot", "measure", "WKL", "precision", "exact");
%! assert (d.precision, "exact");
%! m = [d.evaluate([1e-9 2 3 4 5 6]), d.evaluate([1e-11 2 3 4 5 6])];
%! assert (m(2) / m(1), 100, 1e-6 * 100);

%!test
%! ## The three choices give different numbers at a small pivot, the same
%! ## ones at an ordinary point.
%! d = Dravik ("ex_ge_nopivot", "measure", "WKL");
%! assert (d.precision, "double-double");
%! x = [1e-9 2 3 4 5 6];
%! v_dd = d.evaluate (x);
%! d.precision = "double";
%! v_plain = d.evaluate (x);
%! d.precision = "Exact";
%! assert (d.precision, "exact");
%! v_exact = d.evaluate (x);
%! assert (abs (v_plain - v_dd) > 0.1 * v_dd);
%! assert (abs (v_exact - v_dd) > 0.1 * v_dd);
%! y = [2 1 1 3 3 5];
%! values = zeros (1, 3);
%! names = {"double-double", "double", "exact"};
%! for k = 1:3
%!   d.precision = names{k};
%!   values(k) = d.evaluate (y);
%! endfor
%! assert (values, values(1) * ones (1, 3), 1e-12 * values(1));
%! c = d.copy ();
%! assert (c.precision, "exact");
%! assert (c.evaluate (x), v_exact);

%!error <valid ones: double-double, double, exact> Dravik ("ex_ge_nopivot", "precision", "quad")
%!test
%! h = dravik ();
%! dravik (h, 1000, "ge2_nopivot");
%! try
%!   dravik (h, 1001, 6, 3);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "dravik:badOption");
%! end_try_catch
%! dravik (h, 1006);

%!test
%! ## The matrix kinds keep factors of their matrices: at small pivots they
%! ## give the number of the classic kind, silently; with precision
%! ## "double" they keep the matrices alone and warn where those cancelled.
%! ## At an ordinary point both settings are silent.
%! classic = Dravik ("ex_ge_nopivot", "measure", "WKL");
%! for kind = {"matrix", "graph-matrix"}
%!   d = Dravik ("ex_ge_nopivot", kind{1}, "measure", "WKL");
%!   lastwarn ("");
%!   d.evaluate ([2 1 1 3 3 5]);
%!   [~, id] = lastwarn ();
%!   assert (id, "");
%!   assert (d.accuracy () < 1e-10);
%!   for a11 = [1e-6 1e-9 1e-12]
%!     x = [a11 3 4 -3 3 -3];
%!     lastwarn ("");
%!     m = d.evaluate (x);
%!     [~, id] = lastwarn ();
%!     assert (id, "");
%!     assert (d.accuracy () < 1e-3);
%!     want = classic.evaluate (x);
%!     assert (abs (m - want) <= 1e-6 * want, "%s a11 = %g: %g, classic %g",
%!             kind{1}, a11, m, want);
%!   endfor
%!   d.precision = "double";
%!   lastwarn ("");
%!   d.evaluate ([2 1 1 3 3 5]);
%!   [~, id] = lastwarn ();
%!   assert (id, "");
%!   d.evaluate ([1e-6 3 4 -3 3 -3]);
%!   [~, id] = lastwarn ();
%!   assert (id, "dravik:matrixInaccurate");
%!   assert (d.accuracy () > 1e-3);
%! endfor

%!test
%! ## A 5x5 system with the pivot 1e-12: the matrix kinds' number comes from
%! ## their factors and is right, and their estimate now follows the errors
%! ## with their signs, so it does not warn (the running bound alone warned
%! ## there with about 1e-2 while the number was right to 1e-15); it stays
%! ## above the number's difference from the classic kind's.
%! x = [1e-12 2 3 4 5 1 -1 2 1 3 2 1 -1 4 1 3 2 1 -1 2 1 4 2 3 -1 1 2 3 4 5];
%! for measure = {"WKL", "JWL", "WKE", "JWE"}
%!   want = Dravik ("ex_ge_nopivot", "measure", measure{1}).evaluate (x);
%!   for kind = {"matrix", "graph-matrix"}
%!     d = Dravik ("ex_ge_nopivot", kind{1}, "measure", measure{1});
%!     lastwarn ("");
%!     m = d.evaluate (x);
%!     [~, id] = lastwarn ();
%!     assert (id, "");
%!     assert (d.accuracy () < 1e-3, "%s %s: estimate %g", kind{1},
%!             measure{1}, d.accuracy ());
%!     assert (abs (m - want) <= 1e-6 * want, "%s %s: %g, classic %g",
%!             kind{1}, measure{1}, m, want);
%!   endfor
%! endfor

%!test
%! ## Data near 1e-181 and 1e+180 (scaled by 2^-600 and 2^600): the squares
%! ## of the matrices leave the doubles there, so the matrix kinds take
%! ## their factors, which hold any exponent; the elimination's values scale
%! ## exactly, and so its number is that of the unscaled data, silently. With
%! ## precision "double" (the matrices alone) such a point warns (before
%! ## their number, or before the failure of their Cholesky step).
%! for kind = {"matrix", "graph-matrix"}
%!   d = Dravik ("ex_ge_nopivot", kind{1}, "measure", "WKL");
%!   for x = {[1e-6 3 4 -3 3 -3], [2 1 1 3 3 5]}
%!     want = d.evaluate (x{1});
%!     for scale = [2^-600 2^600]
%!       lastwarn ("");
%!       m = d.evaluate (scale * x{1});
%!       [~, id] = lastwarn ();
%!       assert (id, "");
%!       assert (abs (m - want) <= 1e-12 * want, "%s at scale %g: %g, not %g",
%!               kind{1}, scale, m, want);
%!     endfor
%!   endfor
%!   d.precision = "double";
%!   lastwarn ("");
%!   try
%!     d.evaluate (2^-600 * [2 1 1 3 3 5]);
%!   catch err
%!     assert (strncmp (err.identifier, "dravik:", 7));
%!   end_try_catch
%!   [~, id] = lastwarn ();
%!   assert (id, "dravik:matrixInaccurate");
%!   assert (d.accuracy (), Inf);
%! endfor

%!test
%! ## The profile at the exact data beside the one at the computed values:
%! ## the two agree at ordinary pivots; at the exact data the number follows
%! ## 1/a11 at the small ones; the context's precision is left as it was.
%! d = Dravik ("ex_ge_nopivot", "measure", "WKL", "precision", "double");
%! pivots = [1 1e-9 1e-11];
%! file = [tempname() ".png"];
%! [m, m_exact] = d.profile ([1 2 3 4 5 6], 1, pivots, file, "exact", true);
%! assert (exist (file, "file") == 2);
%! delete (file);
%! assert (m(1), m_exact(1), 1e-12 * m(1));
%! assert (m_exact(3) / m_exact(2), 100, 1e-6 * 100);
%! assert (d.precision, "double");
%! assert (dravik (d.h, 1002, 26), 1);
%! m_again = d.profile ([1 2 3 4 5 6], 1, pivots);
%! assert (m_again, m);

%!error <needs the classic analysis kind> dravik_profile (Dravik ("ex_ge_nopivot", "matrix"), [1 2 3 4 5 6], 1, [1 2], "exact", true)

%!test
%! ## A search in the matrix kinds follows the pivot down as the classic one
%! ## does (the matrices alone stalled near a11 = 4e-4 at about 3e4, where
%! ## they failed); both matrix kinds take the same path.
%! found = zeros (1, 2);
%! for k = 1:2
%!   kinds = {"matrix", "graph-matrix"};
%!   d = Dravik ("ex_ge_nopivot", kinds{k}, "measure", "WKL");
%!   found(k) = d.maximize ([1e-3 3 4 -3 3 -3]);
%!   assert (d.accuracy () < 1e-3);
%! endfor
%! assert (found(1) == found(2), "kind 1 %g, kind 2 %g", found(1), found(2));
%! assert (found(1) > 1e8, "the search stopped at %g", found(1));
