% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A minimal old-style class for the floor of a method call: the value
## class's own layout (handle, nodes, values), methods that do nothing.
function x = bench_old (v)
  s.h = 0;
  s.n = 1;
  s.v = v;
  x = class (s, "bench_old");
endfunction
