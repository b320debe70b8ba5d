% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function A = tb_const_matrix ()
  ## 400 x 400: three quarters of the columns distinct values, the first
  ## quarter rounded to 1/50 (101 values, repeated, and the zero with both
  ## signs: rounding a small negative sine gives -0).
  A = reshape (sin ((1:160000) * 0.7), 400, 400);
  A(:, 1:100) = round (A(:, 1:100) * 50) / 50;
end
