% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{p} =} dravik_param (@var{h}, @var{i})
## Parameter @var{i} (1-based) of the running algorithm, as a plain double.
##
## Parameters are data of the algorithm that the analysis does not perturb,
## such as a size or a tolerance; they are set through the @code{params}
## property of a @code{Dravik} object.  An index out of range is an error of
## the algorithm ("Parameter index is out of range!").
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) * dravik_param (h, 1)), "measure", 0);
## d.params = 7;
## assert (d.evaluate (2), 14)
## @end example
## @seealso{Dravik}
## @end deftypefn

function p = dravik_param (h, i)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin != 2)
    print_usage ();
  endif
  p = zeros (size (i));
  try
    for j = 1:numel (i)
      [~, p(j)] = dravik (h, proto.record.parameter, i(j));
    endfor
  catch err
    __dravik_outside_run__ (err, "dravik_param");
  end_try_catch
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) * dravik_param (h, 1)), "measure", 0);
%! d.params = 7;
%! assert (d.evaluate (2), 14)

%!error <Parameter index is out of range> Dravik (@(h) dravik_output (dravik_input (h, 1) * dravik_param (h, 2)), "measure", 0).evaluate (2)
