## -*- texinfo -*-
## @deftypefn {} {@var{z} =} mpower (@var{x}, @var{p})
## Records @code{@var{x} ^ @var{p}} for a scalar @var{x}, as @code{power} does.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) ^ 2), "measure", 0);
## assert (d.evaluate (3), 9)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = mpower (x, p)
  if (! isscalar (__size__ (x)))
    error ("dravik:notSupported", "dravik_value: only scalars can be raised to a power");
  endif
  z = power (x, p);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ^ 2), "measure", 0);
%! assert (d.evaluate (3), 9)
