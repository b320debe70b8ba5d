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
  z = __binary__ (3, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 2) .* dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([1 2 3 4]), [3; 8])
