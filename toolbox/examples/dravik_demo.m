## dravik_demo: a short session with the dravik module.
##
## Creates a context, copies it, destroys both, and shows the error a forged
## handle gets.
h = dravik ();
printf ("Created a context; its handle holds the bytes [%s].\n", num2str (h.Dravik_ptr'));
dravik (h, 1001, 3, 2);
c = dravik (h, 1007);
printf ("Its copy has reporting mode %g, as the original.\n", dravik (c, 1002, 19));
dravik (h, 1006);
dravik (c, 1006);
try
  dravik (struct ("Dravik_ptr", [9; 9; 9; 9]), 1002, 3);
catch err
  printf ("A forged handle is refused: %s (%s)\n", err.message, err.identifier);
end_try_catch
