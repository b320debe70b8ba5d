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
  ## Two recorded scalars outside the matrix mode's reference counting are
  ## the common case of an algorithm's inner loop: recorded here directly,
  ## without the general path's helper calls (each costs microseconds).
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc
      && numel (x.n) == 1 && numel (y.n) == 1)
    z = x;
    z.v = x.v ./ y.v;
    z.n = dravik (x.h, 4, x.n, 4, y.n, x.v, y.v, z.v);
    return;
  endif
  z = __binary__ (4, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) ./ dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([6 4]), 1.5)

%!error <Division by constant zero> Dravik (@(h) dravik_output (dravik_input (h, 1) ./ 0), "measure", 0).evaluate (1)
