## -*- texinfo -*-
## @deftypefn {} {@var{tf} =} gt (@var{x}, @var{y})
## The comparison @code{@var{x} > @var{y}} of the values, as a logical array.
##
## The result may steer the algorithm, so the run is marked data-dependent (once
## per run); in the classic analysis the algorithm is then recorded anew at every
## data point, and the branch taken is the one of that point.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 2) * 2 + (dravik_input (h, 1) > 2)), "measure", 0);
## assert (d.evaluate ([1 2 3]), [3; 5])
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function tf = gt (x, y)
  __mark__ (x, y);
  tf = gt (__size__ (x), __size__ (y));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) * 2 + (dravik_input (h, 1) > 2)), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [3; 5])
