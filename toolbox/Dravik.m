% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Dravik: an analysis of the rounding errors of one algorithm, or of a pair.
## (Octave reads the help text of a class after the classdef line: see below.)

classdef Dravik < handle
  ## -*- texinfo -*-
  ## @deftypefn  {} {@var{d} =} Dravik (@var{alg})
  ## @deftypefnx {} {@var{d} =} Dravik (@var{alg}, @var{kind})
  ## @deftypefnx {} {@var{d} =} Dravik (@dots{}, @var{property}, @var{value}, @dots{})
  ## @deftypefnx {} {@var{d} =} Dravik (@var{h})
  ## An analysis of the rounding errors of one algorithm, or of a pair.
  ##
  ## @var{alg} is the name of an algorithm (a function of one argument, the
  ## handle, on the path), two names joined by a slash @qcode{"alg1/alg2"} for
  ## a comparison, a function handle, or a cell array of two names or handles.
  ## @var{kind} is the analysis: @qcode{"classic"} (the default: the algorithm
  ## is recorded as a computational graph, recorded again at each point only
  ## when it is data-dependent), @qcode{"matrix"} (the algorithm runs at every
  ## point and its operations are folded into two matrices at once) or
  ## @qcode{"graph-matrix"} (the graph is recorded and replayed into the
  ## matrices).  Names are case-insensitive.  With a handle struct @var{h} of
  ## an existing context the object takes that context over.
  ##
  ## Properties: @code{measure}, a name (@qcode{"JWE"}, @qcode{"WKE"},
  ## @qcode{"JWL"}, @qcode{"WKL"}, @qcode{"EXP"}, @qcode{"ERE"},
  ## @qcode{"ERL"}; for a pair @qcode{"JW1/2"}, @qcode{"JW2/1"},
  ## @qcode{"ER1/2"}, @qcode{"ER2/1"}) or the code of one of them, 0 (no
  ## number: the evaluation returns the outputs), or for one algorithm 6 or 7
  ## (the componentwise or normwise condition number); default @qcode{"WKL"},
  ## for a pair @qcode{"JW1/2"}.  Other codes are refused.  @code{threshold}:
  ## a finite number @geq{} 0; a search that finds a number above it reports
  ## an instability and stops (0, the default, never does).  Points are real
  ## numeric arrays (a sparse or integer one is read as its full double
  ## array); a point with a NaN or an infinite element is refused where a
  ## number is computed.
  ## @code{params}: the parameter vector the algorithm reads with
  ## @code{dravik_param}.  @code{precision}: how the number is computed:
  ## @qcode{"double-double"} (default; the classic kind's derivatives in
  ## about 106 bits, the number of the computed values; the matrix kinds
  ## run again keeping the factors of their matrices where those
  ## cancelled), @qcode{"double"} (plain double derivatives, the matrices
  ## alone: faster, safe only where nothing cancels) or @qcode{"exact"}
  ## (classic kind: the values in double-double too: the number of the
  ## exact data, smooth where the computed values are erratic).  @code{d.accuracy ()} is the matrix kinds' estimate of the
  ## relative error of their last number (see the warning
  ## @qcode{dravik:matrixInaccurate}).  @code{box}: bounds [lower; upper]
  ## (2-by-n) that the searches of @code{maximize} stay in.
  ##
  ## Methods: @code{[value, A, B] = d.evaluate (x)}; @code{[value, x, info]
  ## = d.maximize (x0, method, option, value, @dots{})} with method
  ## @qcode{"ROS"} (default), @qcode{"MDS"} or @qcode{"NMS"}, returning the
  ## best permitted point the search evaluated and the number there, with
  ## the options @qcode{"budget"}, @qcode{"box"}, @qcode{"starts"},
  ## @qcode{"samples"}, @qcode{"seed"}, @qcode{"report"}, @qcode{"objective"}
  ## and @qcode{"bits"} (see
  ## @code{help Dravik.maximize}); @code{d.restart ()} (new search
  ## counters); @code{d.reset ()} (forget the recorded algorithm and the
  ## analysis); @code{c = d.copy ()}; the queries @code{d.query (name)} and
  ## @code{d.graph ()}, @code{d.outputs ()}, @code{d.operations ()},
  ## @code{d.constants ()}, @code{d.inputs ()}, @code{d.evaluations ()},
  ## @code{d.result ()}, @code{d.penalty ()}, @code{d.constraints ()},
  ## @code{d.failures ()}, @code{d.stopped ()}, @code{d.failed ()},
  ## @code{d.memory ()}, @code{d.columns ()}, @code{[v, x] = d.best ()} (the
  ## number and point the analysis holds: after a search, also one the user
  ## interrupted with Ctrl-C, its best point; the search then prints
  ## "Search stopped by the user." as its closing line);
  ## @code{d.confirm (x)} (the observed error at @var{x} in high precision,
  ## see @code{dravik_confirm}); @code{m = d.profile (x, i, values)} (the
  ## number along data item @var{i}, drawn without an output, see
  ## @code{dravik_profile}).  Deleting the object (or clearing its last copy)
  ## destroys the context.
  ##
  ## Each method has a help text of its own with an example:
  ## @code{help Dravik.maximize}.  For @code{d.memory ()} (the bytes held and
  ## used, @code{[held, used]}) and @code{d.profile} Octave's help shows its
  ## own functions of those names: their texts are in the file Dravik.m.
  ##
  ## @example
  ## d = Dravik (@@(h) dravik_output (prod (dravik_input (h, 3))), "measure", "JWE");
  ## v = d.evaluate ([1 2 3]);
  ## assert (v > 0 && v < 2)
  ## @end example
  ## @seealso{dravik_input, dravik_output, dravik_constraint, dravik_param, dravik_compose, dravik_value}
  ## @end deftypefn

  properties (SetAccess = private)
    ## The handle struct of the context.
    h = [];
    ## "classic", "matrix" or "graph-matrix".
    kind = "classic";
    ## The algorithms, as names or function handles.
    algorithms = {};
  endproperties

  properties
    measure = "WKL";
    threshold = 0;
    params = [];
    precision = "double-double";
    ## Bounds [lower; upper] (2-by-n) the searches of maximize stay in.
    box = [];
  endproperties

  properties (Access = private)
    sent_params = [];
    ready = false;
  endproperties

  methods

    function obj = Dravik (alg, varargin)
      if (nargin < 1)
        ## Not print_usage: called from a class constructor it leaves
        ## Octave 7 unable to find the class for the rest of the session.
        error ("Octave:invalid-fun-call",
               ["Invalid call to Dravik: give the algorithm, as in\n" ...
                "  d = Dravik (alg)\n  d = Dravik (alg, kind)\n" ...
                "  d = Dravik (..., property, value, ...)\n  d = Dravik (h)\n" ...
                "(help Dravik says more)"]);
      endif
      opts = varargin;
      kindname = "classic";
      props = {"measure", "threshold", "params", "precision", "box"};
      iskind = @(o) ischar (o) && any (strcmpi (o, {"classic", "matrix", "graph-matrix"}));
      isproperty = @(o) ischar (o) && any (strcmpi (o, props));
      if (! isempty (opts) && mod (numel (opts), 2) == 1)
        if (isproperty (opts{1}) && ! iskind (opts{1}))
          if (iskind (opts{end}))
            error ("dravik:badProperty",
                   "Dravik: the analysis kind ('%s') comes right after the algorithm, before the properties",
                   opts{end});
          endif
          error ("dravik:badProperty", "Dravik: property '%s' has no value", opts{end});
        endif
        kindname = opts{1};
        opts(1) = [];
      elseif (! isempty (opts) && iskind (opts{1}) && isproperty (opts{end}))
        error ("dravik:badProperty", "Dravik: property '%s' has no value", opts{end});
      endif
      if (isstruct (alg))
        obj.adopt (alg);
      else
        obj.kind = Dravik.pick (kindname, {"classic", "matrix", "graph-matrix"}, "analysis kind");
        obj.open (alg);
      endif
      for i = 1:2:numel (opts)
        if (! isproperty (opts{i}))
          if (ischar (opts{i}))
            given = sprintf ("'%s'", opts{i});
          else
            given = sprintf ("of class %s", class (opts{i}));
          endif
          error ("dravik:badProperty", "Dravik: unknown property %s; valid ones: %s",
                 given, strjoin (props, ", "));
        endif
        name = lower (opts{i});
        obj.(name) = opts{i+1};
      endfor
      obj.ready = true;
      obj.measure = obj.measure;
      obj.threshold = obj.threshold;
      obj.precision = obj.precision;
    endfunction

    function delete (obj)
      ## delete (d): destroys the context (Octave calls it when the last copy of
      ## the handle d is cleared).  The object cannot be used afterwards: a method
      ## then fails with "dravik:invalidHandle".
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   delete (d);
      ##   fail ("d.evaluate ([1 2 3])", "invalid")
      proto = __dravik_codes__ ();
      if (isempty (obj.h))
        return;
      endif
      try
        __dravik_state__ ("clear", obj.h);
        dravik (obj.h, proto.command.destroy);
      catch
        ## The module was unloaded: its contexts are gone already.
      end_try_catch
    endfunction

    function set.measure (obj, m)
      proto = __dravik_codes__ ();
      code = Dravik.measure_code (m, numel (obj.algorithms));
      obj.measure = Dravik.measure_name (code, numel (obj.algorithms));
      if (obj.ready)
        dravik (obj.h, proto.command.set_option, proto.option.measure, code);
      endif
    endfunction

    function set.threshold (obj, t)
      proto = __dravik_codes__ ();
      if (! (isnumeric (t) && isreal (t) && isscalar (t) && isfinite (t) && t >= 0))
        error ("dravik:badThreshold",
               "Dravik: the threshold must be one finite real number >= 0 (0: never stop at an instability)");
      endif
      obj.threshold = double (t);
      if (obj.ready)
        dravik (obj.h, proto.command.set_option, proto.option.threshold, obj.threshold);
      endif
    endfunction

    function set.precision (obj, p)
      names = {"double-double", "double", "exact"};
      obj.precision = Dravik.pick (p, names, "precision");
      if (obj.ready)
        proto = __dravik_codes__ ();
        dravik (obj.h, proto.command.set_option, proto.option.derivatives, find (strcmp (obj.precision, names)) - 1);
      endif
    endfunction

    function e = accuracy (obj)
      ## e = d.accuracy (): the estimated relative error of the last number the
      ## object computed.  The matrix kinds give their estimate (above 1e-6 they
      ## warn "dravik:matrixInaccurate"); the classic kind gives Inf where data or
      ## values lie outside [2^-460, 2^461], else, for an algorithm with
      ## elementary functions, a bound on what their rounded partials can do to
      ## the number (above 1e-6 it warns "dravik:classicInaccurate"), and 0
      ## elsewhere.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "graph-matrix");
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.accuracy () < 1e-10)
      proto = __dravik_codes__ ();
      e = dravik (obj.h, proto.command.query, proto.query.accuracyEstimate);
    endfunction

    function set.box (obj, b)
      obj.box = Dravik.check_box (b, 0);
    endfunction

    function set.params (obj, p)
      if (! (isnumeric (p) && isreal (p)))
        error ("dravik:badParams", "Dravik: the parameters must be real numbers");
      endif
      obj.params = full (double (p(:)'));
    endfunction

    function varargout = evaluate (obj, x)
      ## [value, A, B] = d.evaluate (x): the error-measuring number at the data
      ## point x (a real numeric array, one element per input the algorithm reads;
      ## it must be finite unless the measure is 0).  With the measure 0 value is
      ## the outputs of the algorithm at x.  A and B, when asked for, are the
      ## matrices the measure is reduced from (the sensitivities in the classic
      ## kind, the two folded matrices in the matrix kinds).  The parameters d.params
      ## are handed to the algorithm with the point.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "measure", "JWE");
      ##   v = d.evaluate ([1 2 3]);
      ##   assert (v > 0 && v < 2)
      ##   d.measure = 0;
      ##   assert (d.evaluate ([1 2 3]), 6)
      if (nargin < 2)
        error ("Octave:invalid-fun-call", "Dravik: d.evaluate (x) needs the data point x");
      endif
      proto = __dravik_codes__ ();
      n = max (nargout, 1);
      [varargout{1:n}] = obj.call (proto.command.evaluate, Dravik.point (x, "data point"), obj.params);
      obj.sent_params = obj.params;
    endfunction

    function [value, x, info] = maximize (obj, x0, varargin)
      ## [value, x, info] = d.maximize (x0, method, option, value, ...):
      ## searches from x0 for a point where the error-measuring number is
      ## large.  x is the best permitted point the search evaluated and
      ## value the number there (what d.evaluate (x) gives).  method is
      ## "ROS" (the default), "MDS" or "NMS".  Options:
      ##   "budget"   at most this many evaluations (default 200 per data
      ##              element); the search never spends more
      ##   "box"      2-by-n bounds [lower; upper] the search stays in
      ##              (default the object's box); the start must lie in it
      ##   "starts"   local searches of a multi-start (default 1): the box
      ##              is sampled, a local search runs from each of the best
      ##              samples, then restarts from the best point found as
      ##              long as that improves it and the budget lasts
      ##   "samples"  points of the box sampled first (default 20 per data
      ##              element when starts > 1); needs a box
      ##   "seed"     generator state of the sample (default 1); the
      ##              caller's state of rand is kept
      ##   "report"   print the closing report of each search (default
      ##              true): how it ended, its evaluations, failures by
      ##              name, forbidden points and points outside the box
      ##   "objective" "measure" (default): the object's measure;
      ##              "observed": the observed relative error of the outputs
      ##              at x, the double evaluation against its replay in
      ##              high precision (what confirm reports), times the
      ##              constraints' penalty (value is the error itself);
      ##              one algorithm, classic or
      ##              graph-driven matrix kind; value is then that error at
      ##              x, and the threshold (which belongs to the measure)
      ##              does not apply
      ##   "bits"     precision of that replay (default 256, 2..65536)
      ## info is the summary of the search (for a multi-start: the number
      ## of samples, every search's summary, the evaluations spent).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "threshold", 1e-3);
      ##   [v, x] = d.maximize ([1 2 3], "MDS", "budget", 60);
      ##   assert (d.stopped () && v > 1e-3 && d.evaluate (x) == v)
      if (nargin < 2)
        error ("Octave:invalid-fun-call", "Dravik: d.maximize (x0, ...) needs the start point x0");
      endif
      proto = __dravik_codes__ ();
      args = varargin;
      method = "ROS";
      if (mod (numel (args), 2) == 1)
        method = args{1};
        args(1) = [];
        if (ischar (method) && any (strcmpi (method, Dravik.search_option_names ())))
          ## Options without a method: the last one has no value.
          missing = [{method}, args];
          error ("dravik:badOption", "Dravik: maximize option '%s' has no value", Dravik.text_of (missing{end}));
        endif
      elseif (! isempty (args) && ischar (args{1}) && any (strcmpi (args{1}, {"ROS", "MDS", "NMS"})))
        ## A method and an option name without its value.
        error ("dravik:badOption", "Dravik: maximize option '%s' has no value", Dravik.text_of (args{end}));
      endif
      label = Dravik.pick (method, {"ROS", "MDS", "NMS"}, "search method");
      code = proto.method.(lower (label));
      start = Dravik.point (x0, "start point");
      o = obj.search_options (numel (start), args);
      if (! isempty (o.lower))
        ## A multi-start would otherwise take an outside start as a candidate.
        out = find (start < o.lower | start > o.upper, 1);
        if (! isempty (out))
          error ("dravik:startOutsideBox", "Dravik: element %d of the start point lies outside the box", out);
        endif
      endif
      if (strcmp (o.objective, "observed"))
        [value, xs, info] = obj.maximize_observed (start, code, label, o);
        x = reshape (xs, size (x0));
        return;
      endif
      if (! isequal (obj.params, obj.sent_params))
        ## The search reads the parameters stored in the context; an
        ## evaluation at the start point hands them over.
        obj.evaluate (x0);
      endif
      report = [];
      if (o.report)
        t = obj.query ("failureTable");
        names = {t.name};
        report = @(s) printf ("%s\n", __dravik_search_report__ (s, names, label){:});
      endif
      search = @(x, b) obj.search_once (x, code, b, o.lower, o.upper);
      if (o.starts <= 1 && o.samples == 0)
        [value, xs, info] = search (start, o.budget);
        if (! isempty (report))
          report (info);
        endif
      else
        o.report = report;
        [value, xs, info] = __dravik_multistart__ (search, @(x) obj.sample_score (x), start, o);
      endif
      x = reshape (xs, size (x0));
      s = __dravik_state__ ("get", obj.h);
      if (! isempty (s.error))
        warning ("dravik:algorithmFailed", "Dravik: the algorithm failed during the search: %s", s.error.message);
        s.error = [];
        __dravik_state__ ("set", obj.h, s);
      endif
    endfunction

    function restart (obj)
      ## d.restart (): new search counters: the evaluations, the call limit, the
      ## failure counts and the progress header start again from 0, and the graph is
      ## recorded anew at the next evaluation.  The measure, threshold and the other
      ## properties stay.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   d.restart ();
      ##   assert (d.evaluations (), 0)
      proto = __dravik_codes__ ();
      obj.call (proto.command.restart);
    endfunction

    function reset (obj)
      ## d.reset (): forgets the recorded algorithm and the analysis (graph,
      ## counters, best point), keeping the algorithms, the kind and the properties
      ## (measure, threshold, precision, params, box).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   d.reset ();
      ##   assert (d.operations (), 0)
      ##   assert (d.evaluate ([1 2 3]) > 0)
      proto = __dravik_codes__ ();
      obj.call (proto.command.reset);
      obj.sent_params = [];
      dravik (obj.h, proto.command.set_option, proto.option.measure, Dravik.measure_code (obj.measure, numel (obj.algorithms)));
      dravik (obj.h, proto.command.set_option, proto.option.threshold, obj.threshold);
      obj.precision = obj.precision;
    endfunction

    function c = copy (obj)
      ## c = d.copy (): a new, independent context in the same state as d (the
      ## recorded graph, the counters, the properties).  Changing or evaluating one
      ## leaves the other as it was; c = d alone would be the same object twice.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   v = d.evaluate ([1 2 3]);
      ##   c = d.copy ();
      ##   c.measure = "JWE";
      ##   c.evaluate ([1 2 4]);
      ##   assert (strcmp (d.measure, "WKL") && d.result () == v)
      proto = __dravik_codes__ ();
      c = Dravik (dravik (obj.h, proto.command.duplicate));
      c.algorithms = obj.algorithms;
      s = __dravik_state__ ("get", obj.h);
      s.run = [];
      s.error = [];
      __dravik_state__ ("set", c.h, s);
      c.ready = false;
      c.measure = obj.measure;
      c.threshold = obj.threshold;
      c.precision = obj.precision;
      c.params = obj.params;
      c.sent_params = obj.sent_params;
      c.ready = true;
      c.precision = obj.precision;
    endfunction

    function a = query (obj, name)
      ## a = d.query (name): one named query of the context, as the module answers
      ## it.  name is one of: name1, name2, kind, measure, threshold, inputs,
      ## operations, constants, outputCount, constraintCount, evaluations, outputs,
      ## constraints, result, penalty, graph, memory, failures, mode, stopped,
      ## failed, columns, accuracyEstimate, failureTable, point, precision (case
      ## does not matter; a misspelt name is the error "dravik:badName", which lists
      ## them).  The methods graph, outputs, operations, ... are the common ones.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.query ("outputCount"), 1)
      ##   assert (d.query ("operations"), d.operations ())
      proto = __dravik_codes__ ();
      q = proto.query.(Dravik.pick (name, Dravik.query_names (), "query"));
      a = dravik (obj.h, proto.command.query, q);
      if (q == proto.query.stopped || q == proto.query.failed)
        a = logical (a);
      endif
    endfunction

    function g = graph (obj)
      ## g = d.graph (): the graph recorded at the last evaluation, a struct with
      ## the fields constant (the constants' values), left, operator and right (one
      ## row per operation: its operands as node numbers, inputs first, then
      ## constants, then operations; and its operator code), output (the output
      ## nodes), data_size (the inputs) and guard (the recorded branches).  For a
      ## compared pair, a struct array of two.  Empty in the matrix kind, which
      ## records no graph.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   g = d.graph ();
      ##   assert (numel (g.operator) == 2 && g.data_size == 3)
      g = obj.query ("graph");
    endfunction
    function y = outputs (obj)
      ## y = d.outputs (): the output values of the algorithm at the last
      ## evaluation, one column per algorithm (two for a compared pair).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.outputs (), 6)
      y = obj.query ("outputs");
    endfunction
    function n = operations (obj)
      ## n = d.operations (): the number of operations recorded at the last
      ## evaluation, one per algorithm (0 before the first).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.operations (), 2)
      n = obj.query ("operations");
    endfunction
    function n = constants (obj)
      ## n = d.constants (): the number of constants recorded at the last
      ## evaluation, one per algorithm (plain doubles mixed into the arithmetic).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (2 * prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.constants (), 1)
      n = obj.query ("constants");
    endfunction
    function n = inputs (obj)
      ## n = d.inputs (): the number of inputs the algorithm read at the last
      ## evaluation.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.inputs (), 3)
      n = obj.query ("inputs");
    endfunction
    function n = evaluations (obj)
      ## n = d.evaluations (): the number of evaluations since the analysis began or
      ## last restarted (d.restart), those of searches included.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   d.evaluate ([1 2 4]);
      ##   assert (d.evaluations (), 2)
      n = obj.query ("evaluations");
    endfunction
    function v = result (obj)
      ## v = d.result (): the last error-measuring number computed (by evaluate,
      ## or the best of the last search).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   v = d.evaluate ([1 2 3]);
      ##   assert (d.result (), v)
      v = obj.query ("result");
    endfunction
    function p = penalty (obj)
      ## p = d.penalty (): the penalty factor of the last evaluation, min (1, the
      ## smallest constraint value the algorithm reported with dravik_constraint);
      ## 1 when it reported none.  A search maximizes the number times this factor.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (dravik_input (h, 1) * 2, dravik_constraint (h, 0.5)));
      ##   d.evaluate (3);
      ##   assert (d.penalty (), 0.5)
      p = obj.query ("penalty");
    endfunction
    function c = constraints (obj)
      ## c = d.constraints (): the constraint values the algorithm reported with
      ## dravik_constraint at the last evaluation, a column (empty when none).
      ## Example:
      ##   d = Dravik (@(h) dravik_output (dravik_input (h, 1) * 2, dravik_constraint (h, [0.5 3])));
      ##   d.evaluate (3);
      ##   assert (d.constraints (), [0.5; 3])
      c = obj.query ("constraints");
    endfunction
    function [f, t] = failures (obj)
      ## [f, t] = d.failures (): the numerical failures met since the
      ## analysis began or restarted, counted by name in the struct f; t is
      ## the table (struct array of name, count, message).  The names:
      ##   divisionByZero        a recorded division by zero at the point
      ##   squareRootOfNegative  a square root of a number that is not positive
      ##                         (the derivative is infinite at 0)
      ##   geterFailure          ERE/ERL: no output depends on the data
      ##   omegaFailure          JWE/JWL: fewer data items (or operations)
      ##                         than outputs
      ##   diagonFailure         JWE..WKL: the data derivatives of the outputs
      ##                         are (numerically) dependent
      ##   conditFailure         condition numbers (6, 7): an output is zero
      ##                         or the singular values failed
      ##   choleskyFailure       matrix analysis: the data matrix is not
      ##                         positive definite (dependent outputs)
      ##   geneigFailure, tridiagonFailure, eigenFailure
      ##                         matrix analysis: the eigenvalue problem of
      ##                         the measure failed
      ##   userError             the algorithm reported a numerical failure
      ##                         of its own (recording code 7 with code 10)
      ##   outsideDomain         an elementary function outside its domain
      ##   overflow              an elementary function overflowed
      ## A search goes on past these points; the counts say how many it met.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (1 / dravik_input (h, 1)));
      ##   evalc ("d.maximize (0.5, \"budget\", 20)");
      ##   f = d.failures ();
      ##   assert (isfield (f, "divisionByZero"))
      t = obj.query ("failureTable");
      f = cell2struct (num2cell ([t.count]'), {t.name}, 1);
    endfunction
    function tf = stopped (obj)
      ## tf = d.stopped (): true when the last search stopped because the number
      ## passed the threshold (an instability was located) or because it reached
      ## the call limit; false when it converged or ran out of stages.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "threshold", 1e-3);
      ##   evalc ("d.maximize ([1 2 3])");
      ##   assert (d.stopped ())
      tf = obj.query ("stopped");
    endfunction
    function [value, x] = best (obj)
      ## [value, x] = d.best (): the number and the point the analysis holds now:
      ## after a search, the best permitted point it evaluated and the number there,
      ## also when the user interrupted the search with Ctrl-C (the search then
      ## prints "Search stopped by the user." as its closing line and maximize
      ## returns nothing); after evaluate, that point and its number.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   evalc ("[v, x] = d.maximize ([1 2 3], \"budget\", 40)");
      ##   [bv, bx] = d.best ();
      ##   assert (bv == v && isequal (bx, x))
      value = obj.query ("result");
      x = obj.query ("point");
    endfunction
    function tf = failed (obj)
      ## tf = d.failed (): true when an evaluation of the last search failed (a
      ## division by zero, a measure not defined there, ...); d.failures () counts
      ## them by name.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   evalc ("d.maximize ([1 2 3], \"budget\", 30)");
      ##   assert (! d.failed ())
      tf = obj.query ("failed");
    endfunction
    function m = memory (obj)
      ## m = d.memory (): the bytes the analysis holds and the bytes of them in use,
      ## as a row [held, used].
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   d.evaluate ([1 2 3]);
      ##   m = d.memory ();
      ##   assert (numel (m) == 2 && m(1) >= m(2) && m(2) > 0)
      m = obj.query ("memory");
    endfunction
    function m = columns (obj)
      ## m = d.columns (): the matrix kinds: the highest column of the matrix store
      ## used, per algorithm (about the largest number of values alive at once); 0
      ## in the classic kind.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "matrix");
      ##   d.evaluate ([1 2 3]);
      ##   assert (d.columns () >= 3)
      m = obj.query ("columns");
    endfunction

    function varargout = confirm (obj, varargin)
      ## d.confirm (x, ...), r = d.confirm (x, ...), [r, m] = d.confirm (x, ...):
      ## the observed rounding error of the algorithm at the data point x, from a
      ## replay of its graph in high precision, beside the analysis' figures, and
      ## the measure recomputed from its definition in high precision.  Without an
      ## output the figures are printed.  Options: "bits" (the replay's precision,
      ## default 256).  The classic and the graph-driven matrix kinds only.  See
      ## dravik_confirm for the fields of r and m.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   [r, m] = d.confirm ([1 2 3]);
      ##   assert (r.observed <= eps && m.difference < 1e-12)
      [varargout{1:nargout}] = dravik_confirm (obj, varargin{:});
    endfunction
    function varargout = profile (obj, varargin)
      ## m = d.profile (x, i, values, ...): the error-measuring number with data
      ## item i of the point x set to each entry of values in turn (the rest of x
      ## fixed), NaN where it is not defined; without an output, or with a file
      ## name after values, it is drawn (into that file as PNG).  Option "exact",
      ## true: also at the exact data (classic kind), [m, m_exact].  See
      ## dravik_profile.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   m = d.profile ([1 2 3], 1, [1 10 100]);
      ##   assert (size (m), [1 3])
      [varargout{1:nargout}] = dravik_profile (obj, varargin{:});
    endfunction

    function disp (obj)
      ## d.disp (), or d alone at the prompt: prints the kind, the algorithms, the
      ## measure, the threshold and the number of parameters.
      ## Example:
      ##   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))));
      ##   assert (! isempty (strfind (evalc ("disp (d)"), "measure WKL")))
      names = cell (size (obj.algorithms));
      for i = 1:numel (names)
        names{i} = Dravik.alg_name (obj.algorithms{i});
      endfor
      printf ("  Dravik analysis (%s) of %s\n", obj.kind, strjoin (names, " against "));
      m = obj.measure;
      if (isnumeric (m))
        m = sprintf ("%d", m);
      endif
      printf ("  measure %s, threshold %g, %d parameter(s)\n", m, obj.threshold, numel (obj.params));
    endfunction

  endmethods

  methods (Static, Access = private)

    ## One local search of the observed-error objective f.
    function [v, x, s] = observed_search (f, x0, code, budget, lower, upper)
      [v, x, s] = dravik_truth ("maximize", f, x0(:)', code, budget, lower, upper);
    endfunction

    ## The penalized observed-error objective at a sample point, as a
    ## search sees it; -Inf where it fails.
    function v = observed_score (f, x)
      try
        [e, p] = f (x);
        v = e * min (1, p);
      catch
        v = -Inf;
      end_try_catch
    endfunction

  endmethods

  methods (Access = private)

    ## One local search of maximize with its budget and box.
    function [v, x, s] = search_once (obj, x0, code, budget, lower, upper)
      proto = __dravik_codes__ ();
      [v, x, s] = obj.call (proto.command.maximize, x0(:)', code, budget, lower, upper);
      x = x(:)';
    endfunction

    ## The penalized number at a sample point of the multi-start, as a
    ## search sees it; -Inf where the evaluation fails.
    function f = sample_score (obj, x)
      try
        v = obj.evaluate (x);
        f = v * min (1, obj.penalty ());
      catch
        f = -Inf;
      end_try_catch
    endfunction

    ## The options of maximize, checked, with their defaults.
    function o = search_options (obj, n, args)
      o = struct ("budget", 200 * n, "box", obj.box, "starts", 1,
                  "samples", [], "seed", 1, "report", true,
                  "objective", "measure", "bits", 256);
      if (mod (numel (args), 2) != 0)
        error ("dravik:badOption", "Dravik: maximize option '%s' has no value", Dravik.text_of (args{end}));
      endif
      for i = 1:2:numel (args)
        name = args{i};
        if (! (ischar (name) && rows (name) == 1 && isfield (o, lower (name))))
          error ("dravik:badOption", "Dravik: unknown maximize option '%s'; valid ones: %s",
                 Dravik.text_of (name), strjoin (Dravik.search_option_names (), ", "));
        endif
        o.(lower (name)) = args{i+1};
      endfor
      whole = @(v) isnumeric (v) && isreal (v) && isscalar (v) && v == fix (v);
      if (! (whole (o.budget) && o.budget >= 1))
        error ("dravik:badBudget", "Dravik: the budget must be a whole number of evaluations, at least 1");
      endif
      if (! (whole (o.starts) && o.starts >= 1))
        error ("dravik:badOption", "Dravik: starts must be a whole number, at least 1");
      endif
      if (isempty (o.samples))
        o.samples = (o.starts > 1) * 20 * n;
      endif
      if (! (whole (o.samples) && o.samples >= 0))
        error ("dravik:badOption", "Dravik: samples must be a whole number, at least 0");
      endif
      if (! (isnumeric (o.seed) && isreal (o.seed) && ! isempty (o.seed)
             && all (isfinite (o.seed(:)))))
        error ("dravik:badOption", "Dravik: seed must be finite real numbers (a state of rand)");
      endif
      o.box = Dravik.check_box (o.box, n);
      o.lower = [];
      o.upper = [];
      if (! isempty (o.box))
        o.lower = o.box(1,:);
        o.upper = o.box(2,:);
      elseif (o.samples > 0)
        error ("dravik:noBox", "Dravik: sampling for a multi-start needs a box (option or property \"box\")");
      endif
      o.budget = double (o.budget);
      if (! ((islogical (o.report) || (isnumeric (o.report) && isreal (o.report)))
             && isscalar (o.report) && ! isnan (o.report)))
        error ("dravik:badOption", "Dravik: report must be true or false");
      endif
      o.report = logical (o.report);
      o.objective = Dravik.pick (o.objective, {"measure", "observed"}, "objective");
      ## dravik_truth replays in at most 65536 bits; a precision it refused
      ## would fail every evaluation of the search, which would then report
      ## nothing.
      if (! (whole (o.bits) && o.bits >= 2 && o.bits <= 65536))
        error ("dravik:badOption", "Dravik: bits must be a whole number of bits in 2..65536");
      endif
    endfunction

    ## maximize over the observed relative error in high precision: the
    ## module's search routines run in dravik_truth over that objective,
    ## with the same budget, box, multi-start and report.
    function [value, x, info] = maximize_observed (obj, start, code, label, o)
      if (numel (obj.algorithms) != 1)
        error ("dravik:observedPair", "Dravik: the observed-error objective is that of one algorithm, not of a compared pair");
      endif
      if (strcmp (obj.kind, "matrix"))
        error ("dravik:observedKind", "Dravik: the observed-error objective replays the recorded graph: use the classic or the graph-driven matrix kind");
      endif
      label = [label " on the observed error"];
      report = [];
      if (o.report)
        report = @(s) printf ("%s\n", __dravik_search_report__ (s, {}, label){:});
      endif
      measure = obj.measure;
      obj.measure = 0;
      unwind_protect
        f = @(x) __dravik_observed__ (obj, x, o.bits);
        search = @(x, b) Dravik.observed_search (f, x, code, b, o.lower, o.upper);
        if (o.starts <= 1 && o.samples == 0)
          [value, x, info] = search (start, o.budget);
          if (! isempty (report))
            report (info);
          endif
        else
          o.report = report;
          [value, x, info] = __dravik_multistart__ (search, @(x) Dravik.observed_score (f, x), start, o);
        endif
      unwind_protect_cleanup
        obj.measure = measure;
      end_unwind_protect
    endfunction

    function open (obj, alg)
      proto = __dravik_codes__ ();
      if (ischar (alg) && any (alg == "/"))
        k = find (alg == "/", 1);
        algs = {alg(1:k-1), alg(k+1:end)};
      elseif (iscell (alg))
        algs = alg(:)';
      else
        algs = {alg};
      endif
      if (numel (algs) < 1 || numel (algs) > 2)
        error ("dravik:badAlgorithm", "Dravik: give one algorithm or two to compare");
      endif
      for i = 1:numel (algs)
        if (! ((ischar (algs{i}) && rows (algs{i}) == 1 && ! isempty (strtrim (algs{i})))
               || is_function_handle (algs{i})))
          error ("dravik:badAlgorithm",
                 "Dravik: an algorithm is a function name (a non-empty text) or a function handle");
        endif
      endfor
      obj.algorithms = algs;
      if (numel (algs) == 2)
        obj.measure = "JW1/2";
      endif
      proto = __dravik_codes__ ();
      kindcode = proto.kind.(strrep (obj.kind, "-", "_"));
      h = dravik ();
      s = __dravik_state__ ("get", h);
      s.kind = kindcode;
      names = algs;
      if (any (cellfun (@is_function_handle, algs)))
        ## The module calls algorithms by name: handles go through the
        ## functions that look them up by the context's identity.
        for i = 1:numel (algs)
          if (ischar (algs{i}))
            Dravik.check_name (algs{i});
            algs{i} = str2func (algs{i});
          endif
          names{i} = sprintf ("__dravik_call%d__", i);
        endfor
      endif
      s.algs = algs;
      __dravik_state__ ("set", h, s);
      try
        dravik (h, proto.command.choose_algorithms, strjoin (names, "/"), kindcode);
      catch err
        __dravik_state__ ("clear", h);
        dravik (h, proto.command.destroy);
        rethrow (err);
      end_try_catch
      obj.h = h;
    endfunction

    function adopt (obj, h)
      proto = __dravik_codes__ ();
      dravik (h, proto.command.query, proto.query.kind);
      obj.h = h;
      kinds = fieldnames (proto.kind);
      kind = dravik (h, proto.command.query, proto.query.kind);
      obj.kind = strrep (kinds{structfun (@(c) c == kind, proto.kind)}, "_", "-");
      algs = {dravik(h, proto.command.query, proto.query.name1), dravik(h, proto.command.query, proto.query.name2)};
      obj.algorithms = algs(! cellfun (@isempty, algs));
      s = __dravik_state__ ("get", h);
      s.kind = dravik (h, proto.command.query, proto.query.kind);
      __dravik_state__ ("set", h, s);
      code = dravik (h, proto.command.query, proto.query.measure);
      obj.measure = Dravik.measure_name (code, max (numel (obj.algorithms), 1));
      obj.threshold = dravik (h, proto.command.query, proto.query.threshold);
      names = {"double-double", "double", "exact"};
      obj.precision = names{dravik(h, proto.command.query, proto.query.precision) + 1};
    endfunction

    function varargout = call (obj, varargin)
      ## A command on the context; an error the algorithm raised is raised
      ## again as it was, with the stack that leads to its file and line.
      ## When the module failed for a reason of its own first (a recording
      ## call it refused), the module's error is the cause and stands.
      try
        [varargout{1:nargout}] = dravik (obj.h, varargin{:});
      catch err
        s = __dravik_state__ ("get", obj.h);
        if (! isempty (s.error))
          e = s.error;
          s.error = [];
          __dravik_state__ ("set", obj.h, s);
          if (strcmp (err.identifier, e.identifier)
              || strcmp (err.identifier, "dravik:unhandledException"))
            rethrow (Dravik.with_hint (e));
          endif
        endif
        rethrow (Dravik.with_hint (err));
      end_try_catch
    endfunction

  endmethods

  methods (Static, Access = private)

    ## A box is empty or 2-by-n finite bounds [lower; upper] with
    ## lower <= upper; n = 0 accepts any width (the property).
    function b = check_box (b, n)
      if (isempty (b))
        b = [];
        return;
      endif
      if (! (isnumeric (b) && isreal (b) && rows (b) == 2 && (n == 0 || columns (b) == n)))
        error ("dravik:badBox", "Dravik: a box is a 2-by-n matrix [lower; upper], one column per data element");
      endif
      b = double (b);
      if (! all (isfinite (b(:))) || any (b(1,:) > b(2,:)))
        error ("dravik:badBox", "Dravik: the bounds of a box must be finite, each lower bound at most its upper bound");
      endif
    endfunction

    function name = pick (name, valid, what)
      if (! ischar (name) || ! any (strcmpi (name, valid)))
        if (! ischar (name))
          name = disp (name);
        endif
        error ("dravik:badName", "Dravik: unknown %s '%s'; valid ones: %s",
               what, strtrim (name), strjoin (valid, ", "));
      endif
      name = valid{strcmpi (name, valid)};
    endfunction

    function [names, codes] = measures (count)
      proto = __dravik_codes__ ();
      m = proto.measure;
      if (count == 2)
        names = {"JW1/2", "JW2/1", "ER1/2", "ER2/1"};
        codes = [m.jw12, m.jw21, m.er12, m.er21];
      else
        names = {"JWE", "WKE", "JWL", "WKL", "EXP", "ERE", "ERL"};
        codes = [m.jwe, m.wke, m.jwl, m.wkl, m.exp, m.ere, m.erl];
      endif
    endfunction

    function code = measure_code (m, count)
      ## A name, or one of the codes that have a meaning: the named ones, 0
      ## (the outputs only) and, for one algorithm, the condition numbers 6
      ## (componentwise) and 7 (normwise).
      [names, codes] = Dravik.measures (count);
      valid = [0, codes];
      if (count != 2)
        valid = [valid, 6, 7];
      endif
      if (ischar (m))
        code = codes(strcmp (Dravik.pick (m, names, "measure"), names));
      elseif (isnumeric (m) && isscalar (m) && isreal (m) && any (m == valid))
        code = double (m);
      else
        if (isnumeric (m) && isscalar (m))
          given = sprintf ("%g", m);
        else
          given = "that value";
        endif
        error ("dravik:badMeasure",
               "Dravik: measure %s has no meaning here; valid ones: %s, or the codes %s",
               given, strjoin (names, ", "), strjoin (arrayfun (@(c) sprintf ("%d", c), sort (valid), "UniformOutput", false), ", "));
      endif
    endfunction

    function x = point (x, what)
      ## A data or start point as the module reads it: a full real double row.
      if (! (isnumeric (x) && isreal (x)))
        kind = class (x);
        if (isnumeric (x))
          kind = "complex";
        endif
        error ("dravik:badPoint", "Dravik: the %s must be real numbers, not %s",
               what, kind);
      endif
      x = full (double (x(:)'));
    endfunction

    function m = measure_name (code, count)
      [names, codes] = Dravik.measures (count);
      m = code;
      if (any (codes == code))
        m = names{codes == code};
      endif
    endfunction

    function names = query_names ()
      proto = __dravik_codes__ ();
      names = fieldnames (proto.query)';
    endfunction

    function check_name (name)
      if (! any (exist (name) == [2, 3, 6]))
        error ("dravik:algorithmNotFound", "Algorithm: \"%s\" not found!", name);
      endif
    endfunction

    ## The commonest slip of a first algorithm, a recorded value assigned
    ## into a plain double array, fails in Octave with a message that names
    ## neither; the error keeps its stack and gets an identifier and the
    ## way out.
    function e = with_hint (e)
      if (isempty (e.identifier)
          && ! isempty (regexp (e.message, "no conversion for assignment of '(class|dravik_value)' to indexed", "once")))
        e = struct ("message", [e.message "\n(a plain double array cannot receive a recorded value: " ...
                                "start it with zeros (m, n, \"like\", x) or dravik_constant (h, values))"],
                    "identifier", "dravik:plainArray", "stack", e.stack);
      endif
    endfunction

    function names = search_option_names ()
      names = {"budget", "box", "starts", "samples", "seed", "report", "objective", "bits"};
    endfunction

    ## An argument as the messages show it: text as it is, anything else
    ## by its class.
    function s = text_of (v)
      if (ischar (v) && rows (v) <= 1)
        s = v;
      else
        s = sprintf ("(a %s)", class (v));
      endif
    endfunction

    function s = alg_name (a)
      if (ischar (a))
        s = a;
      else
        s = func2str (a);
      endif
    endfunction

  endmethods

endclassdef

%!test
%! d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "measure", "JWE");
%! v = d.evaluate ([1 2 3]);
%! assert (v > 0 && v < 2)

%!error <valid ones: classic, matrix, graph-matrix> Dravik ("tb_sum3", "lattice")
%!error <valid ones: JWE, WKE, JWL, WKL, EXP, ERE, ERL> Dravik (@(h) 1, "measure", "JW1/2")
%!error <valid ones: JW1/2, JW2/1, ER1/2, ER2/1> Dravik ({@(h) 1, @(h) 1}, "measure", "jwe")
%!error <valid ones: ROS, MDS, NMS> Dravik (@(h) 1).maximize (1, "simplex")
%!error <not found> Dravik ("no_such_algorithm_here")
