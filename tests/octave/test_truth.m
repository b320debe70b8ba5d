% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of dravik_truth, dravik_confirm and dravik_profile: the
## multiple-precision replay of recorded graphs against exact values derived
## by hand (Cramer's rule on exactly representable systems, variances of
## integers), Octave's own double arithmetic and the refusal of malformed
## graph structs.

%!function g = two_op_graph ()
%!  ## (x1 + x2) * 0.5: node 3 = x1 + x2, node 4 = node 3 * constant 1.
%!  g = struct ("constant", 0.5, "left", [1; 3], "operator", [1; 3],
%!              "right", [2; -1], "output", 4, "data_size", 2);
%!endfunction

%!function fail_with (f, id)
%!  try
%!    f ();
%!    error ("test:noError", "no error for %s", id);
%!  catch err
%!    assert (err.identifier, ["dravik_truth:" id]);
%!    assert (numel (err.message) > numel ("dravik_truth: "));
%!  end_try_catch
%!endfunction

%!function [g, x] = recorded (names, x)
%!  h = dravik ();
%!  dravik (h, 1000, names);
%!  dravik (h, 1003, x);
%!  g = dravik (h, 1002, 16);
%!  dravik (h, 1006);
%!endfunction

%!test
%! ## Elimination without pivoting at a tiny pivot: the observed error of x1
%! ## exceeds the data scale by orders of magnitude; with partial pivoting it
%! ## stays within a small multiple. The pivot d = 3*2^-33 and the integer
%! ## entries make det = d - 1 and the numerators of Cramer's rule exact in
%! ## double, so the correctly rounded solution is one division away.
%! d = 3 * 2^-33;
%! x = [d 1 1 1 1 2];
%! cramer = [-1 / (d - 1); (2*d - 1) / (d - 1)];
%! A = [d 1; 1 1];
%! b = [1; 2];
%! s = A \ b;
%! Ai = inv (A);
%! ## u * sum |dx_j/dA_ik * A_ik| + |dx_j/db_i * b_i|, relative to |x_j|.
%! scale = 2^-53 * (abs (Ai) * abs (A) * abs (s) + abs (Ai) * abs (b)) ./ abs (s);
%! for alg = {"ge2_nopivot", "ge2_pivot"}
%!   g = recorded (alg{1}, x);
%!   r = dravik_truth (g, x);
%!   assert (r.algorithm, [1; 1]);
%!   assert (r.output, [1; 2]);
%!   assert (r.truth, cramer);
%!   assert (r.value, ref_graph_eval (g, x));
%!   ## cramer is the truth rounded once: the reference misses by u at most.
%!   assert (r.observed, abs (r.value - cramer) ./ abs (cramer), eps);
%!   ## The derivatives swept through the unstable variant carry its own
%!   ## error (2^20 eps for x1 here); the stable variant's are exact.
%!   tol = 16 * eps;
%!   if (strcmp (alg{1}, "ge2_nopivot"))
%!     tol = 2^24 * eps;
%!   endif
%!   assert (r.data_scale, scale, tol * scale);
%!   assert (all (r.observed <= r.rounding_bound));
%!   ratio = max (r.observed ./ r.data_scale);
%!   if (strcmp (alg{1}, "ge2_nopivot"))
%!     assert (ratio > 1e4);
%!   else
%!     assert (ratio <= 1);
%!   endif
%! end

%!test
%! ## One-pass against two-pass variance at a large mean, as a pair: the
%! ## exact variance of 1e8 + (1:4) is 5/3; the one-pass formula loses it,
%! ## the two-pass one stays within its data scale.
%! x = 1e8 + (1:4);
%! [g, x] = recorded ("alg_variance_onepass/alg_variance_twopass", x);
%! r = dravik_truth (g, x);
%! assert (r.algorithm, [1; 2]);
%! assert (r.output, [1; 1]);
%! assert (r.truth, [5/3; 5/3]);
%! ## dv/dx_i = 2 (x_i - mean) / (n - 1).
%! scale = 2^-53 * sum (abs (2 * (x - mean (x)) / 3 .* x)) / (5/3);
%! ## The one-pass sweep cancels like its values (2^22 eps off here).
%! assert (abs (r.data_scale - scale) <= [2^24; 16] * eps * scale);
%! assert (r.observed(1) / r.data_scale(1) > 1e4);
%! assert (r.observed(2) <= r.data_scale(2));
%! assert (all (r.observed <= r.rounding_bound));
%! ## The rows of a pair are those of each algorithm replayed alone.
%! for k = 1:2
%!   single = g(k);
%!   single.output = single.output + single.data_size;
%!   rk = dravik_truth (single, x);
%!   assert ([rk.value rk.truth rk.observed rk.rounding_bound rk.data_scale],
%!           [r.value(k) r.truth(k) r.observed(k) r.rounding_bound(k) r.data_scale(k)]);
%! end

%!test
%! ## The rounding bound sums only the operations that rounded at the point:
%! ## x + y on small integers is exact (observed error and rounding bound 0)
%! ## while its data scale is u. 1 + 2^-60 rounds to 1: the bound is u and
%! ## the observed error 2^-60 / (1 + 2^-60), which rounds to 2^-60.
%! cases = {[3 4],     0,     0,     2^-53;
%!          [1 2^-60], 2^-60, 2^-53, 2^-53;
%!          [3 -3],    0,     0,     Inf};
%! for c = 1:rows (cases)
%!   [g, x] = recorded ("tr_sum", cases{c, 1});
%!   r = dravik_truth (g, x);
%!   assert (r.value, x(1) + x(2));
%!   assert ([r.observed r.rounding_bound r.data_scale], [cases{c, 2:4}]);
%! end

%!test
%! ## A result that is 0 only in exact arithmetic: (x1 + x2) - x1 - x2 with
%! ## x2 = 2^-60 gives -2^-60 in double: observed error and rounding bound
%! ## are Inf; the function is identically 0, so its data scale is 0.
%! g = struct ("constant", zeros (0, 1), "left", [1; 3; 4], "operator", [1; 2; 2],
%!             "right", [2; 1; 2], "output", 5, "data_size", 2);
%! r = dravik_truth (g, [1 2^-60]);
%! assert ([r.value r.truth], [-2^-60 0]);
%! assert ([r.observed r.rounding_bound r.data_scale], [Inf Inf 0]);

%!test
%! ## At 53 bits the replay gives back the double values exactly, which is
%! ## only possible when it follows the recorded order; the exponent range is
%! ## that of double too, so that a subnormal intermediate loses its bits and
%! ## an overflowing one stays Inf as in double.
%! cases = {"tr_allops", [2 3 0.7]; "ge2_nopivot", [1e-10 1 2 3 4 5];
%!          "alg_horner", [1.1 2 -3 0.5 -1]};
%! for c = 1:rows (cases)
%!   [g, x] = recorded (cases{c, :});
%!   r = dravik_truth (g, x, 53);
%!   assert (r.truth, ref_graph_eval (g, x));
%!   assert (r.value, r.truth);
%!   assert (all (r.observed == 0));
%! end
%! ## (x1 * x2) * x3 with a subnormal product; (x4 * x4) / x4 overflowing.
%! g = struct ("constant", zeros (0, 1), "left", [1; 5; 4; 7], "operator", [3; 3; 3; 4],
%!             "right", [2; 3; 4; 4], "output", [6; 8], "data_size", 4);
%! x = [1.1e-300 3.3e-20 2^100 1e200];
%! r = dravik_truth (g, x, 53);
%! assert (r.value, [(x(1) * x(2)) * x(3); Inf]);
%! assert (r.truth, r.value);
%! ## With the default precision both are seen to be off.
%! r = dravik_truth (g, x);
%! assert (r.truth, [x(1) * (x(2) * x(3)); 1e200], -4 * eps);
%! assert (r.observed(1) > 1e-6);
%! assert (r.observed(2), Inf);

%!test
%! ## Malformed graph structs, data points and precisions are refused with
%! ## an identifier, before anything is read out of range.
%! base = two_op_graph ();
%! r = dravik_truth (base, [1 2]);
%! assert ([r.value r.truth r.observed], [1.5 1.5 0]);
%! cases = {"left",      [3; 3],      "operandRange";    # uses its own result
%!          "left",      [0; 3],      "operandRange";
%!          "right",     [2; 5],      "operandRange";    # beyond the nodes
%!          "right",     [2; -2],     "operandRange";    # beyond the constants
%!          "operator",  [1; 5],      "operandRange";    # unary, right not 0
%!          "operator",  [1; 7],      "operatorRange";
%!          "operator",  [0; 3],      "operatorRange";
%!          "operator",  [1; -7],     "operatorRange";
%!          "left",      [1.5; 3],    "notInteger";
%!          "right",     [NaN; -1],   "notInteger";
%!          "output",    2,           "outputRange";     # an input
%!          "output",    5,           "outputRange";
%!          "data_size", 2.5,         "notInteger";
%!          "data_size", [2 2],       "fieldShape";
%!          "left",      [1; 3; 1],   "fieldShape";
%!          "left",      single([1; 3]), "fieldType";
%!          "constant",  ones(2, 2), "fieldType"};
%! for c = 1:rows (cases)
%!   g = base;
%!   g.(cases{c, 1}) = cases{c, 2};
%!   fail_with (@() dravik_truth (g, [1 2]), cases{c, 3});
%! end
%! fail_with (@() dravik_truth (rmfield (base, "right"), [1 2]), "fields");
%! g = base; g.extra = 1;
%! fail_with (@() dravik_truth (g, [1 2]), "fields");
%! fail_with (@() dravik_truth (base, [1 2 3]), "dataLength");
%! fail_with (@() dravik_truth (base, [1 2], 0), "precision");
%! fail_with (@() dravik_truth (base, [1 2], 53.5), "precision");
%! ## Measure codes the module has no measure for, of one algorithm and of a
%! ## pair.
%! for code = {8, -5, 999, 2.5, NaN, 1i, int32(1), [1 2]}
%!   fail_with (@() dravik_truth (base, [1 2], [], code{1}), "measure");
%! endfor
%! valid_pair = [base base];
%! [valid_pair.output] = deal (2);
%! for code = {3, -3, 7}
%!   fail_with (@() dravik_truth (valid_pair, [1 2], [], code{1}), "measure");
%! endfor
%! [~, m] = dravik_truth (valid_pair, [1 2], [], -2);
%! assert (m.measure, -2);
%! ## A replay beyond any machine's memory (10^4 outputs by 10^5 nodes at
%! ## 65536 bits, some 26 TB) is refused before anything is allocated.
%! ops = 1e5;
%! big = struct ("constant", zeros (0, 1), "left", ones (ops, 1), "operator", ones (ops, 1),
%!               "right", ones (ops, 1), "output", (2:10001)', "data_size", 1);
%! fail_with (@() dravik_truth (big, 1, 65536, 1), "tooLarge");
%! fail_with (@() dravik_truth (42, [1 2]), "notStruct");
%! fail_with (@() dravik_truth ([base base base], [1 2]), "graphCount");
%! fail_with (@() dravik_truth (base), "usage");
%! ## A pair numbers its outputs by operation: 2 is valid, 3 is beyond.
%! pair = [base base];
%! pair(1).output = 2; pair(2).output = 2;
%! r = dravik_truth (pair, [1 2]);
%! assert ([r.algorithm r.value], [1 1.5; 2 1.5]);
%! pair(2).output = 3;
%! fail_with (@() dravik_truth (pair, [1 2]), "outputRange");
%! pair(2).output = [1; 2];
%! fail_with (@() dravik_truth (pair, [1 2]), "outputCount");
%! ## Where the double evaluation itself is undefined.
%! g = base; g.operator = [1; 4]; g.constant = 0;
%! fail_with (@() dravik_truth (g, [1 2]), "divisionByZero");
%! g = base; g.operator = [2; 5]; g.right = [2; 0];
%! fail_with (@() dravik_truth (g, [1 2]), "sqrtNonPositive");
%! ## The square root of 0 is replayed; its first-order figures do not exist.
%! r = dravik_truth (g, [2 2]);
%! assert ([r.value r.truth r.observed], [0 0 0]);
%! assert (isnan ([r.rounding_bound r.data_scale]));

%!test
%! ## dravik_confirm evaluates at the point and prints the table with its
%! ## verdict; the measure code of the context is left as it was.
%! x = [3 * 2^-33 1 1 1 1 2];
%! h = dravik ();
%! dravik (h, 1000, "ge2_nopivot");
%! dravik (h, 1001, 4, -1);
%! r = dravik_confirm (h, x);
%! assert (dravik (h, 1002, 4), -1);
%! assert (fieldnames (r), {"algorithm"; "output"; "value"; "truth"; "observed";
%!                          "rounding_bound"; "data_scale"});
%! assert (r, dravik_truth (dravik (h, 1002, 16), x));
%! text = evalc ("dravik_confirm (h, x)");
%! lines = strsplit (strtrim (text), "\n");
%! assert (numel (lines), 4);
%! assert (lines{end}, sprintf ("observed error exceeds the rounding of the result and the data scale by a factor %.3g",
%!                              max (r.observed ./ (2^-53 + r.data_scale))));
%! dravik (h, 1000, "ge2_pivot");
%! text = evalc ("dravik_confirm (h, x)");
%! lines = strsplit (strtrim (text), "\n");
%! assert (strncmp (lines{end}, "observed error within", 21));
%! dravik (h, 1000, "alg_variance_onepass/alg_variance_twopass");
%! r = dravik_confirm (h, 1e8 + (1:4), "bits", 53);
%! assert (r.value, r.truth);
%! dravik (h, 1006);

%!test
%! ## dravik_profile: one measure per value, each the number the module
%! ## gives at that point, NaN where the algorithm divides by zero, and a
%! ## PNG file when a name is given.
%! x = [1e-3 1 2 3 4 5];
%! h = dravik ();
%! dravik (h, 1000, "ge2_nopivot");
%! dravik (h, 1001, 4, 4);
%! values = [0 1e-8 1e-4 1];
%! m = dravik_profile (h, x, 1, values);
%! assert (size (m), size (values));
%! assert (isnan (m(1)));
%! for k = 2:numel (values)
%!   p = x; p(1) = values(k);
%!   assert (m(k), dravik (h, 1003, p));
%! end
%! assert (m(2) > m(4));
%! dravik (h, 1001, 5, 1e3);
%! file = [tempname() ".png"];
%! unwind_protect
%!   ## Drawing into a file is quiet: no warning from the toolkit, the
%!   ## fonts or the printer; the file is a PNG with a picture in it.
%!   lastwarn ("");
%!   m2 = dravik_profile (h, x, 1, values(2:end)', file);
%!   assert (lastwarn (), "");
%!   assert (m2, m(2:end)');
%!   info = dir (file);
%!   assert (numel (info), 1);
%!   assert (info.bytes > 0);
%!   fid = fopen (file, "r");
%!   magic = fread (fid, 8, "uint8=>double")';
%!   fclose (fid);
%!   assert (magic, [137 80 78 71 13 10 26 10]);
%!   img = imread (file);
%!   assert (rows (img) > 100 && columns (img) > 100);
%!   assert (numel (unique (img(:))) > 2);
%! unwind_protect_cleanup
%!   if (exist (file, "file"))
%!     delete (file);
%!   endif
%! end_unwind_protect
%! dravik (h, 1001, 4, 0);
%! fail ("dravik_profile (h, x, 1, values)", "the measure is 0");
%! dravik (h, 1006);

%!test
%! ## Both take a Dravik object as well: its measure and parameters are used
%! ## and the measure is left as it was.
%! warning ("off", "Octave:gnuplot-graphics", "local");
%! x = [1e-10 1 2 3 4 5];
%! d = Dravik ("ge2_nopivot", "measure", "WKL");
%! r = dravik_confirm (d, x);
%! assert (d.measure, "WKL");
%! assert (r, dravik_truth (d.graph (), x));
%! assert (max (r.observed ./ r.data_scale) > 1e4);
%! m = dravik_profile (d, x, 1, [1e-8; 1]);
%! assert (m, [d.evaluate([1e-8 x(2:end)]); d.evaluate([1 x(2:end)])]);

%!test
%! ## dravik_confirm and dravik_profile refuse raw input they cannot read
%! ## with their own identifiers, naming what was given, before anything is
%! ## evaluated; a sparse or integer point is read by its values.
%! x = [3 * 2^-33 1 1 1 1 2];
%! h = dravik ();
%! dravik (h, 1000, "ge2_nopivot");
%! confirm = "dravik_confirm";
%! profile = "dravik_profile";
%! cases = {
%!   confirm, {x, 3, 4},             "badOption", "argument 3 must be an option name (bits or params), not double";
%!   confirm, {x, {"bits"}, 64},     "badOption", "argument 3 must be an option name (bits or params), not cell";
%!   confirm, {x, true, 64},         "badOption", "argument 3 must be an option name (bits or params), not logical";
%!   confirm, {x, ["bi"; "ts"], 64}, "badOption", "argument 3 must be an option name (bits or params), not text of 2 rows";
%!   confirm, {x, "bits", 64, 5, 1}, "badOption", "argument 5 must be an option name (bits or params), not double";
%!   confirm, {x, "digits", 64},     "badOption", "unknown option 'digits'; valid ones: bits, params";
%!   confirm, {num2cell(x)},         "badPoint",  "the data point must be real numbers, not cell";
%!   confirm, {{x}},                 "badPoint",  "the data point must be real numbers, not cell";
%!   confirm, {struct("x", x)},      "badPoint",  "the data point must be real numbers, not struct";
%!   confirm, {"abcdef"},            "badPoint",  "the data point must be real numbers, not char";
%!   confirm, {x + 1i},              "badPoint",  "the data point must be real numbers, not complex numbers";
%!   profile, {x, 1, [0 1], 3, 1},   "badOption", "argument 5 must be an option name (params or exact), not double";
%!   profile, {x, 1, [0 1], "p.png", {"exact"}, 1}, "badOption", "argument 6 must be an option name (params or exact), not cell";
%!   profile, {num2cell(x), 1, [0 1]}, "badPoint", "the data point must be real numbers, not cell";
%!   profile, {x, {1}, [0 1]},       "badIndex",  "the data item must be an index into x (1..6)";
%!   profile, {x, struct("i", 1), [0 1]}, "badIndex", "the data item must be an index into x (1..6)";
%!   profile, {x, 1 + 1i, [0 1]},    "badIndex",  "the data item must be an index into x (1..6)";
%!   profile, {x, NaN, [0 1]},       "badIndex",  "the data item must be an index into x (1..6)";
%!   profile, {x, 7, [0 1]},         "badIndex",  "the data item must be an index into x (1..6)";
%!   profile, {x, [1 2], [0 1]},     "badIndex",  "the data item must be an index into x (1..6)";
%!   profile, {x, 1, {0, 1}},        "badValues", "the values must be real numbers, not cell";
%!   profile, {x, 1, "ab"},          "badValues", "the values must be real numbers, not char";
%!   profile, {x, 1, [0 1i]},        "badValues", "the values must be real numbers, not complex numbers";
%!   profile, {x, 1, [0 1], 3},      "badFile",   "the file name must be one row of text, not double";
%!   profile, {x, 1, [0 1], ["a"; "b"]}, "badFile", "the file name must be one row of text, not char";
%!   profile, {x, 1, [0 1], "exact", "yes"}, "badOption", "\"exact\" must be true or false, not char";
%!   profile, {x, 1, [0 1], "exact", NaN},   "badOption", "\"exact\" must be true or false, not NaN";
%!   profile, {x, 1, [0 1], "exact", []},    "badOption", "\"exact\" must be true or false, not double of size 0x0";
%!   profile, {x, 1, [0 1], "exact", {1}},   "badOption", "\"exact\" must be true or false, not cell"};
%! evaluations = dravik (h, 1002, 11);
%! for k = 1:rows (cases)
%!   [who, args, id, message] = cases{k, :};
%!   try
%!     feval (who, h, args{:});
%!     error ("test:noError", "no error in case %d", k);
%!   catch err
%!     assert (err.identifier, [who ":" id]);
%!     assert (err.message, [who ": " message]);
%!   end_try_catch
%! endfor
%! assert (dravik (h, 1002, 11), evaluations);
%! r = dravik_confirm (h, x);
%! assert (isequal (dravik_confirm (h, sparse (x)), r));
%! assert (isequal (dravik_confirm (h, x', "BITS", 256), r));
%! assert (isequal (dravik_confirm (h, int32 ([2 1 1 1 1 2])),
%!                  dravik_confirm (h, [2 1 1 1 1 2])));
%! dravik (h, 1006);
