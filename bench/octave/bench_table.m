% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## Prints the benchmark table from the lines of bench_sweep (SWEEP) and of
## bench_octave.m (OCT). Every ratio compares two contenders measured side by
## side in the same run; "min" and "med" are over the repetitions.
## Usage: octave-cli bench_table.m SWEEP OCT
args = argv ();
sweep_file = args{1};
oct_file = args{2};

function rows = read_lines (file)
  rows = {};
  f = fopen (file, "r");
  while (true)
    l = fgetl (f);
    if (! ischar (l))
      break;
    endif
    rows{end + 1} = strsplit (l, "\t");
  endwhile
  fclose (f);
endfunction

function r = find_row (rows, varargin)
  r = [];
  for i = 1:numel (rows)
    row = rows{i};
    if (numel (row) >= numel (varargin) && all (strcmp (row(1:numel (varargin)), varargin)))
      r = row;
      return;
    endif
  endfor
endfunction

function s = ratio (a, b)
  s = sprintf ("%6.2fx", a / b);
endfunction

function s = ifelse_live (name)
  if (strcmp (name, "wklsl"))
    s = " live";
  elseif (strcmp (name, "wkll"))
    s = " live, reference kernels";
  else
    s = "     ";
  endif
endfunction

function s = cell_or_dash (r)
  if (isempty (r))
    s = "-";
  else
    s = sprintf ("%8.3f", str2double (r{5}));
  endif
endfunction

sw = read_lines (sweep_file);
oc = read_lines (oct_file);
ops_list = [];
out_list = [];
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "sweep"))
    ops_list(end + 1) = str2double (sw{i}{2});
    out_list(end + 1) = str2double (sw{i}{3});
  endif
endfor
ops_list = unique (ops_list);
out_list = unique (out_list);

printf ("\nSweep (ns per operation*output; min / median of repetitions)\n");
printf ("%8s %4s | %15s %15s %15s | %15s | %7s %7s | %7s\n", "ops", "outs",
        "code 0", "code 1 (JWE)", "code 2 (WKE)", "ADOL-C zos+rev",
        "0/AD", "0/AD md", "0/floor");
floor_at = containers.Map ("KeyType", "double", "ValueType", "double");
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "floor"))
    floor_at(str2double (sw{i}{2})) = str2double (sw{i}{3});
  endif
endfor
fit_x = []; fit_y = []; fit_o = [];
for ops = ops_list
  for outs = out_list
    k = num2str (ops); o = num2str (outs);
    r0 = find_row (sw, "sweep", k, o, "npick0");
    if (isempty (r0))
      continue;
    endif
    r1 = find_row (sw, "sweep", k, o, "npick1");
    r2 = find_row (sw, "sweep", k, o, "npick2");
    ra = find_row (sw, "sweep", k, o, "adolc");
    v = @(r, c) str2double (r{c});
    cell1 = sprintf ("%6.2f / %6.2f", v (r1, 5), v (r1, 6));
    if (v (r1, 7) != 0)
      cell1 = sprintf ("NERR %d %7.2f", v (r1, 7), v (r1, 5));
    endif
    ## The floor is measured at one size (its cost per operation does not
    ## depend on the size while the values stay in cache).
    fl = "";
    if (floor_at.Count > 0)
      ks = keys (floor_at);
      fl = ratio (v (r0, 5), floor_at(ks{end}));
    endif
    printf ("%8d %4d | %6.2f / %6.2f %15s %6.2f / %6.2f | %6.2f / %6.2f | %7s %7s | %7s\n",
            ops, outs, v (r0, 5), v (r0, 6), cell1, v (r2, 5), v (r2, 6),
            v (ra, 5), v (ra, 6), ratio (v (r0, 5), v (ra, 5)),
            ratio (v (r0, 6), v (ra, 6)), fl);
    fit_x(end + 1) = ops * outs;
    fit_y(end + 1) = v (r0, 5) * ops * outs;
    fit_o(end + 1) = outs;
  endfor
endfor
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "floor"))
    printf ("compiled straight-line evaluation (floor) at %s ops: %s ns/op (median %s)\n",
            sw{i}{2}, sw{i}{3}, sw{i}{4});
  endif
endfor
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "check"))
    if (str2double (sw{i}{4}) > 1e-10)
      printf ("WARNING: derivatives of dravik and ADOL-C differ at %s ops, %s outputs: %s\n",
              sw{i}{2}, sw{i}{3}, sw{i}{4});
    endif
  endif
endfor
if (numel (fit_x) >= 2)
  p = polyfit (log (fit_x), log (fit_y), 1);
  printf ("fitted exponent of time (code 0) vs ops*outputs, %d points: %.3f\n",
          numel (fit_x), p(1));
  for outs = out_list
    sel = fit_o == outs;
    if (sum (sel) >= 2)
      p = polyfit (log (fit_x(sel)), log (fit_y(sel)), 1);
      printf ("  with %3d outputs alone: %.3f\n", outs, p(1));
    endif
  endfor
endif

## The streamed sweep the classic analysis runs (plain and double-double
## derivative stage), beside ADOL-C in the same run; then the same on graphs
## without dead operations (rows "_live": every operation reaches the last
## output, where the generated graphs above leave most of them dead and the
## streamed sweep passes those by).
for suffix = {"", "_live"}
  sx = suffix{1};
  present = false;
  for i = 1:numel (sw)
    present = present || (numel (sw{i}) >= 4 && strcmp (sw{i}{1}, "sweep")
                          && strcmp (sw{i}{4}, ["stream0" sx]));
  endfor
  if (! present)
    continue;
  endif
  if (isempty (sx))
    printf ("\nStreamed sweep (ns per operation*output, min of repetitions; code 0 = sweep only, 2 = WKE)\n");
  else
    printf ("\nStreamed sweep, graphs without dead operations (same columns; \"code 0\" of the reference kernel in the last column)\n");
  endif
  printf ("%8s %4s | %8s %8s %8s %8s | %8s | %8s %7s %8s | %8s | %8s %8s %8s %7s\n", "ops", "outs",
          "plain 0", "dd 0", "plain 2", "dd 2", "ADOL-C", "plain/AD", "dd/AD",
          "dd/plain", isempty (sx) * "slots  " + ! isempty (sx) * "code 0 ",
          "formed p", "formed d", "fp/AD", "fd/AD");
  per_op = containers.Map ("KeyType", "char", "ValueType", "double");
  for ops = ops_list
    for outs = out_list
      k = num2str (ops); o = num2str (outs);
      rs = find_row (sw, "sweep", k, o, ["stream0" sx]);
      ra = find_row (sw, "sweep", k, o, ["adolc" sx]);
      if (isempty (rs) || isempty (ra))
        continue;
      endif
      v = @(r, c) str2double (r{c});
      rd = find_row (sw, "sweep", k, o, ["acc0" sx]);
      r2 = find_row (sw, "sweep", k, o, ["stream2" sx]);
      rd2 = find_row (sw, "sweep", k, o, ["acc2" sx]);
      if (isempty (sx))
        rl = find_row (sw, "sweep", k, o, "slots");
      else
        rl = find_row (sw, "sweep", k, o, "npick0_live");
      endif
      ## The same stages forming the local partials again in the sweep.
      rf = find_row (sw, "sweep", k, o, ["streamf0" sx]);
      rdf = find_row (sw, "sweep", k, o, ["accf0" sx]);
      fp = "-"; fd = "-";
      if (! isempty (rf) && ! isempty (rdf))
        fp = ratio (v (rf, 5), v (ra, 5));
        fd = ratio (v (rdf, 5), v (ra, 5));
      endif
      printf ("%8d %4d | %8.3f %8.3f %8s %8s | %8.3f | %8s %7s %8s | %8s | %8s %8s %8s %7s\n",
              ops, outs, v (rs, 5), v (rd, 5), cell_or_dash (r2),
              cell_or_dash (rd2), v (ra, 5), ratio (v (rs, 5), v (ra, 5)),
              ratio (v (rd, 5), v (ra, 5)), ratio (v (rd, 5), v (rs, 5)),
              cell_or_dash (rl), cell_or_dash (rf), cell_or_dash (rdf), fp, fd);
      per_op(sprintf ("%d %d plain", ops, outs)) = v (rs, 5);
      per_op(sprintf ("%d %d dd", ops, outs)) = v (rd, 5);
      per_op(sprintf ("%d %d adolc", ops, outs)) = v (ra, 5);
    endfor
  endfor
  for outs = out_list
    for stage = {"plain", "dd", "adolc"}
      a = sprintf ("%d %d %s", 100000, outs, stage{1});
      b = sprintf ("%d %d %s", 1000000, outs, stage{1});
      if (isKey (per_op, a) && isKey (per_op, b))
        printf ("cost per operation from 1e5 to 1e6 ops, %3d outputs, %-5s: %5.2fx\n",
                outs, stage{1}, per_op(b) / per_op(a));
      endif
    endfor
  endfor
endfor
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "streammem") && strcmp (sw{i}{3}, "1"))
    t = find_row (sw, "tape", sw{i}{2});
    tape = NaN;
    if (! isempty (t))
      tape = (str2double (t{3}) + str2double (t{4}) + str2double (t{5}) + str2double (t{6})) / str2double (sw{i}{2});
    endif
    printf ("memory at %s ops, 1 output: streamed %.1f (plain) / %.1f (dd) bytes per operation + 12 of graph; ADOL-C tape + locations + values + kept Taylor values %.1f\n",
            sw{i}{2}, str2double (sw{i}{4}), str2double (sw{i}{5}), tape);
    if (numel (sw{i}) >= 8)
      printf ("  forming the partials again in the sweep: %.1f (plain) / %.1f (dd) bytes per operation + 12 of graph\n",
              str2double (sw{i}{7}), str2double (sw{i}{8}));
    endif
  endif
endfor

printf ("\nOctave calls (us per call; min / median of repetitions)\n");
function call_row (oc, key, label, c1, c2)
  r = find_row (oc, key);
  if (isempty (r) || strcmp (r{2}, "n/a"))
    printf ("%-44s n/a\n", label);
    return;
  endif
  a = str2double (r{2 * c1}) * 1e6; am = str2double (r{2 * c1 + 1}) * 1e6;
  b = str2double (r{2 * c2}) * 1e6; bm = str2double (r{2 * c2 + 1}) * 1e6;
  printf ("%-44s %7.2f / %7.2f vs %7.2f / %7.2f  %s (median %s)\n", label, a, am,
          b, bm, ratio (a, b), ratio (am, bm));
endfunction
call_row (oc, "call_code4", "graph code 4 vs empty mex (5 args, 1 result)", 1, 2);
call_row (oc, "call_code2", "graph code 2 vs empty mex (2 args, 2 results)", 1, 2);
call_row (oc, "call_matrix", "matrix code 4 + code 11 vs empty mex", 1, 2);
call_row (oc, "call_matrix", "matrix code 3 + code 11 vs empty mex", 3, 4);
call_row (oc, "value_plus", "value class a + b vs minimal classdef plus", 1, 2);

r = find_row (oc, "eval_new_point");
printf ("\nRecorded algorithm (not data-dependent), evaluation at new points:\n");
printf ("  host calls of the algorithm: %s while recording, %s at new points (must be 0)\n",
        r{2}, r{3});
e_min = str2double (r{4}); e_med = str2double (r{5});
printf ("  command 1003 (WKE): %.2f / %.2f us", e_min * 1e6, e_med * 1e6);
rs = [];
for i = 1:numel (sw)
  if (strcmp (sw{i}{1}, "graph"))
    rs = sw{i};
  endif
endfor
if (! isempty (rs))
  s_min = str2double (rs{3});
  s_med = str2double (rs{4});
  printf (" vs the sweep alone on the same graph (%s ops): %.2f / %.2f us  %s (median %s)",
          rs{2}, s_min, s_med, ratio (e_min * 1e6, s_min), ratio (e_med * 1e6, s_med));
endif
printf ("\n");

r = find_row (oc, "kind2_vs_classic");
if (isempty (r) || strcmp (r{2}, "n/a"))
  printf ("kind 2 replay + eigenproblem vs classic evaluation: n/a\n");
else
  a = str2double (r{2}); am = str2double (r{3});
  b = str2double (r{4}); bm = str2double (r{5});
  printf ("kind 2 replay + eigenproblem vs classic evaluation: %.2f / %.2f us vs %.2f / %.2f us  %s (median %s)\n",
          a * 1e6, am * 1e6, b * 1e6, bm * 1e6, ratio (a, b), ratio (am, bm));
endif

printf ("\n\"WKL\" evaluation, plain double derivatives vs double-double (the default); us, min / median\n");
for i = 1:numel (sw)
  row = sw{i};
  if (numel (row) >= 7 && strcmp (row{1}, "wkl"))
    a = str2double (row(4:7));
    printf ("  %7s ops %3s outputs: plain %9.2f / %9.2f  double-double %9.2f / %9.2f  %s (median %s)\n",
            row{2}, row{3}, a(1), a(2), a(3), a(4), ratio (a(3), a(1)), ratio (a(4), a(2)));
  endif
endfor
printf ("  streamed, as the analysis runs it (\"live\": a graph without dead operations; the reference kernels on it for comparison):\n");
for i = 1:numel (sw)
  row = sw{i};
  if (numel (row) >= 7 && any (strcmp (row{1}, {"wkls", "wklsl", "wkll"})))
    a = str2double (row(4:7));
    printf ("  %7s ops %3s outputs%s: plain %9.2f / %9.2f  double-double %9.2f / %9.2f  %s (median %s)\n",
            row{2}, row{3}, ifelse_live (row{1}), a(1), a(2), a(3), a(4),
            ratio (a(3), a(1)), ratio (a(4), a(2)));
  endif
endfor

printf ("\nMatrix kinds, \"WKL\" of n x n elimination: the matrices alone (the plain setting; the default\n");
printf ("wherever they lose nothing) vs a run keeping their factors (the default's second run where they\n");
printf ("cancelled); us, min / median; bytes of the matrices and of the factors\n");
for i = 1:numel (sw)
  row = sw{i};
  if (numel (row) >= 10 && strcmp (row{1}, "matrix"))
    a = str2double (row(5:10));
    printf ("  n %3s (%5s ops, %4s columns): matrices %10.2f / %10.2f  factors %10.2f / %10.2f  %s (median %s)  bytes %8d / %8d\n",
            row{2}, row{3}, row{4}, a(1), a(2), a(3), a(4), ratio (a(3), a(1)), ratio (a(4), a(2)), a(5), a(6));
  endif
endfor

r = find_row (oc, "memory");
rt = [];
if (! isempty (r))
  rt = find_row (sw, "tape", r{5});
endif
printf ("\nMemory (the same generated program of %s operations)\n", r{5});
if (! isempty (r))
  m_ops = str2double (r{2});
  printf ("  dravik (query 17): %d operations kept after pruning; %.1f bytes allocated, %.1f used per kept operation\n",
          m_ops, str2double (r{3}) / m_ops, str2double (r{4}) / m_ops);
endif
if (! isempty (rt))
  t_ops = str2double (rt{2});
  tape = (str2double (rt{3}) + str2double (rt{4}) + str2double (rt{5})) / t_ops;
  kept = str2double (rt{6}) / t_ops;
  printf ("  ADOL-C tape: %d operations; %.1f bytes per operation (+ %.1f bytes of kept values); taping %.1f ns/op\n",
          t_ops, tape, kept, str2double (rt{7}));
  if (! isempty (r))
    printf ("  per operation, used / (tape + kept): %s; whole program, used / (tape + kept): %s\n",
            ratio (str2double (r{4}) / m_ops, tape + kept),
            ratio (str2double (r{4}), (tape + kept) * t_ops));
  endif
endif

printf ("\nElementary operations beside + (ns per operation, min / median; n = one array call of the value class)\n");
eplus = find_row (oc, "elementary_plus");
ens = @(row, c) str2double (row{c}) * 1e9;
for eop = {"plus", "exp", "log", "sin", "pow", "atan2"}
  erow = find_row (oc, ["elementary_" eop{1}]);
  if (isempty (erow) || isempty (eplus))
    printf ("  %-6s n/a\n", eop{1});
    continue;
  endif
  printf ("  %-6s recording %8.1f / %8.1f  %7s | evaluation (WKE) %8.1f / %8.1f  %7s\n",
          eop{1}, ens (erow, 2), ens (erow, 3), ratio (ens (erow, 2), ens (eplus, 2)),
          ens (erow, 4), ens (erow, 5), ratio (ens (erow, 4), ens (eplus, 4)));
endfor
