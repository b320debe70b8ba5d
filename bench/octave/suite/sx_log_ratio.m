% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} sx_log_ratio (@var{h})
## An expression of the benchmark suite of the observed-error searches:
## log(x) - log(y): cancellation for x near y.
## @end deftypefn

function sx_log_ratio (h)
  x = dravik_input (h, 2);
  y = log (x(1)) - log (x(2));
  dravik_output (y);
endfunction
