## __wrap__: a recorded value from nodes whose references the caller owns;
## in matrix mode each element gets a keeper that releases it when it dies.
function x = __wrap__ (h, t, rc, n, v)
  k = {};
  if (rc)
    k = cell (size (n));
    for i = 1:numel (n)
      k{i} = __dravik_keeper__ (h, n(i), t);
    endfor
  endif
  x = dravik_value (h, n, v, k, t, rc);
endfunction
