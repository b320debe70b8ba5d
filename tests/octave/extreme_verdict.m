% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{r} =} extreme_verdict (@var{alg}, @var{x}, @var{kind}, @var{measure}, @var{precision})
## The module's number of @var{alg} at @var{x} in one analysis kind,
## measure and precision, against the definition that @code{confirm}
## recomputes in multiple precision at the same computed values (the
## graph-driven matrix kind's recomputation stands for the matrix kind's:
## both have the same definitions and run the same double arithmetic).
##
## @var{r} has the fields @code{module}, @code{recomputed},
## @code{difference}, @code{warning} (the identifier of the evaluation's
## warning, or empty), @code{accuracy} (@code{d.accuracy ()}), @code{error}
## (the identifier of the evaluation's error, or empty) and @code{verdict}:
## @qcode{"agree"} (within 1e-6 classic, 1e-3 matrix kinds; also when the
## evaluation warned), @qcode{"warned"} (off or failed, but the evaluation
## warned "dravik:classicInaccurate" or "dravik:matrixInaccurate" with an
## accuracy estimate above the tolerance), @qcode{"no number"} (the
## definition is infinite or undefined, and the module gives no finite
## number), @qcode{"failed"} (an error where the definition is finite) or
## @qcode{"wrong"} (a number off without a warning).
## @end deftypefn
function r = extreme_verdict (alg, x, kind, measure, precision)
  r = struct ("module", NaN, "recomputed", NaN, "difference", NaN,
              "warning", "", "accuracy", NaN, "error", "", "verdict", "");
  d = Dravik (alg, kind, "measure", measure, "precision", precision);
  lastwarn ("", "");
  try
    [~, r.module] = evalc ("d.evaluate (x)");
  catch err
    r.error = err.identifier;
  end_try_catch
  [~, r.warning] = lastwarn ();
  r.accuracy = d.accuracy ();
  ref = d;
  if (strcmp (kind, "matrix"))
    ref = Dravik (alg, "graph-matrix", "measure", measure, "precision", precision);
  endif
  [~, ~, m] = evalc ("ref.confirm (x)");
  r.recomputed = m.recomputed;
  r.difference = abs (r.module - r.recomputed) / abs (r.recomputed);
  if (r.module == r.recomputed)
    r.difference = 0;
  endif
  tol = 1e-6;
  if (! strcmp (kind, "classic"))
    tol = 1e-3;
  endif
  warned = any (strcmp (r.warning, {"dravik:classicInaccurate", "dravik:matrixInaccurate"})) ...
           && r.accuracy > tol;
  if (r.difference <= tol)
    r.verdict = "agree";
  elseif (warned)
    r.verdict = "warned";
  elseif (! isfinite (r.recomputed) && ! isfinite (r.module))
    r.verdict = "no number";
  elseif (! isempty (r.error))
    r.verdict = "failed";
  else
    r.verdict = "wrong";
  endif
endfunction
