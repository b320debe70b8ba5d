% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} __dravik_outside_run__ (@var{err}, @var{who})
## Internal: raises again the error @var{err} of a recording call made by
## the function @var{who}.  Outside a run of the algorithm the module knows
## no recording call and answers "Invalid method code!"; that becomes
## @qcode{"dravik:notInRun"}, which says what happened.  Any other error is
## raised as it was.
##
## @example
## err = struct ("message", "dravik: Invalid method code!", "identifier", "dravik:invalidCode");
## fail ('__dravik_outside_run__ (err, "dravik_input")', "dravik_input: called outside a run");
## @end example
## @end deftypefn

function __dravik_outside_run__ (err, who)
  if (strcmp (err.identifier, "dravik:invalidCode"))
    error ("dravik:notInRun",
           "%s: called outside a run of the algorithm; the recording functions work only inside an algorithm that d.evaluate or d.maximize runs",
           who);
  endif
  rethrow (err);
endfunction

%!test
%! err = struct ("message", "dravik: Invalid method code!", "identifier", "dravik:invalidCode");
%! fail ('__dravik_outside_run__ (err, "dravik_input")', "dravik_input: called outside a run");

%!test
%! ## Other errors pass as they were.
%! err = struct ("message", "boom", "identifier", "my:own");
%! try
%!   __dravik_outside_run__ (err, "dravik_input");
%! catch e
%!   assert (strcmp (e.identifier, "my:own") && strcmp (e.message, "boom"));
%! end_try_catch
