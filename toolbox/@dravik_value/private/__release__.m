## __release__: gives back an intermediate result that no value holds.
function __release__ (h, rc, n)
  if (rc)
    dravik (h, 11, n);
  endif
endfunction
