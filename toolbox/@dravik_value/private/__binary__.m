## __binary__: an elementwise binary operation with broadcasting.
function z = __binary__ (op, a, b)
  [h, t, rc] = __context__ (a, b);
  a = __lift__ (a, h, t, rc);
  b = __lift__ (b, h, t, rc);
  try
    v = __value__ (op, a.v, b.v);
    na = a.n + zeros (size (v));
    nb = b.n + zeros (size (v));
  catch
    error ("dravik:sizeMismatch", "dravik_value: operands of sizes %s and %s do not conform",
           mat2str (size (a.v)), mat2str (size (b.v)));
  end_try_catch
  va = a.v + zeros (size (v));
  vb = b.v + zeros (size (v));
  n = zeros (size (v));
  for i = 1:numel (v)
    [n(i), v(i)] = __op__ (h, op, na(i), va(i), nb(i), vb(i));
  endfor
  z = __wrap__ (h, t, rc, n, v);
endfunction
