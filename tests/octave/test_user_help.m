% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## A new user's first steps: a call without arguments leaves the class
## usable, wrong arguments to the toolbox's user functions are refused with
## an identifier that names the fault, and every public method and user
## function has a help text with an example that runs.

%!function code = __example_of__ (text)
%!  ## The example of a help text: the indented lines after "Example:" (a
%!  ## method's plain help) or between @example and @end example (texinfo).
%!  code = "";
%!  k = regexp (text, '@example\n(.*?)@end example', "tokens", "once");
%!  if (! isempty (k))
%!    code = regexprep (k{1}, '@@', "@");
%!    return;
%!  endif
%!  k = regexp (text, '(?m)^\s*Example:\s*\n((?:[ \t]+\S[^\n]*\n?)+)', "tokens", "once");
%!  if (! isempty (k))
%!    code = k{1};
%!  endif
%!endfunction

%!function __run_example__ (code)
%!  ## An example runs in this function's own, fresh workspace.
%!  eval (code);
%!endfunction

%!test
%! ## Dravik without arguments is a usage error, and the class still works
%! ## afterwards (a print_usage from the constructor left Octave unable to
%! ## find the class for the rest of the session).
%! for k = 1:2
%!   try
%!     Dravik ();
%!     error ("no error");
%!   catch err
%!     assert (strcmp (err.identifier, "Octave:invalid-fun-call"), err.message);
%!     assert (! isempty (strfind (err.message, "d = Dravik (alg)")), err.message);
%!   end_try_catch
%!   d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3))), "measure", "JWE");
%!   assert (d.evaluate ([1 2 3]) > 0);
%! endfor

%!test
%! ## Wrong arguments to the object's constructor and methods: each is
%! ## refused with its identifier and a message that names what is wrong.
%! alg = @(h) dravik_output (prod (dravik_input (h, 3)));
%! d = Dravik (alg);
%! x = [1 2 3];
%! cases = {
%!   @() Dravik (alg, "measure"),                  "dravik:badProperty", "property 'measure' has no value";
%!   @() Dravik (alg, "matrix", "threshold"),      "dravik:badProperty", "property 'threshold' has no value";
%!   @() Dravik (alg, "measure", "WKL", "box"),    "dravik:badProperty", "property 'box' has no value";
%!   @() Dravik (alg, "mesure", "WKL"),            "dravik:badProperty", "unknown property 'mesure'";
%!   @() Dravik (alg, "measure", "JWE", "matrix"), "dravik:badProperty", "kind ('matrix') comes right after the algorithm";
%!   @() Dravik (alg, 3, 4),                       "dravik:badProperty", "unknown property of class double";
%!   @() d.evaluate (),                            "Octave:invalid-fun-call", "needs the data point";
%!   @() d.maximize (),                            "Octave:invalid-fun-call", "needs the start point";
%!   @() d.maximize (x, "ROS", "budjet", 5),       "dravik:badOption", "unknown maximize option 'budjet'";
%!   @() d.maximize (x, "ROS", 3, 4),              "dravik:badOption", "unknown maximize option '(a double)'";
%!   @() d.maximize (x, "ROS", "budget"),          "dravik:badOption", "option 'budget' has no value";
%!   @() d.maximize (x, "budget"),                 "dravik:badOption", "option 'budget' has no value";
%!   @() d.maximize (x, "budget", 5, "box"),       "dravik:badOption", "option 'box' has no value";
%!   @() d.maximize (x, "ROS", "report", "yes"),   "dravik:badOption", "report must be true or false";
%!   @() d.maximize (x, "ROS", "report", NaN),     "dravik:badOption", "report must be true or false";
%!   @() d.maximize (x, "ROS", "seed", "abc"),     "dravik:badOption", "seed must be finite";
%!   @() d.maximize (x, "ROS", "seed", NaN),       "dravik:badOption", "seed must be finite";
%!   @() d.maximize (x, "starts", 2, "box", [0 0 0; 2 2 2]),  "dravik:startOutsideBox", "element 3 of the start point";
%!   @() d.maximize (x, "objective", "observed", "box", [0 0 0; 2 2 2]), "dravik:startOutsideBox", "element 3 of the start point";
%!   @() d.confirm (),                             "Octave:invalid-fun-call", "dravik_confirm";
%!   @() d.confirm ([1 NaN 3]),                    "dravik:notFinite", "element 2 is NaN";
%!   @() d.confirm ([1 2 -Inf]),                   "dravik:notFinite", "element 3 is -Inf";
%!   @() d.profile (x, 1),                         "Octave:invalid-fun-call", "dravik_profile"};
%! for k = 1:rows (cases)
%!   try
%!     evalc ("cases{k, 1} ()");
%!     error ("case %d: no error", k);
%!   catch err
%!     assert (strcmp (err.identifier, cases{k, 2}), "case %d: %s: %s", k, err.identifier, err.message);
%!     assert (! isempty (strfind (err.message, cases{k, 3})), "case %d: %s", k, err.message);
%!   end_try_catch
%! endfor
%! ## The object stays usable, and right options still pass.
%! evalc ("[v, y] = d.maximize (x, 'budget', 30, 'report', 0, 'seed', [1 2]);");
%! assert (d.evaluate (y), v);

%!test
%! ## Every public method of Dravik has a help text of its own (the comment
%! ## block after its function line) that ends in an example, and the
%! ## example runs.  help Dravik.NAME shows that text, except for the
%! ## methods whose names Octave's own function files take (delete, memory,
%! ## profile): those are described in help Dravik.
%! mc = meta.class.fromName ("Dravik");
%! names = {};
%! for k = 1:numel (mc.MethodList)
%!   m = mc.MethodList{k};
%!   if (strcmp (m.Access, "public") && ! strcmp (m.Name, "Dravik"))
%!     names{end+1} = m.Name;
%!   endif
%! endfor
%! assert (numel (names) >= 20, "only %d public methods found", numel (names));
%! source = fileread (which ("Dravik"));
%! classhelp = get_help_text ("Dravik");
%! for k = 1:numel (names)
%!   block = regexp (source, ['\n    function [^\n]*\<' names{k} ' \(obj[^\n]*\n((?:      ##[^\n]*\n)+)'],
%!                   "tokens", "once");
%!   assert (! isempty (block), "Dravik.%s: no help text", names{k});
%!   text = regexprep (block{1}, '(?m)^      ## ?', "");
%!   code = __example_of__ (text);
%!   assert (! isempty (code), "Dravik.%s: the help text has no example", names{k});
%!   try
%!     evalc ("__run_example__ (code)");
%!   catch err
%!     error ("Dravik.%s: the example fails: %s", names{k}, err.message);
%!   end_try_catch
%!   shown = get_help_text (["Dravik." names{k}]);
%!   first = strtrim (strsplit (text, "\n"){1});
%!   if (any (strcmp (names{k}, {"delete", "memory", "profile"})))
%!     assert (! isempty (strfind (classhelp, ["d." names{k}])) || strcmp (names{k}, "delete"),
%!             "help Dravik does not describe d.%s", names{k});
%!   else
%!     assert (! isempty (strfind (shown, first)), "help Dravik.%s does not show its text", names{k});
%!   endif
%! endfor

%!test
%! ## Every user function of the toolbox and every example has a help text
%! ## with an example; the examples of the functions run.
%! root = fileparts (which ("Dravik"));
%! files = [dir(fullfile (root, "Dravik.m")); dir(fullfile (root, "dravik_*.m"));
%!          dir(fullfile (root, "examples", "example_*.m"))];
%! assert (numel (files) >= 15);
%! for k = 1:numel (files)
%!   [~, name] = fileparts (files(k).name);
%!   code = __example_of__ (get_help_text (name));
%!   assert (! isempty (code), "%s: no help text with an example", name);
%!   if (strncmp (name, "dravik_", 7))
%!     try
%!       evalc ("__run_example__ (code)");
%!     catch err
%!       error ("%s: the example fails: %s", name, err.message);
%!     end_try_catch
%!   endif
%! endfor

%!test
%! ## The module's line "After N evaluations" counts every evaluation since
%! ## the analysis began or restarted; the closing report counts those of
%! ## the search, and says so, so that the two figures agree once the
%! ## evaluations made before the search are added.
%! d = Dravik ("ex_var_onepass", "threshold", 1e4);
%! d.evaluate ([1 2 3 4]);
%! d.evaluate ([1 2 3 5]);
%! out = evalc ("d.maximize ([1 2 3 4], 'ROS');");
%! module = str2double (regexp (out, 'After (\d+) evaluations', "tokens", "once"));
%! report = str2double (regexp (out, 'after (\d+) evaluations of this search', "tokens", "once"));
%! assert (isfinite (module) && isfinite (report), out);
%! assert (module, report + 2);
%! assert (d.evaluations (), module);

%!test
%! ## The picture of a profile names what it shows: the title the measure
%! ## and the algorithm (underscores kept as they are), the axes the data
%! ## item and the number, and the legend the curves and the threshold.
%! set (0, "defaultfigurevisible", "off");
%! unwind_protect
%!   d = Dravik ("ex_ge_nopivot", "measure", "WKL", "threshold", 1e4);
%!   d.profile ([1 2 3 4 5 6], 1, logspace (-8, 0, 5), "exact", true);
%!   ax = gca ();
%!   assert (get (get (ax, "title"), "string"), "WKL of ex_ge_nopivot");
%!   assert (get (get (ax, "title"), "interpreter"), "none");
%!   assert (get (get (ax, "xlabel"), "string"), "data item 1 (the others fixed)");
%!   assert (get (get (ax, "ylabel"), "string"), "error-measuring number");
%!   legend_text = get (legend (ax), "string");
%!   assert (legend_text, {"at the computed values", "at the exact data", "threshold"});
%!   ## A raw context: the measure by its code, the algorithm by its name.
%!   h = dravik ();
%!   dravik (h, 1000, "ex_ge_nopivot");
%!   dravik (h, 1001, 4, 2);
%!   dravik_profile (h, [1 2 3 4 5 6], 1, [1e-3 1]);
%!   assert (get (get (gca (), "title"), "string"), "measure 2 of ex_ge_nopivot");
%!   dravik (h, 1006);
%! unwind_protect_cleanup
%!   close all;
%!   set (0, "defaultfigurevisible", "on");
%! end_unwind_protect

%!test
%! ## Inside an algorithm: constants that are no numbers, a handle that is
%! ## no handle, and bounds of a box that are NaN or of the wrong size are
%! ## refused with their identifiers; a NaN constraint forbids the point
%! ## (it permitted it at full weight: the penalty was 1).
%! cases = {
%!   @(h) dravik_output (sum (dravik_input (h, 3)) + dravik_constant (h, "ab")),  "dravik:badOperand",    "not char";
%!   @(h) dravik_output (sum (dravik_input (h, 3)) + dravik_constant (h, {1})),   "dravik:badOperand",    "not cell";
%!   @(h) dravik_output (sum (dravik_input (h, 3)) + dravik_constant (h, 1i)),    "dravik:badOperand",    "not complex numbers";
%!   @(h) dravik_output (sum (dravik_input (h, 3)) + dravik_constant (3, 1)),     "dravik:invalidHandle", "not double";
%!   @(h) dravik_output (sum (dravik_input (h, 3)), dravik_constraint (h, [1 2 3], 0, [NaN 1 1])), "dravik:badBox", "not NaN";
%!   @(h) dravik_output (sum (dravik_input (h, 3)), dravik_constraint (h, [1 2 3], [0 0], 4)),     "dravik:badBox", "one per element of x (3)";
%!   @(h) dravik_output (sum (dravik_input (h, 3)), dravik_constraint (h, [1 2 3], "a", 4)),       "dravik:badBox", "real numbers"};
%! for k = 1:rows (cases)
%!   d = Dravik (cases{k, 1});
%!   try
%!     d.evaluate ([1 2 3]);
%!     error ("case %d: no error", k);
%!   catch err
%!     assert (strcmp (err.identifier, cases{k, 2}), "case %d: %s: %s", k, err.identifier, err.message);
%!     assert (! isempty (strfind (err.message, cases{k, 3})), "case %d: %s", k, err.message);
%!   end_try_catch
%! endfor
%! d = Dravik (@(h) dravik_output (sum (dravik_input (h, 3)), dravik_constraint (h, [2 NaN])));
%! d.evaluate ([1 2 3]);
%! assert (d.penalty (), 0);
%! assert (d.constraints (), [2; 0]);
%! ## Plain numbers of other classes stay constants as before.
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) .* dravik_constant (h, int8 ([2 3]))), "measure", 0);
%! assert (d.evaluate ([3 4]), [6; 12]);

%!test
%! ## A recorded value assigned into a plain double array: Octave's message
%! ## names neither, so the error gets an identifier and the way out, and
%! ## keeps the stack that leads to the line; by name and by handle, in
%! ## every kind.
%! for kind = {"classic", "matrix", "graph-matrix"}
%!   for alg = {"alg_plain_array", @alg_plain_array}
%!     d = Dravik (alg{1}, kind{1});
%!     try
%!       d.evaluate ([1 2 3]);
%!       error ("no error");
%!     catch err
%!       where = sprintf ("%s, %s", kind{1}, class (alg{1}));
%!       assert (strcmp (err.identifier, "dravik:plainArray"), "%s: %s: %s", where, err.identifier, err.message);
%!       assert (! isempty (strfind (err.message, "zeros (m, n, \"like\", x)")), "%s: %s", where, err.message);
%!       assert (any (strcmp ({err.stack.name}, "alg_plain_array")), where);
%!     end_try_catch
%!   endfor
%! endfor

%!test
%! ## A large replay says that it runs; a small one prints nothing.
%! d = Dravik (@(h) dravik_output (sum (sqrt (dravik_input (h) + 1))));
%! out = evalc ("r = d.confirm (1:60000);");
%! assert (! isempty (strfind (out, "dravik_confirm: replaying 179999 operations in 256 bits")), out);
%! out = evalc ("r = d.confirm (1:600);");
%! assert (isempty (out), out);

%!test
%! ## The recording functions called outside a run of the algorithm (at the
%! ## prompt, with the object's handle) say so; the module alone answered
%! ## "Invalid method code!".
%! d = Dravik (@(h) dravik_output (prod (dravik_input (h, 3)) * dravik_param (h, 1)));
%! d.params = 2;
%! d.evaluate ([1 2 3]);
%! cases = {@() dravik_input (d.h, 1), "dravik_input";
%!          @() dravik_param (d.h, 1), "dravik_param";
%!          @() dravik_compose (d.h), "dravik_compose";
%!          @() dravik_constraint (d.h, 1), "dravik_constraint"};
%! for k = 1:rows (cases)
%!   try
%!     cases{k, 1} ();
%!     error ("%s: no error", cases{k, 2});
%!   catch err
%!     assert (strcmp (err.identifier, "dravik:notInRun"), "%s: %s: %s", cases{k, 2}, err.identifier, err.message);
%!     assert (strncmp (err.message, [cases{k, 2} ": called outside a run"], numel (cases{k, 2}) + 22), err.message);
%!   end_try_catch
%! endfor
%! assert (d.evaluate ([1 2 4]) > 0);
