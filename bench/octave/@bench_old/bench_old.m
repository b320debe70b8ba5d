% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A minimal old-style class for the floor of a method call: the value
## class's own layout (handle, nodes, values of an array v), methods that do
## nothing but what a recording method cannot avoid (arithmetic reads the
## operands' nodes, makes one mex call and keeps its answer; indexing and
## assignment do nothing).  An elimination run on it shows the least that
## Octave charges for the method calls of the recorded one.
function x = bench_old (v)
  s.h = 0;
  s.n = 1;
  s.v = v;
  x = class (s, "bench_old");
endfunction
