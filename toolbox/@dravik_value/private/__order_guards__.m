% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __order_guards__: guards of the order sort found along dimension dim of
## x; order holds the linear indices of the sorted elements (x's shape).
## Sorting is stable and puts NaN last (first when descending), so the
## order stays the same where, for every element, whether it is NaN stays
## the same and every two neighbours that are not NaN keep their relation:
## at most (at least, descending) when they are in their original order,
## strictly so when they were swapped.
function __order_guards__ (x, dim, order, descending)
  __guard__ ("isnan", isnan (real (x.a)), x);
  if (size (real (x.a), dim) < 2 || isempty (real (x.a)))
    return;
  endif
  [~, P] = __along__ (x, dim, order);
  a = P(1:end-1, :);
  b = P(2:end, :);
  ## As columns: a vector indexed by a vector keeps its own orientation.
  xv = real (x.a)(:);
  xn = imag (x.a)(:);
  both = ! (isnan (xv(a)) | isnan (xv(b)));
  for swapped = [false true]
    sel = both & ((a > b) == swapped);
    rels = {"le", "lt"; "ge", "gt"};   # strict when swapped
    rel = rels{1 + descending, 1 + swapped};
    __guard_nodes__ (x, rel, xn(a(sel)), xn(b(sel)), __relation__ (rel, xv(a(sel)), xv(b(sel))));
  endfor
endfunction
