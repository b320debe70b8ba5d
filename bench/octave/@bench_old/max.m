% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An empty method that names the first element (an elimination's pivot
## search then exchanges no rows).
function [m, i] = max (x)
  m = x;
  i = 1;
endfunction
