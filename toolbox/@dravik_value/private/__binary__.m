% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __binary__: an elementwise binary operation (1-4, or 28-30 pow, atan2,
## hypot) with broadcasting, recorded in one host call.  The module expands a scalar operand itself; other
## broadcasts (a row with a matrix) expand the node arrays here.
function z = __binary__ (op, a, b)
  persistent proto = __dravik_codes__ ();
  [h, t, rc] = __context__ (a, b);
  a = __lift__ (a, h, t, rc);
  b = __lift__ (b, h, t, rc);
  try
    switch (op)
      case 1
        v = real (a.a) + real (b.a);
      case 2
        v = real (a.a) - real (b.a);
      case 3
        v = real (a.a) .* real (b.a);
      case 4
        v = real (a.a) ./ real (b.a);
      otherwise
        ## pow, atan2 and hypot (codes 28-30)
        v = __value__ (op, real (a.a), real (b.a));
    endswitch
  catch
    error ("dravik:sizeMismatch", "dravik_value: operands of sizes %s and %s do not conform",
           mat2str (size (real (a.a))), mat2str (size (real (b.a))));
  end_try_catch
  na = imag (a.a);
  nb = imag (b.a);
  va = real (a.a);
  vb = real (b.a);
  if (! (isscalar (na) || size_equal (na, v)))
    na = na + zeros (size (v));
    va = va + zeros (size (v));
  endif
  if (! (isscalar (nb) || size_equal (nb, v)))
    nb = nb + zeros (size (v));
    vb = vb + zeros (size (v));
  endif
  if (isempty (v))
    n = zeros (size (v));
  elseif (rc)
    n = __shape__ (dravik (h, proto.record.binary_array, na, op, nb, va, vb, v), size (v));
  else
    n = __shape__ (dravik (h, proto.record.binary_array, na, op, nb), size (v));
  endif
  z = __wrap__ (h, t, rc, n, v);
endfunction
