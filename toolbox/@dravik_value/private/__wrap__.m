% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __wrap__: a recorded value from nodes n (any shape) whose references the
## caller owns, one per element as the module hands them out; in matrix mode
## one keeper gives them all back, in one host call, when the value dies.
function x = __wrap__ (h, t, rc, n, v)
  ## Filling the fields of a stored blank value is many times cheaper than
  ## the constructor call.
  persistent blank made = false;
  if (! made)
    blank = dravik_value ([], [], [], [], [], false);
    made = true;
  endif
  x = blank;
  x.h = h;
  x.a = complex (v, n);
  x.t = t;
  if (rc)
    x.rc = true;
    if (! isempty (n))
      x.k = __dravik_keeper__ (h, n, t);
    endif
  endif
endfunction
