% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An empty indexed assignment: the cost of dispatching x(i, j) = y.
function x = subsasgn (x, s, y)
endfunction
