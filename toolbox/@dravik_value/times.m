## -*- texinfo -*-
## @deftypefn {} {@var{z} =} times (@var{x}, @var{y})
## Records the elementwise product @code{@var{x} .* @var{y}}.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) .* dravik_input (h, 2)), "measure", 0);
## assert (d.evaluate ([1 2 3 4]), [3; 8])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = times (x, y)
  ## Two recorded scalars outside the matrix mode's reference counting are
  ## the common case of an algorithm's inner loop: recorded here directly,
  ## without the general path's helper calls (each costs microseconds).
  if (isa (x, "dravik_value") && isa (y, "dravik_value") && ! x.rc
      && numel (x.n) == 1 && numel (y.n) == 1)
    z = x;
    z.v = x.v .* y.v;
    z.n = dravik (x.h, 4, x.n, 3, y.n, x.v, y.v, z.v);
    return;
  endif
  z = __binary__ (3, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) .* dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [3; 8])
