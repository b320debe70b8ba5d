function ge2_nopivot (h)
  ## Solves [a11 a12; a21 a22] * x = [b1; b2] by Gaussian elimination
  ## without pivoting, through the raw recording calls.
  a11 = dravik (h, 2); a12 = dravik (h, 2);
  a21 = dravik (h, 2); a22 = dravik (h, 2);
  b1 = dravik (h, 2); b2 = dravik (h, 2);
  [x1, x2] = ge2_solve (h, a11, a12, a21, a22, b1, b2);
  dravik (h, 5, x1);
  dravik (h, 5, x2);
end
