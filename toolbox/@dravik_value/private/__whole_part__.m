% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __whole_part__: mod (name "floor") or rem (name "fix") of x and y as
## Octave computes them on doubles, recorded with guards on the regime of
## each element, so that the graph replays wherever every element stays in
## its regime. Octave's rule per element: y == 0 gives x (mod) or NaN (rem);
## otherwise, with q = x ./ y, a y that is not whole and a q within a
## relative eps of a nonzero whole number give a zero ("snapping"); else
## v = x - y .* name (q); the result then takes the sign of y (mod) or x
## (rem), except where x == y.
##
## Regimes and what keeps each sound at a new point:
## - y == 0: x or NaN; guard y == 0.
## - y NaN or infinite, x NaN or infinite: NaN whatever the other operand
##   is (mod of an infinite x also needs y != 0); guard isnan or isinf.
## - generic (q finite, not whole, not snapping): k = name (q) is constant
##   and q stays strictly inside (k, k + 1) (fix: (k - 1, k) below 0), away
##   from the runs of doubles that snap; then x - k .* y already has the
##   sign Octave gives it where the sign operand is positive, and
##   -(k .* y - x) (which is -0, not +0, where it cancels) where negative.
##   The sign operand's sign is guarded when both operands are recorded.
## - snapping: a signed zero; q is guarded to stay in its run of doubles
##   that snap to the same whole number, and y between its two whole
##   neighbours.
## - anything else (a zero or infinite quotient, a whole quotient with a
##   whole y): the value Octave gives, and the run marked data-dependent.
## The matrix analysis keeps no graph: there every guard marks the run.
function r = __whole_part__ (name, x, y)
  is_mod = strcmp (name, "floor");
  xr = isa (x, "dravik_value");
  yr = isa (y, "dravik_value");
  [h, tok, rc] = __context__ (x, y);
  xv = __size__ (x);
  yv = __size__ (y);
  ## A complex plain operand would reach the recording only through values
  ## the matrix kind does not record: refused here, in every kind.
  if (! isreal (yv) || ! isreal (xv))
    error ("dravik:badOperand", "dravik_value: operands must be real numbers, not complex");
  endif
  sz = size (xv + yv);
  ## Times ones, not plus zeros, which would turn -0 into +0.
  xv = xv .* ones (sz);
  yv = yv .* ones (sz);
  if (xr)
    ctx = x;
  else
    ctx = y;
  endif
  if (xr)
    xn = imag (x.a) + zeros (sz);
  endif
  if (yr)
    yn = imag (y.a) + zeros (sz);
  endif
  if (is_mod)
    s = yv;
  else
    s = xv;
  endif

  Z = yv == 0;
  N = ! Z & (isnan (xv) | isnan (yv) | isinf (xv) | isinf (yv));
  fin = ! Z & ! N;
  q = xv ./ yv;
  yw = floor (yv + 0.5) == yv;
  sn = fin & snaps (q);
  S = sn & ! yw;
  M = fin & ! S & (q == 0 | isinf (q) | q == round (q) | (sn & yw & yr));
  G = fin & ! S & ! M;

  ## Values: the recorded formula where it holds, constants elsewhere.
  k = zeros (sz);
  k(G | M) = feval (name, q(G | M));
  vals = NaN (sz);
  neg = signbit (s) & xv != yv;
  vals(S) = 0;
  vals(S & neg) = -0;
  if (any ((G | M)(:)))
    t = k .* y;
    r = x - t;
    r = put (r, G & neg, -(t - x));
    if (any (M(:)))
      a = abs (r);
      r = put (r, M, a);
      r = put (r, M & neg, -a);
      __mark__ (x, y);
    endif
    r = put (r, S | N | (Z & ! is_mod), vals);
  else
    r = __lift__ (vals, h, tok, rc);
  endif
  if (is_mod && any (Z(:)))
    r = put (r, Z, x);
  endif

  ## Guards.
  if (yr)
    bound (ctx, yn, Z, "eq", 0);
  endif
  yn_ = N & isnan (yv);
  yi_ = N & ! yn_ & isinf (yv);
  xn_ = N & ! yn_ & ! yi_ & isnan (xv);
  xi_ = N & ! yn_ & ! yi_ & ! xn_;
  if (yr)
    bound (ctx, yn, yn_, "isnan");
    bound (ctx, yn, yi_, "isinf");
    if (is_mod)
      bound (ctx, yn, xi_, "ne", 0);
    endif
  endif
  if (xr)
    bound (ctx, xn, xn_, "isnan");
    bound (ctx, xn, xi_, "isinf");
  endif
  if (! any ((G | S)(:)))
    return;
  endif
  qq = x ./ y;
  qn = imag (qq.a) + zeros (sz);
  ## Generic elements: strictly between the snapping runs at both ends.
  lo = floor (q);
  hi = lo + 1;
  zoned = G & (yr | ! yw);
  at = zoned & lo != 0;
  lo(at) = run (lo(at), +1);
  at = zoned & hi != 0;
  hi(at) = run (hi(at), -1);
  bound (ctx, qn, G, "gt", lo);
  bound (ctx, qn, G, "lt", hi);
  if (xr && yr)
    sn_ = xn;
    if (is_mod)
      sn_ = yn;
    endif
    bound (ctx, sn_, G & s > 0, "gt", 0);
    bound (ctx, sn_, G & s < 0, "lt", 0);
  endif
  ## Snapping elements: the run of snapping doubles around q; where the
  ## zero is -0 the run stops short of q == 1, where x == y gives +0.
  lo = q;
  hi = q;
  lo(S) = run (q(S), -1);
  hi(S) = run (q(S), +1);
  one = S & signbit (s);
  lo(one & q > 1) = max (lo(one & q > 1), 1 + eps);
  hi(one & q < 1) = min (hi(one & q < 1), 1 - eps / 2);
  lo(one & q == 1) = 1;
  hi(one & q == 1) = 1;
  bound (ctx, qn, S, "ge", lo);
  bound (ctx, qn, S, "le", hi);
  if (yr)
    bound (ctx, yn, S, "gt", floor (yv));
    bound (ctx, yn, S, "lt", floor (yv) + 1);
  endif
endfunction

## Whether Octave's mod and rem snap the quotient q to a whole number
## (where y is not whole): within a relative eps of its nearest whole
## number, computed as Octave computes it.
function tf = snaps (q)
  m = floor (q + 0.5);
  tf = isfinite (q) & abs ((q - m) ./ m) < eps;
endfunction

## The farthest double from each a, stepping towards dir (+1 up, -1 down),
## up to which every double snaps to the whole number a snaps to (a snaps
## itself). At most 16 steps: a shorter run is still sound, it only leaves
## points to a new run.
function a = run (a, dir)
  m = floor (a + 0.5);
  for i = 1:16
    c = step (a, dir);
    ok = snaps (c) & floor (c + 0.5) == m;
    if (! any (ok))
      break;
    endif
    a(ok) = c(ok);
  endfor
endfunction

## The neighbouring double of each element of a (nonzero, finite) towards
## dir.
function c = step (a, dir)
  away = sign (a) == dir;
  m = abs (a);
  c = m + eps (m);
  ## Towards zero: half a spacing below a power of two, else a spacing.
  down = m - eps (m) / 2;
  down(down == m) = m(down == m) - eps (m(down == m));
  c(! away) = down(! away);
  c = sign (a) .* c;
endfunction

## r with the elements in mask taken from v (same shape as r, or scalar).
function r = put (r, mask, v)
  if (! any (mask(:)))
    return;
  endif
  S = substruct ("()", {mask});
  if (isa (v, "dravik_value"))
    if (! isscalar (real (v.a)))
      v = subsref (v, S);
    endif
  elseif (! isscalar (v))
    v = v(mask);
  endif
  r = subsasgn (r, S, v);
endfunction

## Guards rel (a(i), b(i)) true for the elements i in mask, a given by its
## nodes an; b plain numbers (scalar or of the shape of mask), none for
## "isnan" and "isinf".
function bound (ctx, an, mask, rel, b)
  if (! any (mask(:)))
    return;
  endif
  bn = 0;
  if (nargin > 4)
    if (! isscalar (b))
      b = b(mask);
    endif
    c = __lift__ (b(:) + zeros (nnz (mask), 1), ctx.h, ctx.t, ctx.rc);
    bn = imag (c.a)(:);
  endif
  __guard_nodes__ (ctx, rel, an(mask)(:), bn, true (nnz (mask), 1));
endfunction
