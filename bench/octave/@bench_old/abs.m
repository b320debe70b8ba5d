% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An empty method.
function y = abs (x)
  y = x;
endfunction
