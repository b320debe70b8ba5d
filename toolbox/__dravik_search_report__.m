% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{lines} =} __dravik_search_report__ (@var{s}, @var{names}, @var{label})
## Internal: the closing report of one search, from the summary @var{s} the
## maximize command gives (its third result), as a cell array of lines.
## @var{names} are the failure names by slot of the failure counts (the
## context's failure table); @var{label} names the search (for instance
## @qcode{"ROS"}).
##
## The report says how the search ended and what that means, how many
## evaluations it spent and where the returned point came from, how many
## evaluations failed, by name, and what they mean for the result, and how
## many points were forbidden or lay outside the box.
## @end deftypefn

function lines = __dravik_search_report__ (s, names, label)
  lines = {};
  lines{end+1} = sprintf ("search %s ended: %s (%s) after %d evaluations of this search; the point returned came at its evaluation %d%s",
                          label, s.ended, meaning (s.ended), s.evaluations,
                          s.best_at, ifelse (s.reevaluated, ", where its number was computed again", ""));
  if (s.failures > 0)
    parts = {};
    for k = find (s.failure_counts(:)' > 0)
      name = sprintf ("code slot %d", k - 1);
      if (k <= numel (names))
        name = names{k};
      endif
      parts{end+1} = sprintf ("%s %d", name, s.failure_counts(k));
    endfor
    if (s.other_failures > 0)
      parts{end+1} = sprintf ("other %d", s.other_failures);
    endif
    lines{end+1} = sprintf ("%d evaluations failed (%s): the number does not exist at those points; they count as 0, the search passed over them and the point returned is none of them",
                            s.failures, strjoin (parts, ", "));
  endif
  if (s.forbidden > 0)
    lines{end+1} = sprintf ("%d points visited were forbidden by a constraint and are not returned", s.forbidden);
  endif
  if (s.outside > 0)
    lines{end+1} = sprintf ("%d trial points lay outside the box and were not evaluated", s.outside);
  endif
  if (! s.permitted)
    lines{end+1} = "no point of the search was permitted by the constraints: the point returned is forbidden (or the start, where nothing could be evaluated)";
  endif
endfunction

function t = meaning (ended)
  switch (ended)
    case "no progress"
      t = "the search converged: no step improved the number";
    case "stage limit"
      t = "the search ran all its stages; a search restarted from the point returned may climb further";
    case "evaluation limit"
      t = "the evaluation budget is spent";
    case "threshold passed"
      t = "the number passed the threshold: an instability is located";
    case "failed"
      t = "an evaluation failed in a way that ends the search";
    case "stopped by the user"
      t = "the search was interrupted";
    otherwise
      t = ended;
  endswitch
endfunction

function r = ifelse (c, a, b)
  if (c)
    r = a;
  else
    r = b;
  endif
endfunction

%!test
%! s = struct ("ended", "stage limit", "evaluations", 79, "best_at", 78,
%!             "outside", 2, "forbidden", 3, "failures", 4,
%!             "failure_counts", [3 0 0 0 1 0 0 0 0 0 0 0 0], "other_failures", 0,
%!             "permitted", 1, "reevaluated", 1);
%! names = {"divisionByZero", "squareRootOfNegative", "geterFailure", "omegaFailure", "diagonFailure"};
%! lines = __dravik_search_report__ (s, names, "ROS");
%! assert (numel (lines), 4);
%! assert (strncmp (lines{1}, "search ROS ended: stage limit (", 31));
%! assert (! isempty (strfind (lines{1}, "after 79 evaluations")));
%! assert (! isempty (strfind (lines{2}, "4 evaluations failed (divisionByZero 3, diagonFailure 1)")));
%! assert (! isempty (strfind (lines{3}, "3 points visited were forbidden")));
%! assert (! isempty (strfind (lines{4}, "2 trial points lay outside the box")));
