% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __choice_guards__: guards of the elements max (is_max) or min chose
## along dimension dim of x; chosen holds their linear indices (x's shape
## with dim collapsed to 1). The choice is the first extreme element that
## is not NaN, so it stays the same where, for every element, whether it is
## NaN stays the same, the chosen one is strictly beyond every element
## before it and at least as far as every element after it.
function __choice_guards__ (x, dim, chosen, is_max)
  __guard__ ("isnan", isnan (real (x.a)), x);
  n = size (real (x.a), dim);
  if (n < 2 || isempty (real (x.a)))
    return;
  endif
  [L, C] = __along__ (x, dim, chosen);
  pos = (1:n)' + zeros (1, columns (L));
  [~, chosen_pos] = max (L == C, [], 1);
  ## As columns: a vector indexed by a vector keeps its own orientation.
  xv = real (x.a)(:);
  xn = imag (x.a)(:);
  for before = [true false]
    if (before)
      sel = pos < chosen_pos;
      rel = ifelse_rel (is_max, "gt", "lt");
    else
      sel = pos > chosen_pos;
      rel = ifelse_rel (is_max, "ge", "le");
    endif
    a = C(sel);
    b = L(sel);
    __guard_nodes__ (x, rel, xn(a), xn(b), __relation__ (rel, xv(a), xv(b)));
  endfor
endfunction

function r = ifelse_rel (cond, a, b)
  if (cond)
    r = a;
  else
    r = b;
  endif
endfunction
