% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __bracket__: records as guards that each element of the recorded value x
## lies where the piecewise-constant function name ("floor", "ceil", "fix",
## "round") has the value k = name (real (x.a)) it has now, so that the graph is
## reused wherever every element stays between the same two jumps.
##
## Each element gets the interval of its k: floor [k, k+1), ceil (k-1, k],
## fix the one of floor above 0 and of ceil below, round [k-0.5, k+0.5)
## above 0 and (k-0.5, k+0.5] below (halves away from zero). The bounds are
## exact doubles below 2^52; from there on every double is a whole number
## and f (x) = x, so an element of that size, or infinite, is guarded equal
## to its value, and a NaN stays NaN. A zero result has a sign that depends
## on the side x comes from (floor (-0) is -0, round (-0.3) is -0), so the
## interval ending at 0 leaves 0 out; an element that is exactly 0 cannot
## be told from -0 by a comparison, and marks the run data-dependent
## instead, as does the matrix analysis, which keeps no graph.
function __bracket__ (name, x, k)
  v = real (x.a)(:);
  k = k(:);
  if (x.rc || any (v == 0))
    __mark__ (x);
    return;
  endif
  __guard__ ("isnan", isnan (real (x.a)), x);
  nan = isnan (v);
  exact = ! nan & ! (abs (v) < 2^52);
  rest = ! nan & ! exact;
  ## Lower and upper bounds, and whether each excludes its end.
  switch (name)
    case "floor"
      up = true (size (v));
    case "ceil"
      up = false (size (v));
    case "fix"
      up = v > 0;
    case "round"
      up = [];
    otherwise
      error ("dravik:internal", "__bracket__: no intervals for %s", name);
  endswitch
  if (isempty (up))
    pos = v > 0;
    lo = k - 0.5;
    hi = k + 0.5;
    lo_open = ! pos;
    hi_open = pos;
    ## round (x) is +0 on (0, 0.5) and -0 on (-0.5, 0).
    zero = k == 0;
    lo(zero & pos) = 0;
    lo_open(zero & pos) = true;
    hi(zero & ! pos) = 0;
    hi_open(zero & ! pos) = true;
  else
    lo = k - ! up;
    hi = k + up;
    lo_open = ! up | k == 0;
    hi_open = up | k == 0;
  endif
  bound (x, exact, "eq", v);
  bound (x, rest & ! lo_open, "ge", lo);
  bound (x, rest & lo_open, "gt", lo);
  bound (x, rest & ! hi_open, "le", hi);
  bound (x, rest & hi_open, "lt", hi);
endfunction

## Guards rel (x(i), b(i)) true for the elements i in mask.
function bound (x, mask, rel, b)
  if (! any (mask))
    return;
  endif
  c = __lift__ (b(mask), x.h, x.t, x.rc);
  n = imag (x.a)(mask);
  __guard_nodes__ (x, rel, n(:), imag (c.a)(:), true (nnz (mask), 1));
endfunction
