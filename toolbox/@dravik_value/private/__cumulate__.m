% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __cumulate__: the running sums (op 1) or products (op 3) of x along
## dimension dim (default the first non-singleton one): element i is element
## i - 1 combined with the i-th element of x, from the first to the last.
function z = __cumulate__ (x, op, dim)
  sz = size (real (x.a));
  dim = __dimension__ (sz, dim);
  sz(end+1:dim) = 1;
  z = x;
  if (sz(dim) < 2)
    return;
  endif
  ## Linear indices of the slices along dim: row i of idx holds slice i.
  idx = permute (reshape (1:prod (sz), sz), [dim, setdiff(1:numel (sz), dim)]);
  idx = reshape (idx, sz(dim), []);
  acc = __at__ (x, idx(1, :));
  for i = 2:sz(dim)
    cur = __at__ (x, idx(i, :));
    if (op == 1)
      acc = acc + cur;
    else
      acc = acc .* cur;
    endif
    z = __put__ (z, acc, idx(i, :));
  endfor
endfunction
