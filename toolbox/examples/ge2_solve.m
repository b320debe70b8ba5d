function [x1, x2] = ge2_solve (h, a11, a12, a21, a22, b1, b2)
  ## Elimination with a11 as pivot and back substitution (node numbers in,
  ## node numbers out).
  m = dravik (h, 4, a21, 4, a11);
  a22 = dravik (h, 4, a22, 2, dravik (h, 4, m, 3, a12));
  b2 = dravik (h, 4, b2, 2, dravik (h, 4, m, 3, b1));
  x2 = dravik (h, 4, b2, 4, a22);
  x1 = dravik (h, 4, dravik (h, 4, b1, 2, dravik (h, 4, a12, 3, x2)), 4, a11);
end
