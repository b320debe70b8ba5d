## __size__: an array of the shape of x, recorded value or not.
function a = __size__ (x)
  if (isa (x, "dravik_value"))
    a = x.v;
  else
    a = x;
  endif
endfunction
