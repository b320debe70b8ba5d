% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} dravik_compose (@var{h})
## Splits the running algorithm into two stages at this point.
##
## Operations recorded before the call whose results are used later form the
## first stage's results; from here on the algorithm is taken as exact, so
## that the analysis measures the rounding errors of the first stage carried
## through the second.  At most once per run ("Composition called more than
## once!"); not allowed in a comparison of two algorithms.
##
## @example
## alg = @@(h) dravik_output (sum (dravik_input (h, 2) * 3, dravik_compose (h)));
## d = Dravik (alg, "measure", 0);
## assert (d.evaluate ([1 2]), 9)
## @end example
## @seealso{Dravik}
## @end deftypefn

function varargout = dravik_compose (h)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin != 1)
    print_usage ();
  endif
  try
    dravik (h, proto.record.compose);
  catch err
    __dravik_outside_run__ (err, "dravik_compose");
  end_try_catch
  ## No output is meant; an empty one lets the call sit in an argument list.
  if (nargout > 0)
    varargout{1} = [];
  endif
endfunction

%!test
%! alg = @(h) dravik_output (sum (dravik_input (h, 2) * 3, dravik_compose (h)));
%! d = Dravik (alg, "measure", 0);
%! assert (d.evaluate ([1 2]), 9)
