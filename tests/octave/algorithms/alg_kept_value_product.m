% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function y = alg_kept_value_product (x)
  ## x(1) * x(2) of recorded values, keeping x in the global
  ## dravik_kept_value.x; when dravik_kept_value.use is true, the kept x(1)
  ## times this run's x(1) instead. Marked data-dependent (double), so that
  ## every evaluation runs it.
  global dravik_kept_value
  double (x(1));
  if (dravik_kept_value.use)
    y = x(1) * dravik_kept_value.x(1);
  else
    dravik_kept_value.x = x;
    y = x(1) * x(2);
  end
endfunction
