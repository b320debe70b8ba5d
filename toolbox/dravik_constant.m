% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{c} =} dravik_constant (@var{h}, @var{values})
## Records the doubles @var{values} as constants of the running algorithm.
##
## Plain doubles mixed into recorded arithmetic are recorded as constants
## anyway; this function is for starting an array that will receive recorded
## values, or for constants the algorithm wants to hold as recorded values.
## @var{values} are real numbers of any numeric class (or logical); text,
## cells and complex numbers are refused with @qcode{"dravik:badOperand"}.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_constant (h, [2 3]) .* dravik_input (h, 2)), "measure", 0);
## assert (d.evaluate ([3 4]), [6; 12])
## @end example
## @seealso{dravik_input, dravik_value}
## @end deftypefn

function c = dravik_constant (h, values)
  if (nargin != 2)
    print_usage ();
  endif
  if (! isstruct (h))
    error ("dravik:invalidHandle",
           "dravik_constant: the first argument must be the handle the algorithm was called with, not %s",
           class (h));
  endif
  ## Text would be recorded as its character codes.
  if (! ((isnumeric (values) || islogical (values)) && isreal (values)))
    kind = class (values);
    if (isnumeric (values))
      kind = "complex numbers";
    endif
    error ("dravik:badOperand", "dravik_constant: the values must be real numbers, not %s", kind);
  endif
  s = __dravik_state__ ("get", h);
  if (isempty (s.run))
    s.run = __dravik_run__ ();
    __dravik_state__ ("set", h, s);
  endif
  rc = (s.kind != 0 && s.kind != 2);
  ## Concatenating with an empty recorded value records the doubles as
  ## constants and keeps their shape.
  c = [dravik_value(h, [], [], [], s.run, rc), double(values)];
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_constant (h, [2 3]) .* dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([3 4]), [6; 12])
