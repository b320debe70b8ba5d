% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {[@var{m}, @var{i}] =} __vector_choice__ (@var{x}, @var{is_max})
## Internal: @code{max} (@var{is_max} true) or @code{min} of a vector of
## graph mode, the pivot search of an elimination, with the guards of
## @code{__choice_guards__} written out for one slice, without its index
## bookkeeping.  The chosen element is beyond those before it and at least
## as far as those after it (the first of equals wins), and no element is
## NaN.  The three guard calls are made here directly (not through
## @code{__guard_nodes__} and @code{__relation__}): this path runs once per
## pivot, and @code{max} and @code{min} call it first thing.
## @end deftypefn

function [m, i] = __vector_choice__ (x, is_max)
  persistent guard = __dravik_codes__ ().record.guard;
  persistent rel = __dravik_codes__ ().relation;
  xv = real (x.a)(:);
  xn = imag (x.a)(:);
  if (is_max)
    [~, i] = max (xv);
  else
    [~, i] = min (xv);
  endif
  dravik (x.h, guard, imag (x.a), rel.isnan, 0, double (isnan (real (x.a))));
  if (i > 1)
    b = 1:i-1;
    if (is_max)
      dravik (x.h, guard, xn(i), rel.gt, xn(b), double (xv(i) > xv(b)));
    else
      dravik (x.h, guard, xn(i), rel.lt, xn(b), double (xv(i) < xv(b)));
    endif
  endif
  if (i < numel (xv))
    a = i+1:numel (xv);
    if (is_max)
      dravik (x.h, guard, xn(i), rel.ge, xn(a), double (xv(i) >= xv(a)));
    else
      dravik (x.h, guard, xn(i), rel.le, xn(a), double (xv(i) <= xv(a)));
    endif
  endif
  m = x;
  m.a = x.a(i);
endfunction
