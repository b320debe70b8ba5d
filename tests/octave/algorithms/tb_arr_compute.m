% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## tb_arr_compute: the computations of the array-path table (see
## tb_arr_case); x holds at least 12 inputs.
function y = tb_arr_compute (c, arrays, x)
  switch (c)
    case 1  # a scalar constant with a row
      r = x(1:4);
      if (arrays)
        y = 2.5 * r;
      else
        y = cat_scalars (@(i) 2.5 * r(i), 1, 4);
      endif
    case 2  # a row with a matrix (broadcast)
      A = reshape (x(1:6), 3, 2);
      r = x(7:8);
      if (arrays)
        y = A - r;
      else
        y = reshape (cat_scalars (@(k) A(k) - r(ceil (k / 3)), 1, 6), 3, 2);
      endif
    case 3  # a column with a matrix, elementwise product
      A = reshape (x(1:6), 3, 2);
      col = x(7:9)';
      if (arrays)
        y = col .* A;
      else
        y = reshape (cat_scalars (@(k) col(mod (k - 1, 3) + 1) * A(k), 1, 6), 3, 2);
      endif
    case 4  # empty arrays, and the empty sum (the constant 0)
      e = x(1:0);
      if (arrays)
        y = [e + e, sum(e), x(2) ./ x(3), e .* e];
      else
        y = [zeros(1, 1, "like", x), x(2) / x(3)];
      endif
    case 5  # 1x2 arrays against the same operations on 1x1 arrays
      a = x(1);
      b = x(2);
      if (arrays)
        u = [a, b];
        w = [b, a];
        y = [u + w, u - w, u .* w, u ./ w, sqrt(u), -u];
      else
        y = [a + b, b + a, a - b, b - a, a * b, b * a, a / b, b / a, ...
             sqrt(a), sqrt(b), -a, -b];
      endif
    case 6  # matrix product in the order of the triple loop
      A = reshape (x(1:6), 2, 3);
      B = reshape (x(7:12), 3, 2);
      if (arrays)
        y = A * B;
      else
        y = {};
        for i = 1:2
          for j = 1:2
            s = A(i, 1) * B(1, j);
            for k = 2:3
              s = s + A(i, k) * B(k, j);
            endfor
            y{i, j} = s;
          endfor
        endfor
        y = [y{1, 1}, y{1, 2}; y{2, 1}, y{2, 2}];
      endif
    case 7  # sums and products along both dimensions
      A = reshape (x(1:12), 3, 4);
      if (arrays)
        y = [sum(A), sum(A, 2)', prod(A), prod(A, 2)'];
      else
        y = [fold(A, @plus), fold(A.', @plus), fold(A, @times), fold(A.', @times)];
      endif
    case 8  # dot product and norm: all products, then their sum
      u = x(1:5);
      v = x(6:10);
      if (arrays)
        y = [dot(u, v), norm(u)];
      else
        d = fold (cat_scalars (@(i) u(i) * v(i), 1, 5)', @plus);
        r = sqrt (fold (cat_scalars (@(i) u(i) * u(i), 1, 5)', @plus));
        y = [d, r];
      endif
    case 9  # square roots and negations of a matrix
      A = reshape (x(1:6), 2, 3);
      if (arrays)
        y = [sqrt(A), -A];
      else
        y = [reshape(cat_scalars (@(k) sqrt (A(k)), 1, 6), 2, 3), ...
             reshape(cat_scalars (@(k) -A(k), 1, 6), 2, 3)];
      endif
    case 10  # elimination with rank-one updates of the trailing block
      n = 3;
      A = reshape (x(1:9), n, n);
      for k = 1:n-1
        if (arrays)
          l = A(k+1:n, k) / A(k, k);
          A(k+1:n, k+1:n) = A(k+1:n, k+1:n) - l * A(k, k+1:n);
        else
          for i = k+1:n
            l{i} = A(i, k) / A(k, k);
          endfor
          ## The outer product row by row, then the update column by column.
          for i = k+1:n
            for j = k+1:n
              P{i, j} = l{i} * A(k, j);
            endfor
          endfor
          for j = k+1:n
            for i = k+1:n
              A(i, j) = A(i, j) - P{i, j};
            endfor
          endfor
        endif
      endfor
      y = A(:)';
    case 11  # arrays of three dimensions, chained indexing, growth
      T = reshape (x(1:8), 2, 2, 2);
      s = x(9);
      if (arrays)
        u = [T + T, T - s, s .* T, T ./ s, s * T, T / s, T .* T];
        w = u(:, :, 2)(2, 3:4);
        g = x(10:11);
        g(4) = x(12);
      else
        each = @(f) reshape (cat_scalars (f, 1, 8), 2, 2, 2);
        u = [each(@(k) T(k) + T(k)), each(@(k) T(k) - s), each(@(k) s * T(k)), ...
             each(@(k) T(k) / s), each(@(k) s * T(k)), each(@(k) T(k) / s), ...
             each(@(k) T(k) * T(k))];
        w = [u(2, 3, 2), u(2, 4, 2)];
        g = [x(10), x(11), zeros(1, 1, "like", x), x(12)];
      endif
      y = [u(:)', w, g];
    case 12  # absolute values of an array of three dimensions and of a row
      T = reshape (x(1:8), 2, 2, 2);
      s = x(9);
      if (arrays)
        D = T - s;
        u = abs (D);
        r = x(10:12) - s;
        w = abs (r);
      else
        each = @(f) reshape (cat_scalars (f, 1, 8), 2, 2, 2);
        D = each (@(k) T(k) - s);
        u = each (@(k) abs (D(k)));
        r = cat_scalars (@(k) x(9 + k) - s, 1, 3);
        w = cat_scalars (@(k) abs (r(k)), 1, 3);
      endif
      y = [u(:)', w];
    case 13  # singleton dimensions expanded: a column with a row, arrays of
             # three dimensions with a 1x2x2, a 2x1x2 and a 2x2 array
      col = x(1:3)';
      row = x(4:5);
      T = reshape (x(1:8), 2, 2, 2);
      P = reshape (x(9:12), 1, 2, 2);
      Q = reshape (x(9:12), 2, 1, 2);
      M = reshape (x(9:12), 2, 2);
      if (arrays)
        u = col + row;
        v = T - P;
        w = Q .* T;
        m = T ./ M;
        ## The nodes come back in the expanded shape, as the values do.
        if (! (isequal (size (u), [3 2]) && isequal (size (v), [2 2 2])
               && isequal (size (w), [2 2 2]) && isequal (size (m), [2 2 2])))
          error ("tb_arr_compute: expanded shapes %s %s %s %s", mat2str (size (u)),
                 mat2str (size (v)), mat2str (size (w)), mat2str (size (m)));
        endif
        y = [u(:)', v(:)', w(:)', m(:)'];
      else
        u = cat_scalars (@(k) col(mod (k - 1, 3) + 1) + row(ceil (k / 3)), 1, 6);
        c = cell (1, 8);
        for k = 1:8
          [i, j, p] = ind2sub ([2 2 2], k);
          c{k} = T(k) - P(1, j, p);
        endfor
        d = cell (1, 8);
        for k = 1:8
          [i, j, p] = ind2sub ([2 2 2], k);
          d{k} = Q(i, 1, p) * T(k);
        endfor
        e = cell (1, 8);
        for k = 1:8
          [i, j, p] = ind2sub ([2 2 2], k);
          e{k} = T(k) / M(i, j);
        endfor
        y = [u, c{:}, d{:}, e{:}];
      endif
  endswitch
endfunction

## The scalars f(i), i = a..b, as a row (concatenation records nothing).
function y = cat_scalars (f, a, b)
  c = cell (1, b - a + 1);
  for i = a:b
    c{i - a + 1} = f (i);
  endfor
  y = [c{:}];
endfunction

## Each column of A folded with op from the first row down, as a row.
function y = fold (A, op)
  c = cell (1, columns (A));
  for j = 1:columns (A)
    s = A(1, j);
    for i = 2:rows (A)
      s = op (s, A(i, j));
    endfor
    c{j} = s;
  endfor
  y = [c{:}];
endfunction
