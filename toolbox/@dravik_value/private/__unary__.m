% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __unary__: an elementwise unary operation (5 square root, 6 negation, 8-27
## the elementary functions of one operand), recorded in one host call.
function z = __unary__ (op, a)
  persistent proto = __dravik_codes__ ();
  v = __value__ (op, real (a.a), 0);
  if (isempty (v))
    n = zeros (size (v));
  elseif (a.rc)
    n = __shape__ (dravik (a.h, proto.record.unary_array, imag (a.a), op, real (a.a), v), size (v));
  else
    n = __shape__ (dravik (a.h, proto.record.unary_array, imag (a.a), op), size (v));
  endif
  z = __wrap__ (a.h, a.t, a.rc, n, v);
endfunction
