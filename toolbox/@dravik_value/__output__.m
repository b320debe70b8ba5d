% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} __output__ (@var{y})
## Internal: declares every element of @var{y} an output (recording code 5),
## passing the value along for the matrix analysis.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + 1), "measure", 0);
## assert (d.evaluate (1), 2)
## @end example
## @end deftypefn

function __output__ (y)
  persistent proto = __dravik_codes__ ();
  if (! isempty (imag (y.a)))
    dravik (y.h, proto.record.output_array, imag (y.a)(:), real (y.a)(:));
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + 1), "measure", 0);
%! assert (d.evaluate (1), 2)
