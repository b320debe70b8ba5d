## -*- texinfo -*-
## @deftypefn {} {@var{z} =} rdivide (@var{x}, @var{y})
## Records the elementwise quotient @code{@var{x} ./ @var{y}}.
##
## Dividing by the recorded constant 0 is an error of the algorithm ("Division
## by constant zero!"), reported when the evaluation ends.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([6 4]), 1.5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = rdivide (x, y)
  z = __binary__ (4, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([6 4]), 1.5)

%!error <Division by constant zero> Dravik (@(h) dravik_output (dravik_input (h, 1) ./ 0), "measure", 0).evaluate (1)
