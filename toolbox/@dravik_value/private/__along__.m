% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __along__: the linear indices of x's elements as an n x m matrix L, one
## column per slice along dimension dim (n = size (x, dim)); with picked
## (indices in a shape whose dim has p entries per slice), those indices as
## a p x m matrix C in the same slice order (a picked shape whose dim has
## one entry is expanded to n rows).
function [L, C] = __along__ (x, dim, picked)
  sz = size (real (x.a));
  sz(end+1:dim) = 1;
  perm = [dim, setdiff(1:numel (sz), dim)];
  n = sz(dim);
  L = reshape (permute (reshape (1:numel (real (x.a)), sz), perm), n, []);
  C = [];
  if (nargin > 2)
    psz = size (picked);
    psz(end+1:numel (sz)) = 1;
    C = reshape (permute (picked, perm), psz(dim), []);
    if (rows (C) == 1)
      C = C + zeros (n, 1);
    endif
  endif
endfunction
