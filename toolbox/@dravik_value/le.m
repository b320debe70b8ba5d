## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} le (@var{x}, @var{y})
## The comparison @code{@var{x} <= @var{y}} of the values, as a logical array.
##
## The result may steer the algorithm, so the run is marked data-dependent (once
## per run); in the classic analysis the algorithm is then recorded anew at every
## data point, and the branch taken is the one of that point.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) * 2 + (dravik_input (h, 1) <= 2)), "measure", 0);
## assert (d.evaluate ([1 2 3]), [2; 4])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function tf = le (x, y)
  __mark__ (x, y);
  tf = le (__size__ (x), __size__ (y));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) * 2 + (dravik_input (h, 1) <= 2)), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [2; 4])
