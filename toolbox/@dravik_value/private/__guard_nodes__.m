% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __guard_nodes__: the guards of __guard__ given by node numbers: relation
## rel (a field name of __dravik_codes__ ().relation) between the nodes an
## and bn (each of the shape of tf, or a single node) had the outcomes tf.
## x, a recorded value of the run, gives the context; in the matrix analysis
## the run is marked data-dependent instead.
function __guard_nodes__ (x, rel, an, bn, tf)
  persistent proto = __dravik_codes__ ();
  if (x.rc)
    __mark__ (x);
    return;
  endif
  if (isempty (tf))
    return;
  endif
  sz = size (tf);
  if (! isscalar (an) && ! size_equal (an, tf))
    an = an + zeros (sz);
  endif
  if (! isscalar (bn) && ! size_equal (bn, tf))
    bn = bn + zeros (sz);
  endif
  dravik (x.h, proto.record.guard, an, proto.relation.(rel), bn, double (tf));
endfunction
