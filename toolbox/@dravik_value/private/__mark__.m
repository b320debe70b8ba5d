% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __mark__: marks the run of the recorded arguments data-dependent, once per
## run (recording code 6), because the caller is about to let a value steer
## the computation.
function __mark__ (varargin)
  persistent proto = __dravik_codes__ ();
  for i = 1:numel (varargin)
    x = varargin{i};
    if (isa (x, "dravik_value"))
      t = x.t;
      if (isempty (t) || mark_once (t))
        dravik (x.h, proto.record.data_dependent);
      endif
    endif
  endfor
endfunction
