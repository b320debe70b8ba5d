% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __share__: a recorded value of elements that other values hold already
## (a selection, a concatenation, an assignment): in matrix mode the module
## counts one more reference for each element, in one host call, and a keeper
## of the new value holds them.
function x = __share__ (h, t, rc, n, v)
  persistent proto = __dravik_codes__ ();
  if (rc && ! isempty (n))
    dravik (h, proto.record.reference_array, n);
  endif
  x = __wrap__ (h, t, rc, n, v);
endfunction
