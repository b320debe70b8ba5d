## __select__: the elements idx (linear or logical, reshaped to sz) of x,
## sharing their nodes and keepers.
function y = __select__ (x, idx, sz)
  n = reshape (x.n(idx), sz);
  v = reshape (x.v(idx), sz);
  k = {};
  if (x.rc)
    k = reshape (x.k(idx), sz);
  endif
  y = dravik_value (x.h, n, v, k, x.t, x.rc);
endfunction
