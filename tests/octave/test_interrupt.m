% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## End-to-end tests of interrupts: an octave-cli child runs a long search of
## an algorithm replayed from its graph, and the test sends it SIGINT by its
## process id, as Ctrl-C does.

%!function [text, status] = run_child (script, signal, trigger = "evaluations,", delay = 0)
%!  ## Runs `script` in an octave-cli child; `delay` seconds after it has
%!  ## printed `trigger` (by default the search's progress header), sends it
%!  ## `signal` (none when 0); returns all the child printed and its status.
%!  file = [tempname() ".m"];
%!  fid = fopen (file, "w");
%!  fputs (fid, script);
%!  fclose (fid);
%!  cli = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  [in, out, pid] = popen2 (cli, {"--no-history", "--norc", "--quiet", file});
%!  fclose (in);
%!  ## The pipe does not block: poll it until the child has ended (a bound of
%!  ## ten minutes keeps a child that never ends from hanging the tests).
%!  text = "";
%!  sent = false;
%!  status = -1;
%!  for polls = 1:12000
%!    line = fgets (out);
%!    if (ischar (line))
%!      text = [text line];
%!      if (signal > 0 && ! sent && ! isempty (strfind (text, trigger)))
%!        pause (delay);
%!        kill (pid, signal);
%!        sent = true;
%!      endif
%!      continue;
%!    endif
%!    [done, status] = waitpid (pid, WNOHANG ());
%!    if (done == pid)
%!      rest = fread (out, Inf, "char=>char")';
%!      text = [text rest];
%!      break;
%!    endif
%!    fclear (out);
%!    pause (0.05);
%!  endfor
%!  fclose (out);
%!  delete (file);
%!  assert (sent || signal == 0, "the child printed no progress header:\n%s", text);
%!endfunction

%!function s = child_script (kind, n = 1500, prelude = "")
%!  ## A search over n data of a sum replayed from its graph (classic) or
%!  ## run at every point (matrix): tens of thousands of evaluations.
%!  s = sprintf (["addpath ('%s', '%s', '%s');\n" prelude "\n" ...
%!                "d = Dravik (@(h) dravik_output (sum (dravik_input (h))), '%s');\n" ...
%!                "unwind_protect\n" ...
%!                "  [v, x] = d.maximize (1:%d);\n" ...
%!                "  disp ('NOT INTERRUPTED');\n" ...
%!                "unwind_protect_cleanup\n" ...
%!                "  [bv, bx] = d.best ();\n" ...
%!                "  printf ('BEST %%d %%d\\n', numel (bx), bv > 0);\n" ...
%!                "  printf ('AGAIN %%d\\n', d.evaluate (bx) == bv);\n" ...
%!                "end_unwind_protect\n"],
%!               fileparts (which ("dravik")), fileparts (which ("Dravik")),
%!               fileparts (which ("alg_product")), kind, n);
%!endfunction

%!test
%! ## Ctrl-C ends the search cleanly: its closing line, the best point and
%! ## the number there kept (d.best), the context still evaluating; the
%! ## interrupt then reaches the script (the search did not return normally).
%! text = run_child (child_script ("classic"), 2);
%! assert (! isempty (strfind (text, "Search stopped by the user.")), text);
%! assert (isempty (strfind (text, "NOT INTERRUPTED")), text);
%! assert (! isempty (strfind (text, "BEST 1500 1")), text);
%! assert (! isempty (strfind (text, "AGAIN 1")), text);

%!test
%! ## SIGTERM ends the process promptly in every kind, whether Octave dumps
%! ## its workspace first (that fails on classdef objects, and the error
%! ## used to end only the algorithm's run) or not (inside a handle class's
%! ## delete method, which the matrix kind's values have, Octave dropped the
%! ## request): the child dies of the signal before its search returns.
%! for kind = {"classic", 1500; "matrix", 300; "graph-matrix", 300}'
%!   for dump = {"", "sigterm_dumps_octave_core (false);"}
%!     [text, status] = run_child (child_script (kind{1}, kind{2}, dump{1}), 15);
%!     what = sprintf ("%s %s:\n%s", kind{1}, dump{1}, text);
%!     assert (WIFSIGNALED (status) && WTERMSIG (status) == 15, what);
%!     assert (isempty (strfind (text, "NOT INTERRUPTED")), what);
%!   end
%! end

%!test
%! ## exit inside the algorithm, during a search, ends the process with its
%! ## status in every kind.
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   script = sprintf (["addpath ('%s', '%s', '%s');\n" ...
%!                      "d = Dravik (@(h) dravik_output (alg_exit_at (dravik_input (h), 50)), '%s');\n" ...
%!                      "[v, x] = d.maximize (1:30);\n" ...
%!                      "disp ('NOT EXITED');\n"],
%!                     fileparts (which ("dravik")), fileparts (which ("Dravik")),
%!                     fileparts (which ("alg_product")), kind{1});
%!   [text, status] = run_child (script, 0);
%!   assert (WIFEXITED (status) && WEXITSTATUS (status) == 3, "%s:\n%s", kind{1}, text);
%!   assert (isempty (strfind (text, "NOT EXITED")), "%s:\n%s", kind{1}, text);
%! end

%!test
%! ## Ctrl-C during one long evaluation (a replayed graph of 1.3 million
%! ## nodes and 800 outputs, seconds of sweep) stops it part way: it fails
%! ## with dravik:interrupted, and the object evaluates again.
%! script = sprintf (["addpath ('%s', '%s');\n" ...
%!                    "A = 2 * ones (800);\n" ...
%!                    "d = Dravik (@(h) dravik_output (A * dravik_input (h, 800)'), 'measure', 'ERE');\n" ...
%!                    "x = 1 + (1:800) / 800;\n" ...
%!                    "v = d.evaluate (x);\n" ...
%!                    "printf ('READY\\n');\n" ...
%!                    "unwind_protect\n" ...
%!                    "  try\n" ...
%!                    "    d.evaluate (x + 0.1);\n" ...
%!                    "    disp ('NOT INTERRUPTED');\n" ...
%!                    "  catch err\n" ...
%!                    "    printf ('CAUGHT %%s\\n', err.identifier);\n" ...
%!                    "  end_try_catch\n" ...
%!                    "unwind_protect_cleanup\n" ...
%!                    "  printf ('AGAIN %%d\\n', d.evaluate (x) == v);\n" ...
%!                    "end_unwind_protect\n"],
%!                   fileparts (which ("dravik")), fileparts (which ("Dravik")));
%! ## The child prints READY just before the long evaluation starts: the
%! ## signal follows a second later, so that it lands inside the seconds of
%! ## sweep rather than in the few interpreted statements before it.
%! text = run_child (script, 2, "READY", 1);
%! assert (! isempty (strfind (text, "CAUGHT dravik:interrupted")), text);
%! assert (isempty (strfind (text, "NOT INTERRUPTED")), text);
%! assert (! isempty (strfind (text, "AGAIN 1")), text);

%!test
%! ## Ctrl-C while a multi-start samples its box (in Octave, outside the
%! ## module's search) stops the sampling, and the toolbox says how far it
%! ## got and what the best sample scored.
%! script = sprintf (["addpath ('%s', '%s');\n" ...
%!                    "d = Dravik (@(h) dravik_output (sum (dravik_input (h))));\n" ...
%!                    "n = 50;\n" ...
%!                    "[v, x] = d.maximize (1:n, 'ROS', 'starts', 2, 'samples', 10^6, 'budget', 2*10^6, ...\n" ...
%!                    "                     'box', [zeros(1, n); 100 * ones(1, n)]);\n" ...
%!                    "disp ('NOT INTERRUPTED');\n"],
%!                   fileparts (which ("dravik")), fileparts (which ("Dravik")));
%! text = run_child (script, 2, "multi-start: evaluating 1000000 samples", 1);
%! assert (! isempty (regexp (text, "multi-start stopped by the user while sampling, after [1-9][0-9]* of 1000001 points; the best, sample [0-9]+, scored [0-9.e+]+", "once")), text);
%! assert (isempty (strfind (text, "NOT INTERRUPTED")), text);
