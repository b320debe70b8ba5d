% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __dimension__: the dimension a function of x works along, for the size sz
## of x.  Without dim, the first non-singleton one.  A given dim must be a
## positive whole number; one beyond the last dimension is a singleton, and
## is answered as the first such (numel (sz) + 1), so that callers can pad
## the size up to dim without building arrays as long as a huge dim.
function dim = __dimension__ (sz, dim)
  if (isempty (dim))
    dim = find (sz != 1, 1);
    if (isempty (dim))
      dim = 1;
    endif
    return;
  endif
  if (! (isnumeric (dim) && isreal (dim) && isscalar (dim) && dim >= 1
         && dim == fix (dim) && isfinite (dim)))
    error ("dravik:badDimension", "dravik_value: DIM must be a positive whole number");
  endif
  dim = min (double (dim), numel (sz) + 1);
endfunction
