% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function alg_reflected_horner (h)
  ## A cubic a1 x^3 + a2 x^2 + a3 x + a4 (data a1..a4, x) by Horner's rule,
  ## with a data-dependent branch: for |x| > 1 the reversed polynomial at
  ## 1/x, times x^3.
  d = dravik_input (h, 5);
  a = d(1:4);
  x = d(5);
  if (abs (x) > 1)
    t = 1 / x;
    p = a(4);
    for i = 3:-1:1
      p = p * t + a(i);
    endfor
    p = p * (x * x * x);
  else
    p = a(1);
    for i = 2:4
      p = p * x + a(i);
    endfor
  endif
  dravik_output (p);
endfunction
