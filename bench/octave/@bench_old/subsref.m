% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An empty indexing method: the cost of dispatching x(i, j) to the class.
function y = subsref (x, s)
  y = x;
endfunction
