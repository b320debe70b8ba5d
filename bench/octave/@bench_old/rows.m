% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## The rows of the array the value was made from.
function n = rows (x)
  n = rows (x.v);
endfunction
