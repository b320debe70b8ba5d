% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {} dravik_confirm (@var{d}, @var{x})
## @deftypefnx {} {@var{r} =} dravik_confirm (@var{d}, @var{x})
## @deftypefnx {} {[@var{r}, @var{m}] =} dravik_confirm (@var{d}, @var{x})
## @deftypefnx {} {@var{r} =} dravik_confirm (@dots{}, "bits", @var{bits})
## @deftypefnx {} {@var{r} =} dravik_confirm (@var{h}, @var{x}, @dots{}, "params", @var{p})
## The observed rounding error of the analysed algorithm at @var{x}, beside
## the first-order figures of the analysis.
##
## @var{d} is a @code{Dravik} object or the handle struct @var{h} of a
## context using the classic (or graph-driven matrix) analysis.  The
## algorithm is evaluated at @var{x}, so that its graph is the one recorded
## there, and the graph is replayed by @code{dravik_truth} with @var{bits}
## bits (default 256).  With a raw handle, @var{p} is the parameter vector
## the algorithm reads (a @code{Dravik} object passes its own).  A point
## with a NaN or an infinite element has no error to observe and is refused
## with @qcode{"dravik:notFinite"}.
##
## @var{r} has one column vector per field and a row per output (the rows
## of both algorithms of a pair one after the other): @code{algorithm},
## @code{output}, @code{value} (the double result), @code{truth} (the
## multiple-precision result rounded to double), @code{observed} (relative
## error of the value), @code{rounding_bound} (first-order bound of the
## relative error the algorithm's own roundings at @var{x} can cause) and
## @code{data_scale} (the relative error a backward-stable algorithm is
## allowed at @var{x}).  See @code{dravik_truth}.
##
## A replay of 10^5 operations or more prints a line when it begins (it
## takes seconds).
##
## Without an output argument the figures are printed as a table followed
## by a verdict line that sets the observed error against what the final
## rounding of the result alone allows (a relative error of u = 2^-53) and
## against the data scale: "observed error within rounding" when every
## output's error is at most u (the result is as good as its own rounding
## allows), "observed error within the data scale" when it is at most u plus
## the data scale, and otherwise "observed error exceeds the rounding of the
## result and the data scale by a factor F" (F the largest ratio of the
## observed error to u plus the data scale over the outputs).  With a
## @code{Dravik} object a second line gives the object's measure at @var{x}
## and what it compares: the data scale above is elementwise, so a measure
## against normwise perturbations of the data (@qcode{"JWL"},
## @qcode{"WKL"}, @qcode{"ERL"}) may be small where that factor is large.
##
## The object's measure is also recomputed from its definition in multiple
## precision (@code{dravik_truth} with the measure code and the kind of
## the analysis, whose definitions of @qcode{"EXP"}, @qcode{"ERE"},
## @qcode{"ERL"} and of a pair's @qcode{"ER1/2"} and @qcode{"ER2/1"} differ:
## local partial derivatives, reverse sweeps and the reduction to one
## number, all at @var{bits} bits, 256 at least, more where the data
## matrix needs them), at the values the module computes it from:
## the double values of the evaluation, or, with the @code{precision}
## @qcode{"exact"}, those of the multiple-precision replay.  The printed
## measure line gives the module's number, the recomputed one and their
## relative difference, so that the module's own number can be checked at
## any point.  @var{m} is a struct with the fields @code{measure} (the
## code), @code{module} (the module's number at @var{x}, NaN where it
## refuses one), @code{recomputed}, @code{difference} (|module -
## recomputed| / |recomputed|), @code{computed} and @code{exact} (the
## definition at the computed values and at the replay's values) and
## @code{message} (why the module refused, or empty) and @code{at}
## (@qcode{"computed values"} or @qcode{"exact data"}).  For a compared pair
## the comparison number is recomputed (the ratio of the two algorithms'
## rounding sensitivities, from both replays); the measure code 0 has no
## recomputed number (NaN).
##
## @example
## d = Dravik ("ge2_nopivot", "measure", "WKL");
## [r, m] = dravik_confirm (d, [1e-9 4 3 -3 3 -3]);
## assert (m.difference < 1e-12)
## assert (r.observed(1) > 1e3 * r.data_scale(1))
## @end example
##
## Where the algorithm takes the square root of 0 the double result exists
## and is replayed, but the first-order figures do not (the derivative is
## infinite there): @code{rounding_bound} and @code{data_scale} are NaN.
## @seealso{dravik_truth, dravik_profile, Dravik}
## @end deftypefn

function [r, m] = dravik_confirm (d, x, varargin)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin < 2 || mod (numel (varargin), 2) != 0)
    print_usage ();
  endif
  bits = 256;
  params = [];
  for k = 1:2:numel (varargin)
    name = varargin{k};
    __dravik_option_name__ (name, "dravik_confirm", k + 2, "bits or params");
    switch (lower (name))
      case "bits"
        bits = varargin{k+1};
      case "params"
        params = varargin{k+1};
      otherwise
        error ("dravik_confirm:badOption",
               "dravik_confirm: unknown option '%s'; valid ones: bits, params",
               varargin{k});
    endswitch
  endfor
  x = __dravik_point__ (x, "dravik_confirm");
  ## The replay of a point with NaN or Inf data has no error to observe.
  bad = find (! isfinite (x), 1);
  if (! isempty (bad))
    error ("dravik:notFinite",
           "dravik_confirm: the point must be finite; element %d is %s", bad,
           num2str (x(bad)));
  endif

  if (isa (d, "Dravik"))
    kind = dravik (d.h, proto.command.query, proto.query.kind);
    code = dravik (d.h, proto.command.query, proto.query.measure);
    exact = dravik (d.h, proto.command.query, proto.query.precision) == 2;
    ## Evaluate with measure 0: the graph is recorded at x whether or not
    ## the measure is defined there.
    measure = d.measure;
    d.measure = 0;
    unwind_protect
      evaluate_at (@() d.evaluate (x));
    unwind_protect_cleanup
      d.measure = measure;
    end_unwind_protect
    g = d.graph ();
  elseif (isstruct (d))
    kind = dravik (d, proto.command.query, proto.query.kind);
    code = dravik (d, proto.command.query, proto.query.measure);
    exact = dravik (d, proto.command.query, proto.query.precision) == 2;
    dravik (d, proto.command.set_option, proto.option.measure, 0);
    unwind_protect
      evaluate_at (@() dravik (d, proto.command.evaluate, x, params));
    unwind_protect_cleanup
      dravik (d, proto.command.set_option, proto.option.measure, code);
    end_unwind_protect
    g = dravik (d, proto.command.query, proto.query.graph);
  else
    error ("dravik_confirm:badContext",
           "dravik_confirm: the first argument must be a Dravik object or a context handle");
  endif
  if (isempty (g))
    error ("dravik_confirm:noGraph",
           "dravik_confirm: the context holds no graph; use the classic or the graph-driven matrix analysis");
  endif
  ## A replay in high precision takes about 20 us an operation at 256 bits:
  ## a large one says that it runs.
  operations = sum (arrayfun (@(a) numel (a.operator), g));
  if (operations >= 1e5)
    printf ("dravik_confirm: replaying %d operations in %d bits\n", operations, bits);
  endif

  if (code != 0)
    ## The kinds define the negative codes and "EXP" apart: the
    ## recomputation takes the definition of this one.
    definition = "classic";
    if (kind != proto.kind.classic)
      definition = "matrix";
    endif
    [figures, mp] = dravik_truth (g, x, bits, code, definition);
  else
    figures = dravik_truth (g, x, bits);
    mp = struct ("measure", code, "computed", NaN, "exact", NaN);
  endif
  m = [];
  if (nargout > 1 || (nargout == 0 && isa (d, "Dravik")))
    m = compare_measure (d, x, params, mp, exact);
  endif
  if (nargout > 0)
    r = figures;
  else
    print_figures (figures);
    if (isa (d, "Dravik"))
      print_measure (d, m);
    endif
  endif
endfunction

## The module's number at x beside the one recomputed in multiple precision.
function m = compare_measure (d, x, params, mp, exact)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  m = struct ("measure", mp.measure, "module", NaN, "recomputed", NaN,
              "difference", NaN, "computed", mp.computed, "exact", mp.exact,
              "message", "", "at", "computed values");
  if (exact)
    m.at = "exact data";
  endif
  if (mp.measure == 0)
    return;
  endif
  try
    if (isa (d, "Dravik"))
      m.module = d.evaluate (x);
    else
      m.module = dravik (d, proto.command.evaluate, x, params);
    endif
  catch err
    m.message = regexprep (err.message, "^dravik: ", "");
  end_try_catch
  if (exact)
    m.recomputed = mp.exact;
  else
    m.recomputed = mp.computed;
  endif
  m.difference = abs (m.module - m.recomputed) / abs (m.recomputed);
  if (m.module == m.recomputed)
    m.difference = 0;
  endif
endfunction

## Evaluates once so that the graph is the one recorded at the point. The
## square root of 0 stops the evaluation after the recording: the graph is
## there, and the replay handles that point itself.
function evaluate_at (f)
  try
    f ();
  catch err
    if (! strcmp (err.identifier, "dravik:squareRootOfZero"))
      rethrow (err);
    endif
  end_try_catch
endfunction

function print_figures (r)
  printf ("%9s %6s %23s %23s %10s %14s %10s\n", "algorithm", "output",
          "value", "truth", "observed", "rounding bound", "data scale");
  for k = 1:numel (r.output)
    printf ("%9d %6d %23.16e %23.16e %10.3e %14.3e %10.3e\n", r.algorithm(k),
            r.output(k), r.value(k), r.truth(k), r.observed(k),
            r.rounding_bound(k), r.data_scale(k));
  endfor
  printf ("%s\n", __dravik_verdict__ (r.observed, r.data_scale));
endfunction

## The object's measure at x, what it sets the rounding errors against, and
## how far it lies from its definition recomputed in multiple precision.
function print_measure (d, c)
  m = d.measure;
  if (isnumeric (m))
    if (m == 0)
      return;
    endif
    m = sprintf ("%d", m);
  endif
  if (! isempty (c.message))
    printf ("measure %s at x: not defined (%s)\n", m, c.message);
    printf ("%s\n", recomputed_line (c));
    return;
  endif
  v = c.module;
  switch (m)
    case {"JWL", "WKL", "ERL"}
      what = ["it sets the rounding errors against normwise perturbations ", ...
              "of the data (each input by up to u max|x|), which are larger ", ...
              "than the elementwise data scale above, so it can be small ", ...
              "where the factor over the data scale is large"];
    case {"JWE", "WKE", "ERE", "EXP"}
      what = ["it bounds, to first order, the rounding errors against ", ...
              "elementwise perturbations of the data, the data scale above: ", ...
              "the observed error is one instance of what it bounds"];
    case {"JW1/2", "JW2/1", "ER1/2", "ER2/1"}
      what = ["it sets the rounding errors of one algorithm against those ", ...
              "of the other; the rows above are each algorithm's own"];
    otherwise
      what = "a measure of the analysis";
  endswitch
  printf ("measure %s at x: %.3g (%s)\n", m, v, what);
  printf ("%s\n", recomputed_line (c));
endfunction

function line = recomputed_line (c)
  if (isnan (c.recomputed))
    line = "recomputed in high precision: no number (not defined at x)";
  elseif (isinf (c.recomputed))
    line = "recomputed in high precision: infinite at x (the data perturbations do not reach every output)";
  elseif (isnan (c.module))
    line = sprintf ("recomputed in high precision at the %s: %.10g (the module gives no number here)",
                    c.at, c.recomputed);
  else
    line = sprintf ("recomputed in high precision at the %s: %.10g, module %.10g, relative difference %.2g",
                    c.at, c.recomputed, c.module, c.difference);
  endif
endfunction

%!test
%! d = Dravik ("ge2_nopivot", "measure", "WKL");
%! [r, m] = dravik_confirm (d, [1e-9 4 3 -3 3 -3]);
%! assert (m.difference < 1e-12)
%! assert (r.observed(1) > 1e3 * r.data_scale(1))
