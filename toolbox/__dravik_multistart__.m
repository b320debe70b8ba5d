% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {[@var{value}, @var{x}, @var{info}] =} __dravik_multistart__ (@var{search}, @var{evaluate}, @var{x0}, @var{opts})
## Internal: the multi-start search of @code{maximize}.
##
## @var{search} (@var{x}, @var{budget}) runs one local search from @var{x}
## spending at most @var{budget} evaluations and returns [@var{v}, @var{x},
## @var{s}] with the summary @var{s} of the maximize command;
## @var{evaluate} (@var{x}) returns the penalized number at @var{x} (-Inf
## where it fails).  @var{opts} has the fields @code{budget},
## @code{lower}, @code{upper}, @code{starts}, @code{samples}, @code{seed}
## and @code{report} (a function handle that prints the report of one
## search, or empty).
##
## The box is sampled at @code{samples} points drawn uniformly with the
## generator state @code{seed} (the caller's state is kept); with @var{x0}
## they are the candidates.  A local search starts from each of the best
## @code{starts} candidates, then the search restarts from the best point
## found as long as the budget lasts and a restart improves the number.
## Every evaluation, samples included, counts against the budget, which is
## never exceeded.  A search that passes the threshold, fails or is stopped
## ends the whole.
## @end deftypefn

function [value, x, info] = __dravik_multistart__ (search, evaluate, x0, opts)
  n = numel (x0);
  budget = opts.budget;
  samples = min (opts.samples, budget - 1);
  lo = opts.lower(:)';
  hi = opts.upper(:)';
  state = rand ("state");
  rand ("state", opts.seed);
  u = rand (samples, n);
  rand ("state", state);
  points = [x0(:)'; lo + (hi - lo) .* u];
  scores = -Inf (rows (points), 1);
  ## Sampling runs in Octave, outside the module's search, so it says
  ## itself that it begins, and what it found when Ctrl-C stops it.
  printf ("multi-start: evaluating %d samples of the box and the start point\n", samples);
  done = 0;
  unwind_protect
    for k = 1:rows (points)
      scores(k) = evaluate (points(k,:));
      done = k;
    endfor
  unwind_protect_cleanup
    if (done < rows (points))
      [best, j] = max ([scores(1:done); -Inf]);
      printf ("multi-start stopped by the user while sampling, after %d of %d points; the best, sample %d, scored %.6e\n",
              done, rows (points), j - 1, best);
    endif
  end_unwind_protect
  spent = rows (points);
  printf ("multi-start: %d samples of the box (and the start point); the best, sample %d, scores %.6e\n",
          samples, find (scores == max (scores), 1) - 1, max (scores));

  [~, order] = sort (scores, "descend");
  order = order(isfinite (scores(order)) | scores(order) == Inf);
  starts = min (opts.starts, numel (order));
  value = -Inf;
  x = x0(:)';
  info = struct ("samples", samples, "searches", {{}}, "evaluations", 0,
                 "ended", "no progress", "permitted", false);
  if (isempty (order))
    ## Nothing could be evaluated: one search from the start point.
    order = 1;
    starts = 1;
  endif
  stop = false;
  for j = 1:starts
    share = floor ((budget - spent) / (starts - j + 2));
    if (share < 1)
      break;
    endif
    [v, xs, s] = search (points(order(j),:), share);
    [value, x, stop, info] = take (v, xs, s, value, x, info, opts);
    spent += s.evaluations;
    if (stop)
      break;
    endif
  endfor
  ## Restarts from the best point while they improve and the budget lasts:
  ## a restart that finds nothing better would only repeat itself.
  while (! stop && budget - spent > 0)
    before = value;
    [v, xs, s] = search (x, budget - spent);
    [value, x, stop, info] = take (v, xs, s, value, x, info, opts);
    spent += s.evaluations;
    if (! (value > before) || s.evaluations == 0)
      break;
    endif
  endwhile
  info.evaluations = spent;
endfunction

## Keeps the result of one local search when it is the first, or permitted
## and better; the point where the threshold was passed is the answer.
function [value, x, stop, info] = take (v, xs, s, value, x, info, opts)
  info.searches{end+1} = s;
  info.ended = s.ended;
  if (! isempty (opts.report))
    opts.report (s);
  endif
  first = numel (info.searches) == 1;
  stop = any (strcmp (s.ended, {"threshold passed", "failed", "stopped by the user"}));
  better = s.permitted && (! info.permitted || v > value);
  if (first || better || strcmp (s.ended, "threshold passed"))
    value = v;
    x = xs(:)';
    info.permitted = s.permitted;
  endif
endfunction

%!test
%! ## A stand-in local search that climbs to the nearest of two peaks of
%! ## f(x) = max (1 - |x - 0.2|, 3 - 10 |x - 0.9|) and spends 10 evaluations:
%! ## from the start 0.3 it finds the low peak, the samples find the high one.
%! f = @(x) max (1 - abs (x - 0.2), 3 - 10 * abs (x - 0.9));
%! s0 = struct ("ended", "no progress", "evaluations", 10, "permitted", 1);
%! search = @(x, b) deal (f (0.2 + 0.7 * (x > 0.75)), 0.2 + 0.7 * (x > 0.75), setfield (s0, "evaluations", min (10, b)));
%! o = struct ("budget", 60, "lower", 0, "upper", 1, "starts", 2, "samples", 20,
%!             "seed", 1, "report", []);
%! evalc ("[v, x, info] = __dravik_multistart__ (search, f, 0.3, o);");
%! assert ([v, x], [f(0.2 + 0.7), 0.2 + 0.7]);   # the high peak
%! assert (info.evaluations <= 60);
%! assert (info.evaluations, 21 + sum (cellfun (@(s) s.evaluations, info.searches)));
