## __lift__: a recorded value for x; plain doubles become recorded constants.
function x = __lift__ (x, h, t, rc)
  if (isa (x, "dravik_value"))
    return;
  endif
  if (! (isnumeric (x) || islogical (x)) || ! isreal (x))
    error ("dravik:badOperand", "dravik_value: operands must be real numbers, not %s", class (x));
  endif
  x = double (x);
  n = zeros (size (x));
  k = {};
  if (rc)
    k = cell (size (x));
  endif
  for i = 1:numel (x)
    n(i) = dravik (h, 1, x(i));
    if (rc)
      k{i} = __dravik_keeper__ (h, n(i), t);
    endif
  endfor
  x = dravik_value (h, n, x, k, t, rc);
endfunction
