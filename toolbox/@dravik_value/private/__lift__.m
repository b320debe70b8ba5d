% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __lift__: a recorded value for x; plain doubles become recorded constants,
## all of them in one host call.
function x = __lift__ (x, h, t, rc)
  persistent proto = __dravik_codes__ ();
  if (isa (x, "dravik_value"))
    return;
  endif
  if (! (isnumeric (x) || islogical (x)))
    error ("dravik:badOperand", "dravik_value: operands must be real numbers, not %s", class (x));
  elseif (! isreal (x))
    error ("dravik:badOperand", "dravik_value: operands must be real numbers, not complex");
  endif
  x = double (x);
  if (issparse (x))
    ## The module reads constants in place, which a sparse array cannot give.
    x = full (x);
  endif
  if (isempty (x))
    n = zeros (size (x));
  else
    n = __shape__ (dravik (h, proto.record.constant_array, x), size (x));
  endif
  x = __wrap__ (h, t, rc, n, x);
endfunction
