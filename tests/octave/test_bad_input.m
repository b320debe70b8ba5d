% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of untrusted input at every door of the module: host
## arrays of every class, sparsity and complexity, each read correctly or
## refused with its identifier, the context staying usable.

%!test
%! ## A sparse point, start point or parameter vector is read as its full
%! ## array (read in place, only its nonzeros would be seen).
%! h = dravik ();
%! dravik (h, 1000, "alg_weighted_sum");
%! dravik (h, 1001, 4, 0);
%! points = {[0 0 1], [0 0 0], [3 0 0], [0 5 0], [1 2 3]};
%! for k = 1:numel (points)
%!   x = points{k};
%!   assert (dravik (h, 1003, sparse (x)), x * [1; 2; 4]);
%!   assert (dravik (h, 1003, sparse (x')), x * [1; 2; 4]);
%! end
%! assert (dravik (h, 1003, [1 1 1], sparse ([0 2])), 7);
%! dravik (h, 1001, 4, 1);
%! [v, x] = dravik (h, 1004, sparse ([0 0 1]), 4);
%! assert (x(:)', [0 0 1]);
%! dravik (h, 1006);

%!test
%! ## Points and parameters of another class, complex or not finite (where
%! ## an error-measuring number is computed, here measure 1).
%! h = dravik ();
%! dravik (h, 1000, "alg_weighted_sum");
%! dravik (h, 1001, 4, 1);
%! bad = {[1 2 3]+1i,       "dravik:badArgument";
%!        sparse([1 2 3i]), "dravik:badArgument";
%!        int32([1 2 3]),   "dravik:badArgument";
%!        single([1 2 3]),  "dravik:badArgument";
%!        [true false true], "dravik:badArgument";
%!        "abc",             "dravik:badArgument";
%!        {1, 2, 3},         "dravik:badArgument";
%!        struct("x", 1),   "dravik:badArgument";
%!        [1 NaN 3],         "dravik:notFinite";
%!        [1 2 Inf],         "dravik:notFinite";
%!        sparse([-Inf 0 0]), "dravik:notFinite"};
%! doors = {@(b) dravik (h, 1003, b), "evaluate";
%!          @(b) dravik (h, 1003, [1 2 3], b), "parameters";
%!          @(b) dravik (h, 1004, b, 1), "maximize";
%!          @(b) dravik (h, 1010, b), "host pass"};
%! for d = 1:rows (doors)
%!   for b = 1:rows (bad)
%!     try
%!       doors{d, 1} (bad{b, 1});
%!       error ("no error");
%!     catch err
%!       assert (err.identifier, bad{b, 2},
%!               sprintf ("%s, case %d: %s", doors{d, 2}, b, err.message));
%!     end_try_catch
%!     assert (isfinite (dravik (h, 1003, [1 1 1])));
%!   end
%! end
%! ## The outputs alone (measure 0) are defined at any point.
%! dravik (h, 1001, 4, 0);
%! assert (dravik (h, 1003, [1 NaN 1]), NaN);
%! assert (dravik (h, 1003, [1 1 Inf]), Inf);
%! dravik (h, 1006);

%!test
%! ## Recording-call operands that are not one real double: the failure is
%! ## deferred to the end of the pass and raised with its identifier.
%! global dravik_operand
%! h = dravik ();
%! dravik (h, 1000, "alg_global_operand");
%! dravik (h, 1001, 4, 0);
%! bad = {1 + 1i, int32(1), true, "a", [], [1 1], sparse([1 1]), {1}};
%! for b = 1:numel (bad)
%!   dravik_operand = bad{b};
%!   try
%!     dravik (h, 1003, 3);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "dravik:badArgument", sprintf ("case %d", b));
%!   end_try_catch
%! end
%! dravik_operand = sparse (1);
%! assert (dravik (h, 1003, 3), 9);
%! dravik (h, 1006);
%! clear -global dravik_operand

%!test
%! ## Handle bytes of another class or sparse do not name the context.
%! h = dravik ();
%! b = h.Dravik_ptr;
%! forged = {sparse(b), complex(b, 0), int32(b), logical(b), single(b), b + 0.5};
%! for k = 1:numel (forged)
%!   try
%!     dravik (struct ("Dravik_ptr", forged{k}), 1002, 3);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "dravik:invalidHandle", sprintf ("case %d", k));
%!   end_try_catch
%! end
%! assert (dravik (h, 1002, 3), 0);
%! dravik (h, 1006);

%!test
%! ## The toolbox refuses what has no meaning, naming the valid choices, and
%! ## the object stays usable.
%! f = @(h) dravik_output (prod (dravik_input (h, 2)));
%! d = Dravik (f, "measure", 0);
%! bad = {@() Dravik (f, "measure", 99),          "dravik:badMeasure", "the codes -3, -1, 0, 1, 2, 3, 4, 5, 6, 7";
%!        @() Dravik (f, "measure", 8),           "dravik:badMeasure", "JWE, WKE";
%!        @() Dravik (f, "measure", 9),           "dravik:badMeasure", "";
%!        @() Dravik (f, "measure", -2),          "dravik:badMeasure", "";
%!        @() Dravik (f, "measure", -99),         "dravik:badMeasure", "";
%!        @() Dravik (f, "measure", 2.5),         "dravik:badMeasure", "";
%!        @() Dravik ({f, f}, "measure", 3),      "dravik:badMeasure", "the codes -2, -1, 0, 1, 2";
%!        @() Dravik (f, "measure", "XYZ"),       "dravik:badName", "valid ones: JWE";
%!        @() Dravik (""),                        "dravik:badAlgorithm", "";
%!        @() Dravik ("alg_product/"),            "dravik:badAlgorithm", "";
%!        @() Dravik (f, 7),                      "dravik:badName", "classic, matrix, graph-matrix";
%!        @() Dravik (f, -1),                     "dravik:badName", "";
%!        @() Dravik (f, NaN),                    "dravik:badName", "";
%!        @() Dravik (f, "threshold", NaN),       "dravik:badThreshold", "";
%!        @() Dravik (f, "threshold", Inf),       "dravik:badThreshold", "";
%!        @() Dravik (f, "threshold", -1),        "dravik:badThreshold", "";
%!        @() Dravik (f, "threshold", [1 2]),     "dravik:badThreshold", "";
%!        @() d.evaluate ("ab"),                  "dravik:badPoint", "not char";
%!        @() d.evaluate ([true false]),          "dravik:badPoint", "";
%!        @() d.evaluate ([1 2i]),                "dravik:badPoint", "complex";
%!        @() d.evaluate ({1, 2}),                "dravik:badPoint", "";
%!        @() d.maximize ([1 2], 0),              "dravik:badName", "ROS, MDS, NMS";
%!        @() d.maximize ([1 2], 4),              "dravik:badName", "";
%!        @() d.maximize ([1 2], -1),             "dravik:badName", "";
%!        @() d.maximize ("ab"),                  "dravik:badPoint", ""};
%! for b = 1:rows (bad)
%!   try
%!     bad{b, 1} ();
%!     error ("case %d raised no error", b);
%!   catch err
%!     assert (err.identifier, bad{b, 2}, sprintf ("case %d: %s", b, err.message));
%!     assert (isempty (bad{b, 3}) || ! isempty (strfind (err.message, bad{b, 3})),
%!             sprintf ("case %d: %s", b, err.message));
%!   end_try_catch
%!   assert (d.evaluate ([2 3]), 6);
%! end
%! ## The codes that have a meaning are taken.
%! for m = [0 1 2 3 4 5 6 7 -1 -3]
%!   d.measure = m;
%! end
%! ## Integer and sparse points are plainly numbers.
%! d.measure = 0;
%! assert (d.evaluate (int32 ([2 3])), 6);
%! assert (d.evaluate (sparse ([0 3])), 0);

%!test
%! ## Sizes are checked before any loop: a count of inputs beyond the data
%! ## point, a negative or fractional count.
%! cases = {@(h) dravik_input (h, 1e9),   "dravik:inputSizeMismatch", "Input size mismatch! The data point has 2 values; the algorithm asked for 1000000000.";
%!          @(h) dravik_input (h, -1),    "dravik:badInputCount", "whole number";
%!          @(h) dravik_input (h, 1.5),   "dravik:badInputCount", "";
%!          @(h) dravik_input (h, NaN),   "dravik:badInputCount", "";
%!          @(h) dravik_input (h, [1 1]), "dravik:badInputCount", ""};
%! for k = 1:rows (cases)
%!   d = Dravik (@(h) dravik_output (sum (cases{k, 1} (h))), "measure", 0);
%!   try
%!     d.evaluate ([1 2]);
%!     error ("case %d raised no error", k);
%!   catch err
%!     assert (err.identifier, cases{k, 2}, sprintf ("case %d: %s", k, err.message));
%!     assert (isempty (cases{k, 3}) || ! isempty (strfind (err.message, cases{k, 3})),
%!             sprintf ("case %d: %s", k, err.message));
%!   end_try_catch
%! end
%! ## A huge power records no loop at all: it is one pow operation.
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) .^ 1e9), "measure", 0);
%! assert (d.evaluate (1 + 1e-10), (1 + 1e-10) ^ 1e9, 8 * eps);
%! assert (d.operations (), 1);

%!test
%! ## The module's own size check says what was expected and what came,
%! ## after the catalogue's text, in every kind.
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 2))), kind{1}, "measure", 1);
%!   try
%!     d.evaluate ([1 2 3]);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "dravik:inputSizeMismatch");
%!     assert (strfind (err.message, "Input size mismatch! The data point has 3 values; the algorithm read 2.") > 0, err.message);
%!   end_try_catch
%!   assert (d.evaluate ([1 2]) > 0);
%! end
%! h = dravik ();
%! dravik (h, 1000, "alg_product");
%! try
%!   dravik (h, 1003, 1);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "dravik:inputSizeMismatch");
%!   assert (strfind (err.message, "Input size mismatch! The data point has 1 values; the algorithm asked for value 2.") > 0, err.message);
%! end_try_catch
%! dravik (h, 1006);

%!test
%! ## A search whose workspace the machine cannot hold is refused up front,
%! ## saying how much it needs; the context stays usable.
%! d = Dravik (@(h) dravik_output (sum (dravik_input (h))));
%! for method = {"ROS", "MDS", "NMS"}
%!   try
%!     d.maximize (ones (1, 1e7), method{1});
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "dravik:searchTooLarge");
%!     assert (! isempty (regexp (err.message, "needs \\d+ bytes of workspace", "once")), err.message);
%!   end_try_catch
%! end
%! assert (d.evaluate ([1 2]) > 0);

%!test
%! ## A recorded value of another context, or of an earlier run of the same
%! ## context, is refused at every door that takes values back, in every
%! ## kind: it would name the node of the present run that has the same
%! ## number. The context stays usable.
%! global dravik_kept
%! doors = {"binary", "binary, kept on the left", "unary", "output", ...
%!          "binary array", "unary array", "output array", ...
%!          "reference array", "reference", "guard", "expanded binary array"};
%! ## The kinds each door reaches: graph mode counts no references (code 10
%! ## passes any array back), the matrix kind records no guard and has no
%! ## expanded binary call (code 28).
%! reaches = {[0 1 2], [0 1 2], [0 1 2], [0 1 2], [0 1 2], [0 1 2], ...
%!            [0 1 2], [0 1 2], 1, [0 2], [0 2]};
%! for kind = 0:2
%!   hA = dravik ();
%!   hB = dravik ();
%!   for h = {hA, hB}
%!     dravik (h{1}, 1000, "alg_kept_value", kind);
%!     dravik (h{1}, 1001, 4, 0);
%!   end
%!   for d = 1:numel (doors)
%!     if (! any (reaches{d} == kind))
%!       continue;
%!     end
%!     ## From: another context's run, then this context's own earlier run.
%!     for from = {{hA, "dravik:foreignValue"}, {hB, "dravik:staleValue"}}
%!       dravik_kept = struct ("door", "keep");
%!       assert (dravik (from{1}{1}, 1003, [3 5]), 15);
%!       dravik_kept.door = doors{d};
%!       try
%!         dravik (hB, 1003, [4 7]);
%!         error ("no error");
%!       catch err
%!         assert (err.identifier, from{1}{2},
%!                 sprintf ("kind %d, %s: %s", kind, doors{d}, err.message));
%!       end_try_catch
%!       dravik_kept.door = "keep";
%!       assert (dravik (hB, 1003, [4 7]), 28);
%!     end
%!   end
%!   ## A search meets it at its first evaluation: the failure ends the
%!   ## search, reported (as a warning) with its identifier.
%!   for from = {{hA, "dravik:foreignValue"}, {hB, "dravik:staleValue"}}
%!     dravik_kept = struct ("door", "keep");
%!     dravik (from{1}{1}, 1003, [3 5]);
%!     dravik_kept.door = "binary";
%!     lastwarn ("");
%!     dravik (hB, 1004, [4 7], 1);
%!     [~, id] = lastwarn ();
%!     assert (id, from{1}{2}, sprintf ("kind %d, maximize", kind));
%!     dravik_kept.door = "keep";
%!     assert (dravik (hB, 1003, [4 7]), 28);
%!   end
%!   dravik (hA, 1006);
%!   dravik (hB, 1006);
%! end
%! clear -global dravik_kept

%!test
%! ## The same through the value class: B's x(1) times A's kept x(1) at
%! ## [4 5] is refused (taken as B's own x(1) it gave 16), in every kind,
%! ## and a value kept from an earlier evaluation of the same object too.
%! global dravik_kept_value
%! f = @(h) dravik_output (alg_kept_value_product (dravik_input (h, 2)));
%! ## In the matrix kind indexing the kept value is a call to its own
%! ## context (one more reference to its column), whose run has ended.
%! kinds = {"classic", "dravik:foreignValue";
%!          "matrix", "dravik:staleValue";
%!          "graph-matrix", "dravik:foreignValue"};
%! for row = 1:rows (kinds)
%!   kind = kinds(row, 1);
%!   dA = Dravik (f, kind{1}, "measure", 0);
%!   dB = Dravik (f, kind{1}, "measure", 0);
%!   for from = {{dA, kinds{row, 2}}, {dB, "dravik:staleValue"}}
%!     dravik_kept_value = struct ("use", false);
%!     assert (from{1}{1}.evaluate ([2 3]), 6);
%!     dravik_kept_value.use = true;
%!     try
%!       dB.evaluate ([4 5]);
%!       error ("no error");
%!     catch err
%!       assert (err.identifier, from{1}{2}, sprintf ("%s: %s", kind{1}, err.message));
%!     end_try_catch
%!     dravik_kept_value.use = false;
%!     assert (dB.evaluate ([4 5]), 20);
%!   end
%! end
%! clear -global dravik_kept_value

