% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {[@var{value}, @var{penalty}] =} __dravik_observed__ (@var{d}, @var{x}, @var{bits})
## Internal: the objective of @code{maximize} with @qcode{"objective",
## "observed"}: the largest observed relative error over the outputs of the
## algorithm at @var{x}, the double evaluation set against its replay in
## @var{bits}-bit arithmetic (@code{dravik_truth}), and @var{penalty}, the
## penalty of the constraints at @var{x} (the search maximizes
## @var{value} times the smaller of 1 and @var{penalty}).
##
## The analysis object @var{d} must have the measure 0 while it is used
## here (the caller sets it), so that the evaluation records the graph at
## @var{x} whether or not a measure is defined there; the square root of 0
## is replayed like any other point.  A failed evaluation raises its error.
##
## @example
## d = Dravik ("ex_expm1_naive", "measure", 0);
## [v, p] = __dravik_observed__ (d, 1e-10, 256);
## assert (p == 1 && v > 1e-8 && v < 1e-5)
## @end example
## @end deftypefn

function [value, penalty] = __dravik_observed__ (d, x, bits)
  try
    d.evaluate (x);
  catch err
    if (! strcmp (err.identifier, "dravik:squareRootOfZero"))
      rethrow (err);
    endif
  end_try_catch
  penalty = d.penalty ();
  r = dravik_truth (d.graph (), x, bits);
  value = max (r.observed);
endfunction

%!test
%! d = Dravik ("ex_expm1_naive", "measure", 0);
%! [v, p] = __dravik_observed__ (d, 1e-10, 256);
%! assert (p == 1 && v > 1e-8 && v < 1e-5)

%!test
%! ## The value is the largest observed error of the replay; a point where
%! ## the algorithm fails raises the failure.
%! d = Dravik ("ex_quad_naive", "measure", 0);
%! x = [1e6 1];
%! [v, p] = __dravik_observed__ (d, x, 256);
%! r = dravik_truth (d.graph (), x);
%! assert (v, max (r.observed));
%! assert (p, 1);
%! id = "";
%! try
%!   __dravik_observed__ (d, [1 1], 256);
%! catch err
%!   id = err.identifier;
%! end_try_catch
%! assert (strncmp (id, "dravik:", 7), id);
