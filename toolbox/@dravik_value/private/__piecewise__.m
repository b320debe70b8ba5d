% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __piecewise__: a function of the values that is constant between jumps
## (round, floor, ceil, fix): its value as plain doubles, which record no
## rounding error. Where each element lies between the jumps is recorded as
## guards (__bracket__), since the value changes where the data crosses one.
function y = __piecewise__ (f, x)
  y = f (real (x.a));
  __bracket__ (func2str (f), x, y);
endfunction
