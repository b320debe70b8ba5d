% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of the recorded-value class and the toolbox functions.

%!shared root
%! root = fileparts (which ("Dravik"));
%! addpath (fullfile (root, "examples"));

%!test
%! ## The value class records exactly the graph of the raw recording calls.
%! raw = Dravik ("ge2_nopivot", "measure", 0);
%! cls = Dravik ("tb_ge2_nopivot", "measure", 0);
%! x = [2 1 1 3 3 5];
%! assert (cls.evaluate (x), raw.evaluate (x));
%! assert (cls.graph (), raw.graph ());

%!test
%! ## The same number in the classic analysis and in the matrix analysis
%! ## (kind 1), for the measures both define by the generalized eigenvalue
%! ## problem, against the reference computed from the exported graph.
%! x = [2 1 1 3 3 5];
%! for m = {"JWE", "WKE", "JWL", "WKL"}
%!   c = Dravik ("tb_ge2_nopivot", "classic", "measure", m{1});
%!   k1 = Dravik ("tb_ge2_nopivot", "matrix", "measure", m{1});
%!   vc = c.evaluate (x);
%!   assert (k1.evaluate (x), vc, 1e-12 * vc);
%!   code = dravik (c.h, 1002, 4);
%!   assert (vc, ref_measure (c.graph (), x, code), 1e-10 * vc);
%! endfor

%!test
%! ## Kind 2 (the graph replayed into the matrices) gives the same number.
%! x = [2 1 1 3 3 5];
%! c = Dravik ("tb_ge2_nopivot", "classic", "measure", "WKL");
%! k2 = Dravik ("tb_ge2_nopivot", "graph-matrix", "measure", "WKL");
%! assert (k2.evaluate (x), c.evaluate (x), 1e-12 * c.evaluate (x));

%!test
%! ## In matrix mode, values that die give their store columns back: a loop
%! ## of 400 additions uses only a handful of columns.
%! d = Dravik ("tb_long_sum", "matrix", "measure", "WKL");
%! v = d.evaluate ([1.5 2]);
%! assert (v > 0);
%! assert (d.outputs (), 1.5 * 2 + 1.5 * sum (1:400), 1e-9);
%! cols = d.columns ();
%! assert (cols <= 10, sprintf ("store used %d columns", cols));

%!function y = ifelse_neg (x)
%!  if (x < 0)
%!    y = -x;
%!  else
%!    y = x;
%!  endif
%!endfunction

%!test
%! ## A comparison is data-dependent exactly when the class looked at a value:
%! ## a branch follows the data point in the classic analysis, and is
%! ## recorded again only where it changes.
%! d = Dravik (@(h) dravik_output (ifelse_neg (dravik_input (h, 1)) * 3), "measure", 0);
%! assert (d.evaluate (-2), 6);
%! assert (d.evaluate (5), 15);
%! g = d.graph ();
%! assert (g.operator', 3);
%! assert (d.evaluate (-4), 12);
%! g = d.graph ();
%! assert (g.operator', [6 3]);
%! ## abs is one exact operation whose graph holds at every point.
%! d = Dravik (@(h) dravik_output (abs (dravik_input (h, 1)) * 3), "measure", 0);
%! assert (d.evaluate (-2), 6);
%! assert (d.evaluate (5), 15);
%! g = d.graph ();
%! assert (g.operator', [__dravik_codes__().operator.abs, 3]);

%!test
%! ## Without comparisons the graph of the first point is reused.
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) * 3), "measure", 0);
%! assert (d.evaluate (-2), -6);
%! assert (d.evaluate (5), 15);
%! assert (d.operations (), 1);

%!test
%! ## Constraints, parameters and composition reach the module.
%! alg = @(h) dravik_output (dravik_input (h, 1) * dravik_param (h, 2), dravik_constraint (h, [0.25 3]));
%! d = Dravik (alg, "measure", 0);
%! d.params = [1 10];
%! assert (d.evaluate (2), 20);
%! assert (d.constraints (), [0.25; 3]);
%! assert (d.penalty (), 0.25);
%! c = Dravik (@(h) dravik_output (sum (dravik_input (h, 2) * 3, dravik_compose (h))), "measure", 0);
%! c.evaluate ([1 2]);
%! ## The products feed the sum made after the split: they stay ordinary;
%! ## the sum itself is error-free.
%! assert (c.graph ().operator, [3; 3; -1]);

%!test
%! ## The algorithm's own error comes back with its identifier.
%! d = Dravik (@(h) error ("my:own", "broken algorithm"), "measure", 0);
%! try
%!   d.evaluate (1);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "my:own");
%!   assert (err.message, "broken algorithm");
%! end_try_catch

%!test
%! ## Module failures keep their identifiers through the class.
%! d = Dravik (@(h) dravik_output (sum (dravik_input (h, 3))), "measure", 0);
%! try
%!   d.evaluate ([1 2]);
%!   error ("no error");
%! catch err
%!   assert (strfind (err.message, "Input size mismatch") > 0);
%!   assert (strncmp (err.identifier, "dravik:", 7));
%! end_try_catch

%!function y = index_case (x, c)
%!  ## The indexing forms of the table below, on doubles or recorded values.
%!  y = x;
%!  switch (c)
%!    case 1
%!      y = x(3);
%!    case 2
%!      y = x([4 1]);
%!    case 3
%!      y = x(2:4)(2);
%!    case 4
%!      y = reshape (x, 2, 2)(2, :)(1);
%!    case 5
%!      y = x{2};
%!    case 6
%!      y = x(1).n;
%!    case 7
%!      y = x(5);
%!    case 8
%!      y = x(2:3)(3);
%!    case 9
%!      y(2) = x(4);
%!    case 10
%!      y(6) = x(1);
%!    case 11
%!      y([1 3]) = x([4 2]);
%!    case 12
%!      y{2} = x(1);
%!    case 13
%!      y(2).n = x(1);
%!    case 14
%!      y(1:2) = x(1:3);
%!    case 15
%!      y(0) = x(1);
%!    case 16
%!      y(2) = [];
%!  endswitch
%!  y = y * 1.5 + x(1) * 1.25;
%!endfunction

%!test
%! ## Indexing and indexed assignment in graph mode (classic) and with
%! ## reference counting (matrix): one level of () and chained levels give
%! ## what doubles give; {} and . are refused; an index or a size that does
%! ## not fit raises Octave's own error, as for doubles.
%! x = [2 3 5 7];
%! cases = {1, ""; 2, ""; 3, ""; 4, ""; 5, "dravik:badIndex"; 6, "dravik:badIndex";
%!          7, "Octave:index-out-of-bounds"; 8, "Octave:index-out-of-bounds";
%!          9, ""; 10, ""; 11, ""; 12, "dravik:badIndex"; 13, "dravik:badIndex";
%!          14, "Octave:nonconformant-args"; 15, "Octave:invalid-index"; 16, ""};
%! for kind = {"classic", "matrix"}
%!   for j = 1:rows (cases)
%!     [c, id] = cases{j, :};
%!     d = Dravik (@(h) dravik_output (index_case (dravik_input (h, 4), c)), kind{1}, "measure", 0);
%!     if (isempty (id))
%!       assert (isequal (d.evaluate (x), index_case (x, c)(:)), "case %d, %s", c, kind{1});
%!     else
%!       try
%!         d.evaluate (x);
%!         error ("no error");
%!       catch err
%!         assert (strcmp (err.identifier, id), "case %d, %s: %s (%s)", c, kind{1}, err.identifier, err.message);
%!       end_try_catch
%!     endif
%!   endfor
%! endfor

%!function mixed_case (h, op, c, left, shape, raw)
%!  ## A recorded array (of the given shape) and a plain scalar or matrix c
%!  ## combined by one of + - .* ./ * / (c on the left when left is true), or
%!  ## negated or square-rooted (operators 7 and 8, c not used), each result
%!  ## plus the last input and times it, all of them outputs: through the
%!  ## value class, or (raw true) through the scalar recording calls in the
%!  ## order the element loop records.
%!  proto = __dravik_codes__ ();
%!  names = {"plus", "minus", "times", "rdivide", "times", "rdivide", "uminus", "sqrt"};
%!  n = prod (shape);
%!  if (raw)
%!    nodes = zeros (1, n);
%!    for k = 1:n
%!      nodes(k) = dravik (h, proto.record.input);
%!    endfor
%!    o = proto.operator.(names{op});
%!    if (op > 6)
%!      r = zeros (1, n);
%!      for k = 1:n
%!        r(k) = dravik (h, proto.record.unary, nodes(k), o);
%!      endfor
%!    else
%!      ## The constants in column-major order, then the operations in the
%!      ## column-major order of the expanded result.
%!      kc = zeros (size (c));
%!      for j = 1:numel (c)
%!        kc(j) = dravik (h, proto.record.constant, c(j));
%!      endfor
%!      ix = reshape (1:n, shape) + 0 * reshape (1:numel (c), size (c));
%!      ic = 0 * reshape (1:n, shape) + reshape (1:numel (c), size (c));
%!      r = zeros (1, numel (ix));
%!      for k = 1:numel (ix)
%!        if (left)
%!          r(k) = dravik (h, proto.record.binary, kc(ic(k)), o, nodes(ix(k)));
%!        else
%!          r(k) = dravik (h, proto.record.binary, nodes(ix(k)), o, kc(ic(k)));
%!        endif
%!      endfor
%!    endif
%!    last = nodes(end);
%!    n = numel (r);
%!    for k = 1:n
%!      r(k) = dravik (h, proto.record.binary, r(k), proto.operator.plus, last);
%!    endfor
%!    for k = 1:n
%!      r(k) = dravik (h, proto.record.binary, r(k), proto.operator.times, last);
%!    endfor
%!    for k = 1:n
%!      dravik (h, proto.record.output, r(k));
%!    endfor
%!  else
%!    x = reshape (dravik_input (h, n), shape);
%!    f = {@plus, @minus, @times, @rdivide, @mtimes, @mrdivide}{min (op, 6)};
%!    if (op == 7)
%!      y = -x;
%!    elseif (op == 8)
%!      y = sqrt (x);
%!    elseif (left)
%!      y = f (c, x);
%!    else
%!      y = f (x, c);
%!    endif
%!    ## The values the algorithm sees (looking at them marks the run
%!    ## data-dependent, which changes nothing here).
%!    global MIXED_VALUES
%!    MIXED_VALUES = double (y);
%!    dravik_output ((y(:) + x(end)) .* x(end));
%!  endif
%!endfunction

%!function [v, message, id] = mixed_outcome (d, x)
%!  v = [];
%!  message = "";
%!  id = "";
%!  try
%!    v = d.evaluate (x);
%!  catch err
%!    message = err.message;
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!test
%! ## A recorded value with a plain scalar (0, 1, -0, 2.5, -3, Inf) on either
%! ## side of + - .* ./ * / (a recorded divisor of / a scalar), with a plain
%! ## row, column, matrix or empty array on either side of + - .* ./, and
%! ## negation and square root, for a scalar, a row and a matrix, at points
%! ## with positive data, with a zero and with a negative zero: the
%! ## value class records the graph of the scalar recording calls, and the
%! ## numbers are those of doubles, bit for bit, in the classic kind and
%! ## the graph replayed into the matrices; the values the algorithm sees
%! ## are those of doubles, bit for bit.
%! shapes = {[1 1], [1 3], [2 2]};
%! for kind = {"classic", "graph-matrix"}
%!   for op = 1:8
%!     for c = {0, 1, -0, 2.5, -3, Inf, [2.5 -3 0], [2.5; -0], [1 2; -3 Inf], zeros(0, 3)}
%!       c = c{1};
%!       for left = [false true]
%!         for s = 1:numel (shapes)
%!           sh = shapes{s};
%!           if ((op == 6 && left && s > 1) || (op > 6 && ! (isequal (c, 0) && ! left))
%!               || (op > 4 && ! isscalar (c)))
%!             continue;
%!           endif
%!           a = Dravik (@(h) mixed_case (h, op, c, left, sh, false), kind{1}, "measure", 0);
%!           r = Dravik (@(h) mixed_case (h, op, c, left, sh, true), kind{1}, "measure", 0);
%!           for point = 1:3
%!             ## Positive data, then a +0 first, then negatives after a -0.
%!             x = (1.5 + (1:prod (sh)) * 0.25) * (1 - 2 * (point == 3));
%!             if (point > 1)
%!               x(1) = 0 * x(end);
%!             endif
%!             where = sprintf ("%s, operator %d, c = %s, left %d, %dx%d, x(1) %g", kind{1}, op, mat2str (c), left, sh, x(1));
%!             f = {@plus, @minus, @times, @rdivide, @mtimes, @mrdivide, @uminus, @sqrt}{op};
%!             xs = reshape (x, sh);
%!             try
%!               if (op > 6)
%!                 y = f (xs);
%!               elseif (left)
%!                 y = f (c, xs);
%!               else
%!                 y = f (xs, c);
%!               endif
%!             catch
%!               ## Shapes that do not conform are refused by name.
%!               [~, ~, id] = mixed_outcome (a, x);
%!               assert (strcmp (id, "dravik:sizeMismatch"), "%s: %s", where, id);
%!               continue;
%!             end_try_catch
%!             [va, ea] = mixed_outcome (a, x);
%!             [vr, er] = mixed_outcome (r, x);
%!             ## A refusal (x / 0, the root of a negative, no outputs) is
%!             ## the same refusal.
%!             assert (strcmp (ea, er), "%s: %s against %s", where, ea, er);
%!             if (! isempty (ea))
%!               continue;
%!             endif
%!             ## Bit for bit against the scalar calls, signed zeros
%!             ## included.  Without zeros in the data the doubles agree too;
%!             ## the recorder's simplifications (x + 0 is x, 0 / x is 0) part
%!             ## from doubles at a zero x, for both paths alike.
%!             bits = @(v) typecast (v(:), "uint64");
%!             assert (isequal (bits (va), bits (vr)), where);
%!             ## The values the algorithm sees are those of doubles.
%!             global MIXED_VALUES
%!             assert (isequal (bits (MIXED_VALUES), bits (y)), where);
%!             assert (point > 1 || isequal (va, (y(:) + x(end)) .* x(end)), where);
%!             assert (isequal (a.graph (), r.graph ()), where);
%!           endfor
%!         endfor
%!       endfor
%!     endfor
%!   endfor
%! endfor

%!function r = packed_ops (x)
%!  ## Operations of graph mode's packed fast paths (two recorded operands,
%!  ## a recorded one with a plain one, broadcasts, negation, abs, sqrt,
%!  ## indexing, assignment with growth), on doubles or recorded values.
%!  a = x(1:3);
%!  b = x(4:6);
%!  q = a ./ b;
%!  s = a;
%!  s(2) = b(3);
%!  s(5) = b(1);
%!  r = {a + b, a - b, a .* b, q, q - q, q .* 0, a(1) * b, b / a(3), a' + b, ...
%!       b - a', -a, 2 .* a, a - 1, 1 ./ b, [a, b](4:5), s};
%!  r{end + 1} = abs (b);
%!  r{end + 1} = sqrt (abs (a));
%!  r{end + 1} = sqrt (q - q);   # NaN where q is infinite
%!endfunction
%!function packed_alg (h)
%!  global PACKED_VALUES
%!  x = dravik_input (h, 6);
%!  r = packed_ops (x);
%!  PACKED_VALUES = cellfun (@double, r, "UniformOutput", false);
%!  dravik_output (x(1) * x(2));
%!endfunction

%!test
%! ## The values the algorithm sees through the packed fast paths (the
%! ## module computes them) are those of doubles, bit for bit: signed
%! ## zeros, overflow to Inf, Inf - Inf and Inf * 0 (NaN), subnormal
%! ## results, broadcasts and growth.
%! global PACKED_VALUES
%! points = {[1e308, -0, 3, 1e-308, 5, -2], [-1e308, 0, -0.5, 3e-320, -7, 4], ...
%!           [2, 3, 4, 5, 6, 7]};
%! for p = 1:numel (points)
%!   x = points{p};
%!   PACKED_VALUES = {};
%!   d = Dravik (@packed_alg, "classic", "measure", 0);
%!   try
%!     d.evaluate (x);
%!   catch
%!     ## A point may fail the analysis (an overflow); the values seen
%!     ## during the run are what is checked.
%!   end_try_catch
%!   want = packed_ops (x);
%!   assert (numel (PACKED_VALUES) == numel (want), "point %d: no run", p);
%!   for k = 1:numel (want)
%!     got = PACKED_VALUES{k};
%!     assert (isequal (size (got), size (want{k})), "point %d, result %d: shape", p, k);
%!     assert (isequal (typecast (got(:), "uint64"), typecast (want{k}(:), "uint64")),
%!             "point %d, result %d: %s vs %s", p, k, mat2str (got), mat2str (want{k}));
%!   endfor
%! endfor
