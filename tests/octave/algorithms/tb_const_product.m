% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function tb_const_product (h)
  ## The product of a constant 400 x 400 matrix with the input vector: the
  ## matrix is recorded as 160,000 constants (tb_const_matrix says which).
  x = dravik_input (h, 400);
  A = tb_const_matrix ();
  dravik_output (sum (A * x(:)));
end
