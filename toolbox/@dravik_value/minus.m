## -*- texinfo -*-
## @deftypefn {} {@var{z} =} minus (@var{x}, @var{y})
## Records the elementwise difference @code{@var{x} - @var{y}}.
##
## Plain doubles are recorded as constants; @code{0 - x} is recorded as a
## negation.
##
## @example
## d = Dravik (@@(h) dravik_output (dravik_input (h, 1) - dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([5 3]), 2)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function z = minus (x, y)
  z = __binary__ (2, x, y);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dravik_input (h, 1) - dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([5 3]), 2)

%!test
%! d = Dravik (@(h) dravik_output (1 - dravik_input (h, 2)), "measure", 0);
%! assert (d.evaluate ([3 4]), [-2; -3])
