% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {[@var{m}, @var{i}] =} __vector_choice__ (@var{x}, @var{is_max})
## Internal: @code{max} (@var{is_max} true) or @code{min} of a vector of
## graph mode, the pivot search of an elimination, with the guards of
## @code{__choice_guards__} for one slice: the chosen element is beyond those
## before it and at least as far as those after it (the first of equals
## wins), and each element's isnan has the outcome it has.  One module call
## makes the choice from the packed values and records every guard, in the
## order of the three guard calls it replaces: this path runs once per
## pivot, and @code{max} and @code{min} call it first thing.
## @end deftypefn

function [m, i] = __vector_choice__ (x, is_max)
  persistent code = __dravik_codes__ ().record.choice_guards;
  i = dravik (x.h, code, x.a, double (is_max));
  m = x;
  m.a = x.a(i);
endfunction
