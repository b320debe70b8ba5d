% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __guard__: records that relation rel ("lt", "le", "gt", "ge", "eq", "ne",
## "isnan", "isinf": the fields of __dravik_codes__ ().relation; the last
## two read a only) had the outcomes tf between the elements of a and b
## (recorded values or plain numbers, expanded to the shape of tf), because
## the caller is about to branch on them. The graph of the run is then
## reused at every point where each outcome is the same, and the algorithm
## runs anew where one flips. The matrix analysis keeps no graph: there the
## run is marked data-dependent instead.
function __guard__ (rel, tf, a, b)
  unary = any (strcmp (rel, {"isnan", "isinf"}));
  if (nargin < 4 || unary)
    b = [];
  endif
  [h, t, rc] = __context__ (a, b);
  if (rc)
    __mark__ (a, b);
    return;
  endif
  a = __lift__ (a, h, t, rc);
  bn = 0;
  if (! unary)
    b = __lift__ (b, h, t, rc);
    bn = imag (b.a);
  endif
  __guard_nodes__ (a, rel, imag (a.a), bn, tf);
endfunction
