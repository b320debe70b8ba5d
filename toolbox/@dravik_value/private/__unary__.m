## __unary__: an elementwise unary operation (5 square root, 6 negation).
function z = __unary__ (op, a)
  n = zeros (size (a.n));
  v = zeros (size (a.v));
  for i = 1:numel (v)
    [n(i), v(i)] = __op__ (a.h, op, a.n(i), a.v(i), 0, 0);
  endfor
  z = __wrap__ (a.h, a.t, a.rc, n, v);
endfunction
