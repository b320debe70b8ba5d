% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## y = (a + b) * b, times a when b > 1: a partner of alg_guard_branch with
## a branch of its own, so that a comparison of the two flips one
## algorithm's guards without the other's. guard_mode as there; runs are
## counted in the global guard_runs_other.
function alg_guard_other (h)
  global guard_mode guard_runs_other
  guard_runs_other += 1;
  [a, va] = dravik (h, 2);
  [b, vb] = dravik (h, 2);
  one = dravik (h, 1, 1);
  large = vb > 1;
  if (strcmp (guard_mode, "guard"))
    dravik (h, 27, b, 3, one, double (large));
  else
    dravik (h, 6);
  endif
  y = dravik (h, 4, a, 1, b);
  y = dravik (h, 4, y, 3, b);
  if (large)
    y = dravik (h, 4, y, 3, a);
  endif
  dravik (h, 5, y);
endfunction
