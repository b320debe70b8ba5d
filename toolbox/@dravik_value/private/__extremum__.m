% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {[@var{m}, @var{i}] =} __extremum__ (@var{f}, @var{nargs}, @var{x}, @var{y}, @var{dim})
## Internal: @code{max} and @code{min} of recorded values, with @var{f} the
## double function (@code{@@max} or @code{@@min}) and @var{nargs} the number
## of arguments the caller was given.  The chosen elements keep their
## recorded nodes; nothing is recorded but the comparisons that chose them,
## as guards: the graph is reused where every choice is the same (the
## matrix analysis marks the run data-dependent instead).
## @end deftypefn

function [m, i] = __extremum__ (f, nargs, x, y, dim)
  is_max = strcmp (func2str (f), "max");
  if (nargs == 2 && ! isempty (y))
    [h, t, rc] = __context__ (x, y);
    x = __lift__ (x, h, t, rc);
    y = __lift__ (y, h, t, rc);
    sz = size (f (real (x.a), real (y.a)));
    x = __select__ (x, reshape (1:numel (real (x.a)), size (real (x.a))) + zeros (sz), sz);
    y = __select__ (y, reshape (1:numel (real (y.a)), size (real (y.a))) + zeros (sz), sz);
    ## y is taken where it is beyond x or x is NaN: both are guards.
    if (is_max)
      __guard__ ("gt", real (y.a) > real (x.a), y, x);
    else
      __guard__ ("lt", real (y.a) < real (x.a), y, x);
    endif
    __guard__ ("isnan", isnan (real (x.a)), x);
    pick = f (real (x.a), real (y.a)) != real (x.a);
    m = subsasgn (x, substruct ("()", {find(pick)}), __select__ (y, pick, [nnz(pick), 1]));
    return;
  endif
  if (nargs < 3)
    [~, i] = f (real (x.a));
    dim = find (size (real (x.a)) != 1, 1);
    if (isempty (dim))
      dim = 1;
    endif
  else
    dim = __dimension__ (size (real (x.a)), dim);
    [~, i] = f (real (x.a), [], dim);
  endif
  ## Linear indices of the chosen elements.
  sz = size (real (x.a));
  sub = cell (1, numel (sz));
  [sub{:}] = ind2sub (size (i), (1:numel (i))');
  sub{dim} = i(:);
  lin = sub2ind (sz, sub{:});
  __choice_guards__ (x, dim, reshape (lin, size (i)), is_max);
  m = __select__ (x, lin, size (i));
endfunction
