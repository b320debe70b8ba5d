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

function x = subsref (x, s)
  ## One level of () indexing in graph mode, which counts no references, is
  ## what an algorithm does most, and each statement here costs a
  ## microsecond or more: it is tested by reading the one level's type,
  ## which fails (and is caught) when s has several levels.  An index that
  ## fails on the arrays themselves is the caller's error, raised as such.
  try
    if (s.type(1) == "(" && ! x.rc)
      x.a = x.a(s.subs{:});
      return;
    endif
  catch err
    if (isscalar (s))
      rethrow (err);
    endif
  end_try_catch
  if (! strcmp (s(1).type, "()"))
    error ("dravik:badIndex", "dravik_value: only () indexing is supported");
  endif
  if (isscalar (s))
    ## Matrix mode: the selection holds its own references.
    a = x.a(s.subs{:});
    x = __share__ (x.h, x.t, x.rc, imag (a), real (a));
    return;
  endif
  x = subsref (subsref (x, s(1)), s(2:end));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 3)([3 1])), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [6; 2])

%!test
%! d = Dravik (@(h) dravik_output (2 * reshape (dravik_input (h, 4), 2, 2)(end, :)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [4; 8])
%!error <only \(\) indexing> Dravik (@(h) dravik_output (dravik_input (h, 1).n), "measure", 0).evaluate (1)
