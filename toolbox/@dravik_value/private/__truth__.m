% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## __truth__: applies the double function f to the values of the recorded
## arguments, because the answer is about to steer the algorithm (a branch,
## a loop, a mask). What f reads of each recorded element is recorded as a
## guard: whether it is NaN (isnan), infinite (isinf), both (isfinite), or
## nonzero and whether it is NaN (every other truth test: Octave refuses to
## branch on a NaN, so a point where one appears must run the algorithm),
## so that the graph is reused where the answers stay the same.
function tf = __truth__ (f, varargin)
  switch (func2str (f))
    case {"isnan", "isinf"}
      rels = {func2str(f)};
    case "isfinite"
      rels = {"isnan", "isinf"};
    otherwise
      rels = {"ne", "isnan"};
  endswitch
  for i = 1:numel (varargin)
    x = varargin{i};
    if (isa (x, "dravik_value"))
      for rel = rels
        if (strcmp (rel{1}, "ne"))
          __guard__ ("ne", real (x.a) != 0, x, 0);
        else
          __guard__ (rel{1}, feval (rel{1}, real (x.a)), x);
        endif
      endfor
    endif
  endfor
  args = cellfun (@__size__, varargin, "UniformOutput", false);
  tf = f (args{:});
endfunction
