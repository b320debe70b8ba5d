% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function y = alg_exit_at (x, k)
  ## sum (x) of recorded values; the k-th call in this process calls
  ## exit (3). Marked data-dependent (double), so that every evaluation of
  ## every kind runs it.
  persistent calls = 0;
  calls++;
  if (calls == k)
    exit (3);
  end
  double (x(1));
  y = sum (x);
endfunction
