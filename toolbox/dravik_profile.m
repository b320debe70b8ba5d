% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{m} =} dravik_profile (@var{d}, @var{x}, @var{i}, @var{values})
## @deftypefnx {} {} dravik_profile (@var{d}, @var{x}, @var{i}, @var{values})
## @deftypefnx {} {@dots{} =} dravik_profile (@var{d}, @var{x}, @var{i}, @var{values}, @var{file})
## @deftypefnx {} {@dots{} =} dravik_profile (@var{h}, @dots{}, "params", @var{p})
## @deftypefnx {} {[@var{m}, @var{m_exact}] =} dravik_profile (@dots{}, "exact", true)
## The error-measuring number along one data item.
##
## @var{d} is a @code{Dravik} object or the handle struct @var{h} of a
## context; its measure must not be 0.  Data item @var{i} of the point
## @var{x} is set to each entry of @var{values} in turn, the rest of @var{x}
## staying fixed, and the measure is evaluated there.  @var{m} has the shape
## of @var{values}; a point where the evaluation fails (a division by zero,
## a measure that is undefined) gives NaN.  With a raw handle, @var{p} is
## the parameter vector the algorithm reads.
##
## Without an output argument, or when a file name @var{file} is given, the
## measure is drawn against the values on log-log axes (linear value axis
## when some value is not positive), with the instability threshold as a
## dashed line when it is set, and a title naming the measure and the
## algorithm.  With @var{file} the figure is invisible and is written to
## @var{file} as PNG.
##
## With @code{"exact", true} (classic kind only) the number is also
## evaluated at the exact data (the values in double-double too, the
## precision @qcode{"exact"} of @code{Dravik}) into @var{m_exact}, and both
## curves are drawn: where the computed values themselves are erratic (a
## tiny pivot), only the second is smooth.  The context's precision is
## restored afterwards.
##
## @example
## d = Dravik ("ex_ge_nopivot", "measure", "WKL");
## m = dravik_profile (d, [1 2 3 4 5 6], 1, logspace (-8, 0, 5));
## assert (m(1) > 1e6 * m(end))
## @end example
## @seealso{dravik_confirm, Dravik}
## @end deftypefn

function [m, m_exact] = dravik_profile (d, x, i, values, varargin)
  persistent proto;
  if (isempty (proto))
    proto = __dravik_codes__ ();
  endif
  if (nargin < 4)
    print_usage ();
  endif
  file = "";
  params = [];
  opts = varargin;
  if (mod (numel (opts), 2) == 1)
    file = opts{1};
    opts(1) = [];
    if (! (ischar (file) && rows (file) == 1))
      error ("dravik_profile:badFile",
             "dravik_profile: the file name must be one row of text, not %s",
             class (file));
    endif
  endif
  exact = false;
  for k = 1:2:numel (opts)
    __dravik_option_name__ (opts{k}, "dravik_profile",
                            4 + numel (varargin) - numel (opts) + k,
                            "params or exact");
    if (strcmpi (opts{k}, "params"))
      params = opts{k+1};
    elseif (strcmpi (opts{k}, "exact"))
      exact = opts{k+1};
      if (! ((islogical (exact) || (isnumeric (exact) && isreal (exact)))
             && isscalar (exact) && ! isnan (exact)))
        error ("dravik_profile:badOption",
               "dravik_profile: \"exact\" must be true or false, not %s",
               value_kind (exact));
      endif
      exact = logical (exact);
    else
      error ("dravik_profile:badOption",
             "dravik_profile: unknown option '%s'; valid ones: params, exact", opts{k});
    endif
  endfor
  x = __dravik_point__ (x, "dravik_profile");
  if (! (isnumeric (values) && isreal (values)))
    error ("dravik_profile:badValues",
           "dravik_profile: the values must be real numbers, not %s",
           value_kind (values));
  endif
  if (! ((isnumeric (i) || islogical (i)) && isreal (i) && isscalar (i)
         && i == fix (i) && i >= 1 && i <= numel (x)))
    error ("dravik_profile:badIndex",
           "dravik_profile: the data item must be an index into x (1..%d)", numel (x));
  endif

  if (isa (d, "Dravik"))
    h = d.h;
    evaluate = @(p) d.evaluate (p);
  elseif (isstruct (d))
    h = d;
    evaluate = @(p) dravik (h, proto.command.evaluate, p, params);
  else
    error ("dravik_profile:badContext",
           "dravik_profile: the first argument must be a Dravik object or a context handle");
  endif
  if (dravik (h, proto.command.query, proto.query.measure) == 0)
    error ("dravik_profile:noMeasure",
           "dravik_profile: the measure is 0 (outputs only); choose a measure first");
  endif

  if (exact && dravik (h, proto.command.query, proto.query.kind) != 0)
    error ("dravik_profile:badOption",
           "dravik_profile: \"exact\" needs the classic analysis kind");
  endif

  m = along (evaluate, x, i, values);
  m_exact = [];
  if (exact)
    before = dravik (h, proto.command.query, proto.query.precision);
    dravik (h, proto.command.set_option, proto.option.derivatives, 2);
    unwind_protect
      m_exact = along (evaluate, x, i, values);
    unwind_protect_cleanup
      dravik (h, proto.command.set_option, proto.option.derivatives, before);
    end_unwind_protect
  endif

  if (nargout == 0 || ! isempty (file))
    draw (values(:), m(:), m_exact(:), i, dravik (h, proto.command.query, proto.query.threshold),
          file, caption (d, h, proto));
  endif
  if (nargout == 0)
    clear m;
  endif
endfunction

## What a refused argument is, for the message.
function kind = value_kind (v)
  kind = class (v);
  if (! (isnumeric (v) || islogical (v)))
    return;
  elseif (! isreal (v))
    kind = "complex numbers";
  elseif (! isscalar (v))
    dims = sprintf ("%dx", size (v));
    kind = sprintf ("%s of size %s", kind, dims(1:end-1));
  elseif (isnan (v))
    kind = "NaN";
  endif
endfunction

## The number at x with item i set to each of values; NaN where it fails.
function m = along (evaluate, x, i, values)
  m = zeros (size (values));
  for k = 1:numel (values)
    p = x;
    p(i) = values(k);
    try
      m(k) = evaluate (p);
    catch err
      if (strncmp (err.identifier, "dravik:", 7)
          && ! strcmp (err.identifier, "dravik:invalidHandle"))
        m(k) = NaN;
      else
        rethrow (err);
      endif
    end_try_catch
  endfor
endfunction

## The picture's title: the measure and the algorithm(s) it is of.
function t = caption (d, h, proto)
  if (isa (d, "Dravik"))
    m = d.measure;
    algs = d.algorithms;
  else
    m = dravik (h, proto.command.query, proto.query.measure);
    algs = {dravik(h, proto.command.query, proto.query.name1),
            dravik(h, proto.command.query, proto.query.name2)};
    algs = algs(! cellfun (@isempty, algs));
  endif
  if (isnumeric (m))
    m = sprintf ("measure %d", m);
  endif
  for k = 1:numel (algs)
    if (is_function_handle (algs{k}))
      algs{k} = func2str (algs{k});
    endif
    if (numel (algs{k}) > 40)
      algs{k} = [algs{k}(1:37) "..."];
    endif
  endfor
  t = sprintf ("%s of %s", m, strjoin (algs, " against "));
endfunction

function draw (v, m, m_exact, i, threshold, file, label)
  if (isempty (file))
    f = figure ();
  else
    ## octave-cli has no other toolkit than gnuplot; its warning is about
    ## interaction with a shown window, which an invisible figure never has.
    if (strcmp (graphics_toolkit (), "gnuplot"))
      warning ("off", "Octave:gnuplot-graphics", "local");
    endif
    f = figure ("visible", "off");
  endif
  if (all (v > 0))
    loglog (v, m, "o-");
  else
    semilogy (v, m, "o-");
  endif
  names = {"measure"};
  hold on;
  if (! isempty (m_exact))
    plot (v, m_exact, "s-");
    names = {"at the computed values", "at the exact data"};
  endif
  if (threshold > 0)
    plot ([min(v) max(v)], [threshold threshold], "--", "linewidth", 2);
    names{end+1} = "threshold";
  endif
  hold off;
  if (numel (names) > 1)
    legend (names{:});
  endif
  xlabel (sprintf ("data item %d (the others fixed)", i));
  ylabel ("error-measuring number");
  ## Underscores in names would turn into subscripts.
  title (label, "interpreter", "none");
  grid on;
  if (! isempty (file))
    print (f, "-dpng", file);
    close (f);
  endif
endfunction

%!test
%! d = Dravik ("ex_ge_nopivot", "measure", "WKL");
%! m = dravik_profile (d, [1 2 3 4 5 6], 1, logspace (-8, 0, 5));
%! assert (m(1) > 1e6 * m(end))
