% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __reduce__: folds x along dimension dim with the binary operator op (1 for
## sums, 3 for products) from the first element to the last, in one host call
## that also computes the values in that order; empty runs give the constant
## 0 or 1.
function z = __reduce__ (x, op, dim)
  persistent proto = __dravik_codes__ ();
  sz = size (real (x.a));
  if (nargin < 3)
    dim = [];
  endif
  dim = __dimension__ (sz, dim);
  sz(end+1:dim) = 1;
  perm = [dim, setdiff(1:numel (sz), dim)];
  len = sz(dim);
  ncol = prod (sz([1:dim-1, dim+1:end]));
  nn = reshape (permute (imag (x.a), perm), len, ncol);
  vv = reshape (permute (real (x.a), perm), len, ncol);
  osz = sz;
  osz(dim) = 1;
  if (ncol == 0)
    n = zeros (1, 0);
    v = zeros (1, 0);
  else
    [n, v] = dravik (x.h, proto.record.reduction_array, nn, op, vv);
    n = __shape__ (n, [1, ncol]);
    v = __shape__ (v, [1, ncol]);
  endif
  n = ipermute (reshape (n, osz(perm)), perm);
  v = ipermute (reshape (v, osz(perm)), perm);
  z = __wrap__ (x.h, x.t, x.rc, n, v);
endfunction
