## __reduce__: folds x along dimension dim with the binary operator op
## (1 for sums, 3 for products); empty runs give the constant e.
function z = __reduce__ (x, op, dim, e)
  sz = size (x.v);
  if (nargin < 3 || isempty (dim))
    dim = find (sz != 1, 1);
    if (isempty (dim))
      dim = 1;
    endif
  endif
  sz(end+1:dim) = 1;
  perm = [dim, setdiff(1:numel (sz), dim)];
  len = sz(dim);
  nn = reshape (permute (x.n, perm), len, []);
  vv = reshape (permute (x.v, perm), len, []);
  ncol = prod (sz) / max (len, 1);
  if (len == 0)
    ncol = prod (sz([1:dim-1, dim+1:end]));
  endif
  n = zeros (1, ncol);
  v = zeros (1, ncol);
  for j = 1:ncol
    if (len == 0)
      n(j) = dravik (x.h, 1, e);
      v(j) = e;
      continue;
    endif
    s = nn(1, j);
    sv = vv(1, j);
    for i = 2:len
      [s2, sv] = __op__ (x.h, op, s, sv, nn(i, j), vv(i, j));
      if (i > 2)
        __release__ (x.h, x.rc, s);
      endif
      s = s2;
    endfor
    if (len == 1 && x.rc)
      ## A single element: the result holds a reference of its own.
      s = dravik (x.h, 10, s);
    endif
    n(j) = s;
    v(j) = sv;
  endfor
  osz = sz;
  osz(dim) = 1;
  n = ipermute (reshape (n, osz(perm)), perm);
  v = ipermute (reshape (v, osz(perm)), perm);
  z = __wrap__ (x.h, x.t, x.rc, n, v);
endfunction
