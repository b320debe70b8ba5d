% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function alg_kept_value (h)
  ## y = x1 * x2 through the raw protocol, in a form every kind reads (the
  ## graph kinds ignore the values the matrix kind needs). The global
  ## dravik_kept says what else the run does: "keep" stores the run's values
  ## (inputs and product, and their doubles) for a later run or another
  ## context; any other door sends the kept first input through that door.
  ## Marked data-dependent, so that every evaluation runs it.
  global dravik_kept
  [a, xa] = dravik (h, 2);
  [b, xb] = dravik (h, 2);
  dravik (h, 6);
  y = dravik (h, 4, a, 3, b, xa, xb, xa * xb);
  if (strcmp (dravik_kept.door, "keep"))
    dravik_kept.nodes = [a b y];
    dravik_kept.values = [xa xb xa*xb];
  else
    k = dravik_kept.nodes(1);
    xk = dravik_kept.values(1);
    switch (dravik_kept.door)
      case "binary"
        dravik (h, 4, a, 3, k, xa, xk, xa * xk);
      case "binary, kept on the left"
        dravik (h, 4, k, 1, b, xk, xb, xk + xb);
      case "unary"
        dravik (h, 3, k, 6, xk, -xk);
      case "output"
        dravik (h, 5, k, xk);
      case "reference"
        dravik (h, 10, k);
      case "binary array"
        dravik (h, 21, [a k], 3, [b b], [xa xk], [xb xb], [xa*xb xk*xb]);
      case "unary array"
        dravik (h, 20, [k a], 6, [xk xa], [-xk -xa]);
      case "output array"
        dravik (h, 18, [y k], [xa*xb xk]);
      case "reference array"
        dravik (h, 25, [a k]);
      case "guard"
        dravik (h, 27, k, 1, b, double (xk < xb));
      case "expanded binary array"
        dravik (h, 28, [a; k], 3, [b b]);
    endswitch
  endif
  dravik (h, 5, y, xa * xb);
endfunction
