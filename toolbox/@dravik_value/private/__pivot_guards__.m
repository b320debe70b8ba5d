% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __pivot_guards__: the choices column k of the elimination in __gepp__
## makes on the recorded matrix A (graph mode), with the guards that keep
## them: p is the pivot row, pivot its value, tiny whether the multipliers
## are divided by the pivot rather than multiplied by its reciprocal
## (|pivot| below realmin; only asked when k < n).
##
## The pivot is the first entry of largest magnitude among A(k:n, k), NaN
## left aside as max does (the first entry when all are NaN). Its choice
## stays where, for every entry, whether it is NaN stays, and the magnitude
## of the chosen one is strictly above those before it and at least those
## after it. The magnitudes are recorded (exact operations that only the
## guards read); the last column has one entry and compares none. Then
## pivot == 0 is guarded against a recorded 0, and |pivot| >= realmin
## against a recorded realmin for a nonzero pivot when k < n. consts holds
## the nodes of those two constants once lifted, so that each is lifted
## once per elimination.
##
## The magnitudes and their guards are those of abs and of max on a vector
## (__vector_choice__), written out here: going through the class's abs and max
## costs about 0.1 ms more a column, which an elimination pays n - 1 times
## at every run.
function [p, pivot, tiny, consts] = __pivot_guards__ (A, k, consts)
  persistent proto = __dravik_codes__ ();
  h = A.h;
  n = rows (real (A.a));
  col = real (A.a)(k:n, k);
  tiny = false;
  if (k < n)
    mag = abs (col);
    [~, i] = max (mag);
    magn = dravik (h, proto.record.unary_array, imag (A.a)(k:n, k), proto.operator.abs);
    dravik (h, proto.record.guard, magn, proto.relation.isnan, 0, double (isnan (mag)));
    if (i > 1)
      b = 1:i-1;
      dravik (h, proto.record.guard, magn(i), proto.relation.gt, magn(b), double (mag(i) > mag(b)));
    endif
    if (i < numel (mag))
      a = i+1:numel (mag);
      dravik (h, proto.record.guard, magn(i), proto.relation.ge, magn(a), double (mag(i) >= mag(a)));
    endif
  else
    i = 1;
  endif
  p = k + i - 1;
  pivot = col(i);
  if (isempty (consts.zero))
    consts.zero = dravik (h, proto.record.constant_array, 0);
  endif
  dravik (h, proto.record.guard, imag (A.a)(p, k), proto.relation.eq, consts.zero, double (pivot == 0));
  if (k < n && pivot != 0)
    if (isempty (consts.tiny))
      consts.tiny = dravik (h, proto.record.constant_array, realmin);
    endif
    big = mag(i) >= realmin;
    dravik (h, proto.record.guard, magn(i), proto.relation.ge, consts.tiny, double (big));
    tiny = ! big;
  endif
endfunction
