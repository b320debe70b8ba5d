% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A method that calls the empty mex function once with a recording call's
## arguments and keeps its answer: dispatch, the fields read and written,
## and one mex call, with nothing else.
function z = mrdivide (x, y)
  z = x;
  z.n = bench_empty (x.h, 5, x.n, 2, y.n);
endfunction
