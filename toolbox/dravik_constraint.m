% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {} dravik_constraint (@var{h}, @var{c})
## @deftypefnx {} {} dravik_constraint (@var{h}, @var{x}, @var{lower}, @var{upper})
## Reports the constraint values @var{c} of the current data point.
##
## A search multiplies the error-measuring number by the smallest constraint
## value when it is below 1: values of 1 or more leave the number as it is,
## values between 0 and 1 scale it down, and a value of 0 or less makes the
## point infeasible, so that the search moves away from it.  @var{c} may be
## recorded values (their double values are reported) or plain doubles; a
## NaN is reported as 0, since a constraint that could not be computed
## does not permit the point.
## Reporting a constraint marks the run data-dependent.
##
## With four arguments one value is reported that keeps @var{x} (recorded
## values or doubles) in the box @var{lower} <= @var{x} <= @var{upper}
## (elementwise; scalars apply to every element, NaN bounds are refused with
## @qcode{"dravik:badBox"}): 1 inside the closed box,
## and outside minus the sum of the distances to the box, each in units of
## its edge (an edge of length 0 counts as 1), so that a search turns back.
##
## @example
## alg = @@(h) dravik_output (dravik_input (h, 1) * 2, dravik_constraint (h, 0.5));
## d = Dravik (alg, "measure", "WKL");
## d.evaluate (3);
## assert (d.penalty (), 0.5)
## @end example
## @seealso{Dravik, dravik_input}
## @end deftypefn

function varargout = dravik_constraint (h, c, lower, upper)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin != 2 && nargin != 4)
    print_usage ();
  endif
  if (isa (c, "dravik_value"))
    c = double (c);
  endif
  if (nargin == 4)
    c = box_value (c, lower, upper);
  endif
  ## A constraint that could not be computed does not permit the point.
  if (isnumeric (c))
    c(isnan (c)) = 0;
  endif
  try
    for i = 1:numel (c)
      dravik (h, proto.record.constraint, c(i));
    endfor
  catch err
    __dravik_outside_run__ (err, "dravik_constraint");
  end_try_catch
  ## No output is meant; an empty one lets the call sit in an argument list.
  if (nargout > 0)
    varargout{1} = [];
  endif
endfunction

## The constraint value of a box: 1 inside, minus the relative distance
## outside.
function v = box_value (x, lower, upper)
  x = double (x(:)');
  for b = {lower, upper}
    if (! (isnumeric (b{1}) && isreal (b{1}) && ! any (isnan (b{1}(:)))
           && (isscalar (b{1}) || numel (b{1}) == numel (x))))
      error ("dravik:badBox",
             "dravik_constraint: the bounds must be real numbers, not NaN, each a scalar or one per element of x (%d)",
             numel (x));
    endif
  endfor
  lower = double (lower);
  upper = double (upper);
  lower = lower(:)' + zeros (size (x));
  upper = upper(:)' + zeros (size (x));
  if (any (lower > upper))
    error ("dravik:badBox", "dravik_constraint: a lower bound exceeds its upper bound");
  endif
  width = upper - lower;
  width(width == 0) = 1;
  excess = (max (lower - x, 0) + max (x - upper, 0)) ./ width;
  excess(isnan (x)) = 1;
  if (all (excess == 0))
    v = 1;
  else
    v = -sum (excess);
  endif
endfunction

%!test
%! alg = @(h) dravik_output (dravik_input (h, 1) * 2, dravik_constraint (h, 0.5));
%! d = Dravik (alg, "measure", "WKL");
%! d.evaluate (3);
%! assert (d.penalty (), 0.5)

%!test
%! ## Inside the closed box the point is permitted unscaled; outside it is
%! ## forbidden, the more the farther out.
%! alg = @(h) feval (@(x) dravik_output (x(1) * x(2), dravik_constraint (h, x, [0 0], [1 2])), dravik_input (h, 2));
%! d = Dravik (alg, "measure", "WKL");
%! cases = [0.5 1, 1; 1 2, 1; 1.5 1, -0.5; -1 3, -1.5];
%! for k = 1:rows (cases)
%!   d.evaluate (cases(k, 1:2));
%!   assert (d.constraints (), cases(k, 3));
%! end
%!error <lower bound exceeds> dravik_constraint (struct (), 1, 2, 1)
