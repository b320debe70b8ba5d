% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __select__: the elements idx (linear or logical, reshaped to sz) of x,
## sharing their nodes.
function y = __select__ (x, idx, sz)
  n = reshape (imag (x.a)(idx), sz);
  v = reshape (real (x.a)(idx), sz);
  y = __share__ (x.h, x.t, x.rc, n, v);
endfunction
