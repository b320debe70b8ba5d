% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{y} =} subsref (@var{x}, @var{s})
## Indexing @code{@var{x}(@dots{})}: the selected elements, sharing their
## recorded nodes; nothing is recorded.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 3)([3 1])), "measure", 0);
## assert (d.evaluate ([1 2 3]), [6; 2])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function y = subsref (x, s)
  ## One level of () indexing is what an algorithm does most: the switch on
  ## the joined types tests for it in one statement, and graph mode, which
  ## counts no references, copies the selection and is done.
  switch ([s.type])
    case "()"
      if (x.rc)
        y = __share__ (x.h, x.t, x.rc, x.n(s.subs{:}), x.v(s.subs{:}));
      else
        y = x;
        y.n = x.n(s.subs{:});
        y.v = x.v(s.subs{:});
      endif
    otherwise
      if (! strcmp (s(1).type, "()"))
        error ("dravik:badIndex", "dravik_value: only () indexing is supported");
      endif
      y = subsref (subsref (x, s(1)), s(2:end));
  endswitch
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 3)([3 1])), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [6; 2])

%!test
%! d = Dravik (@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2)(end, :)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [4; 8])
%!error <only \(\) indexing> Dravik (@(h) dravik_output (dravik_input (h, 1).n), "measure", 0).evaluate (1)
