## __op__: records one scalar operation on node numbers na, nb with values
## va, vb and returns the result's node and value.  In matrix mode the caller
## owns the one reference the module gives the result.
function [n, z] = __op__ (h, op, na, va, nb, vb)
  if (op >= 5)
    z = __value__ (op, va, 0);
    n = dravik (h, 3, na, op, va, z);
  else
    z = __value__ (op, va, vb);
    n = dravik (h, 4, na, op, nb, va, vb, z);
  endif
endfunction
