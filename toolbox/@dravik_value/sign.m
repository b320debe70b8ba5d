## -*- texinfo -*-
## @deftypefn {} {@var{s} =} sign (@var{x})
## The signs of the values of @var{x} (-1, 0 or 1) as plain doubles; nothing is
## recorded.  Marks the run data-dependent.
##
## @example
## d = Dravik (@@(h) dravik_output (sign (dravik_input (h, 1)) * dravik_input (h, 1)), "measure", 0);
## assert (d.evaluate ([-2 5]), -5)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function s = sign (x)
  __mark__ (x);
  s = sign (x.v);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sign (dravik_input (h, 1)) * dravik_input (h, 1)), "measure", 0);
%! assert (d.evaluate ([-2 5]), -5)
