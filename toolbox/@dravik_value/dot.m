## -*- texinfo -*-
## @deftypefn {} {@var{s} =} dot (@var{x}, @var{y})
## Records the inner product of two vectors: the sum of their elementwise
## products.
##
## @example
## d = Dravik (@@(h) dravik_output (dot (dravik_input (h, 2), [3 4])), "measure", 0);
## assert (d.evaluate ([1 2]), 11)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function s = dot (x, y)
  s = sum (reshape (x, [], 1) .* reshape (y, [], 1));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (dot (dravik_input (h, 2), [3 4])), "measure", 0);
%! assert (d.evaluate ([1 2]), 11)
