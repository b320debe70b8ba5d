% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

function bench_const_alg (h, values)
  ## Records every element of values as a constant in one call, then one
  ## product with the input: the recording of the constants is the run's cost.
  x = dravik_input (h, 1);
  c = dravik_constant (h, values);
  dravik_output (x * c(1));
end
