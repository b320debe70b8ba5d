% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{x} =} subsasgn (@var{x}, @var{s}, @var{y})
## Indexed assignment @code{@var{x}(@dots{}) = @var{y}}: plain doubles in @var{y}
## are recorded as constants; @code{@var{x}(@dots{}) = []} deletes elements.
##
## A plain double array cannot receive a recorded value; start from a recorded
## array instead, for instance @code{zeros (n, m, "like", x)}.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * subsasgn (dravik_input (h, 3), substruct ("()", @{2@}), 7)), "measure", 0);
## assert (d.evaluate ([1 2 3]), [2; 14; 6])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function x = subsasgn (x, s, y)
  ## A recorded value assigned into a recorded array of graph mode at one
  ## level of () is what an algorithm does most: done here in a few
  ## statements, since each costs a microsecond or two.  The level's type is
  ## read as s.type, which fails (and is caught) when s has several levels;
  ## an assignment that fails on the arrays themselves is the caller's
  ## error, raised as such.  Values and nodes move together in the packed
  ## field.
  try
    if (s.type(1) == "(" && isobject (y) && ! x.rc)
      count = numel (x.a);
      x.a(s.subs{:}) = y.a;
      if (numel (x.a) == count)
        return;
      endif
      ## Elements that growth created hold 0 + 0i, whose node 0 names no
      ## value; they become recorded zeros.
      gap = find (imag (x.a) == 0);
      z = __lift__ (zeros (numel (gap), 1), x.h, x.t, x.rc);
      x.a(gap) = z.a;
      return;
    endif
  catch err
    ## Another class's object on the right takes the general path, which
    ## names it.
    if (isscalar (s) && isa (y, "dravik_value"))
      rethrow (err);
    endif
  end_try_catch
  if (numel (s) != 1 || ! strcmp (s(1).type, "()"))
    error ("dravik:badIndex", "dravik_value: only () assignment is supported");
  endif
  idx = s(1).subs;
  if (isnumeric (y) && isempty (y))
    x.a(idx{:}) = [];
  else
    if (! isa (y, "dravik_value"))
      y = __lift__ (y, x.h, x.t, x.rc);
    endif
    count = numel (x.a);
    x.a(idx{:}) = y.a;
    if (numel (x.a) != count)
      ## Elements that growth created hold 0 + 0i, whose node 0 names no
      ## value; they become recorded zeros (z keeps their references in
      ## matrix mode until the new array holds its own).
      gap = find (imag (x.a) == 0);
      z = __lift__ (zeros (numel (gap), 1), x.h, x.t, x.rc);
      x.a(gap) = z.a;
    endif
  endif
  ## The new array holds its own references (one host call in matrix mode);
  ## the old array's keeper gives its references back when it dies.
  if (x.rc)
    x = __share__ (x.h, x.t, x.rc, imag (x.a), real (x.a));
  endif
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * subsasgn (dravik_input (h, 3), substruct ("()", {2}), 7)), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [2; 14; 6])

%!test
%! ## Growing an array fills the gap with recorded zeros; [] deletes.
%! f = @(x) subsasgn (subsasgn (x, substruct ("()", {5}), x(1)), substruct ("()", {2}), []);
%! g = @(x) f (x) + x(2) * 3;
%! d = Dravik (@(h) dravik_output (g (dravik_input (h, 2))), "measure", 0);
%! ## The two zeros plus x(2) * 3 are one node, declared an output once.
%! assert (d.evaluate ([4 6]), [22; 18; 22])
