% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An empty method: the cost of dispatching an operator to the class.
function z = plus (x, y)
  z = x;
endfunction
