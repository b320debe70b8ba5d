function alg_failing (h)
  ## An algorithm that raises an error of its own.
  a = dravik (h, 2);
  error ("alg_failing:boom", "this algorithm always fails");
end
