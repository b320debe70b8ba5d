% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## An algorithm with a first user's slip: recorded values assigned into a
## plain double array.
function alg_plain_array (h)
  x = dravik_input (h, 3);
  y = zeros (1, 3);
  for i = 1:3
    y(i) = x(i) * 2;
  endfor
  dravik_output (y);
endfunction
