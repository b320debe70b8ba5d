## -*- texinfo -*-
## @deftypefn {} {@var{z} =} plus (@var{x}, @var{y})
## Records the elementwise sum @code{@var{x} + @var{y}}.
##
## Either operand may be a plain double, recorded as a constant; a scalar is
## added to every element of the other operand.  In graph mode adding the
## constant 0 records nothing.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) + dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([2 3]), 5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = plus (x, y)
  ## Two recorded scalars outside the matrix mode's reference counting are
  ## the common case of an algorithm's inner loop: recorded here directly,
  ## without the general path's helper calls (each costs microseconds).
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc
      && numel (x.n) == 1 && numel (y.n) == 1)
    z = x;
    z.v = x.v + y.v;
    z.n = dravik (x.h, 4, x.n, 1, y.n, x.v, y.v, z.v);
    return;
  endif
  z = __binary__ (1, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) + dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([2 3]), 5)

%!test
%! ## Scalar expansion and constants on either side.
%! d = Dravik (@(h) dravik_output ([1 2] + (dravik_input (h, 2) + 10)), "measure", 0);
%! assert (d.evaluate ([3 4]), [14; 16])
%!error <do not conform> Dravik (@(h) dravik_output (dravik_input (h, 2) + [1 2 3]), "measure", 0).evaluate ([1 2])
