% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A minimal classdef class whose plus does nothing: the cost of
## dispatching an operator to a classdef method.
classdef bench_empty_cd
  properties
    v = 0;
  endproperties
  methods
    function obj = bench_empty_cd (v)
      obj.v = v;
    endfunction
    function c = plus (a, b)
      c = a;
    endfunction
  endmethods
endclassdef
