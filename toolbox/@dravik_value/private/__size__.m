% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __size__: an array of the shape of x, recorded value or not.
function a = __size__ (x)
  if (isa (x, "dravik_value"))
    a = real (x.a);
  else
    a = x;
  endif
endfunction
