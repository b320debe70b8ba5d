## __value__: the double value of one recorded operation, computed in Octave
## and passed to the module (the matrix analysis needs it).
function z = __value__ (op, a, b)
  switch (op)
    case 1
      z = a + b;
    case 2
      z = a - b;
    case 3
      z = a .* b;
    case 4
      z = a ./ b;
    case 5
      z = sqrt (max (a, 0));
      z(a < 0) = NaN;
    case 6
      z = -a;
  endswitch
endfunction
