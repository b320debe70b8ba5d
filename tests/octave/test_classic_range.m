% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of the classic kind where data or values lie so far
## from 1 that the squares of its rounding terms leave the doubles: the
## number there is either right or the evaluation warns
## ("dravik:classicInaccurate") and the accuracy estimate (query 23) is Inf.

%!test
%! ## tanh (x1 * x2) at x2 = 4.9e-324: the number would be 0 (its definition
%! ## is about 4.8 for JWE); the evaluation warns and estimates Inf. At an
%! ## ordinary point it is silent.
%! for measure = {"JWE", "WKE", "JWL", "WKL"}
%!   d = Dravik ("alg_tanh_product", "measure", measure{1});
%!   lastwarn ("");
%!   d.evaluate ([1.5 0.25]);
%!   [~, id] = lastwarn ();
%!   assert (isempty (id), "%s: warned %s at an ordinary point", measure{1}, id);
%!   ## The bound on what tanh's rounded partial can do to the number.
%!   assert (d.accuracy () < 1e-12);
%!   lastwarn ("");
%!   d.evaluate ([1.5 4.9e-324]);
%!   [~, id] = lastwarn ();
%!   assert (strcmp (id, "dravik:classicInaccurate"), "%s: warning %s",
%!           measure{1}, id);
%!   assert (d.accuracy () == Inf);
%! endfor

%!test
%! ## The elimination at data scaled by 2^-600 and 2^600: its values scale
%! ## exactly, so the definition is the unscaled number; the classic number
%! ## either is that one, silently, or the evaluation warns with estimate
%! ## Inf. The point after it is ordinary again.
%! for x = {[2 1 1 3 3 5], [1e-6 3 4 -3 3 -3]}
%!   d = Dravik ("ex_ge_nopivot", "measure", "WKL");
%!   lastwarn ("");
%!   want = d.evaluate (x{1});
%!   [~, id] = lastwarn ();
%!   assert (isempty (id));
%!   assert (d.accuracy () == 0);
%!   for scale = [2^-600 2^600]
%!     lastwarn ("");
%!     m = d.evaluate (scale * x{1});
%!     [~, id] = lastwarn ();
%!     if (isempty (id))
%!       assert (d.accuracy () == 0);
%!       assert (abs (m - want) <= 1e-6 * want, "scale %g: %g, not %g",
%!               scale, m, want);
%!     else
%!       assert (strcmp (id, "dravik:classicInaccurate"), "warning %s", id);
%!       assert (d.accuracy () == Inf);
%!     endif
%!   endfor
%!   lastwarn ("");
%!   assert (d.evaluate (x{1}) == want);
%!   [~, id] = lastwarn ();
%!   assert (isempty (id));
%!   assert (d.accuracy () == 0);
%! endfor

%!test
%! ## A solve, inverse and determinant at an ordinary point are silent: their
%! ## pivot guards compare magnitudes with realmin, a constant only the
%! ## guards read, which the range check does not count.
%! A = [4 1 2; 1 5 3; 2 3 6];
%! algs = {@(h) dravik_output (reshape (dravik_input (h, 9), 3, 3) \ [1; 2; 3]), ...
%!         @(h) dravik_output ([1 2 3] / reshape (dravik_input (h, 9), 3, 3)), ...
%!         @(h) dravik_output (inv (reshape (dravik_input (h, 9), 3, 3))), ...
%!         @(h) dravik_output (det (reshape (dravik_input (h, 9), 3, 3)))};
%! for k = 1:numel (algs)
%!   d = Dravik (algs{k}, "measure", "WKL");
%!   lastwarn ("");
%!   v = d.evaluate (A(:)');
%!   [~, id] = lastwarn ();
%!   assert (isempty (id), "algorithm %d warned %s", k, id);
%!   assert (d.accuracy () == 0, "algorithm %d: accuracy %g", k, d.accuracy ());
%!   assert (isfinite (v) && v > 0);
%! endfor
