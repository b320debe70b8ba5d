function ge2_pivot (h)
  ## The same system solved with partial pivoting: the row with the larger
  ## first entry becomes the pivot row. The branch depends on the data, so
  ## the algorithm declares itself data-dependent (code 6).
  [a11, v11] = dravik (h, 2); a12 = dravik (h, 2);
  [a21, v21] = dravik (h, 2); a22 = dravik (h, 2);
  b1 = dravik (h, 2); b2 = dravik (h, 2);
  dravik (h, 6);
  if (abs (v21) > abs (v11))
    [x1, x2] = ge2_solve (h, a21, a22, a11, a12, b2, b1);
  else
    [x1, x2] = ge2_solve (h, a11, a12, a21, a22, b1, b2);
  end
  dravik (h, 5, x1);
  dravik (h, 5, x2);
end
