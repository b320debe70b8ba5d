## -*- texinfo -*-
## @deftypefn  {} {@var{m} =} max (@var{x})
## @deftypefnx {} {[@var{m}, @var{i}] =} max (@var{x}, [], @var{dim})
## @deftypefnx {} {@var{m} =} max (@var{x}, @var{y})
## The largest of the values, as for doubles: along the first non-singleton
## dimension (or @var{dim}), with the index @var{i} of the first element chosen,
## or elementwise between @var{x} and @var{y}.  The chosen elements keep their
## recorded nodes; nothing is recorded, but the run is marked data-dependent.
##
## @example
## d = Dravik (@@(h) dravik_output (max (dravik_input (h, 3)) * 2), "measure", 0);
## assert (d.evaluate ([3 7 5]), 14)
## @end example
## @seealso{dravik_input, dravik_output, Dravik}
## @end deftypefn

function [m, i] = max (x, y, dim)
  if (nargin == 2 && ! isempty (y))
    [h, t, rc] = __context__ (x, y);
    __mark__ (x, y);
    x = __lift__ (x, h, t, rc);
    y = __lift__ (y, h, t, rc);
    sz = size (max (x.v, y.v));
    x = __select__ (x, reshape (1:numel (x.v), size (x.v)) + zeros (sz), sz);
    y = __select__ (y, reshape (1:numel (y.v), size (y.v)) + zeros (sz), sz);
    pick = max (x.v, y.v) != x.v;
    m = subsasgn (x, substruct ("()", {find(pick)}), __select__ (y, pick, [nnz(pick), 1]));
    return;
  endif
  __mark__ (x);
  if (nargin < 3)
    [~, i] = max (x.v);
    dim = find (size (x.v) != 1, 1);
    if (isempty (dim))
      dim = 1;
    endif
  else
    [~, i] = max (x.v, [], dim);
  endif
  ## Linear indices of the chosen elements.
  sz = size (x.v);
  sub = cell (1, numel (sz));
  [sub{:}] = ind2sub (size (i), (1:numel (i))');
  sub{dim} = i(:);
  lin = sub2ind (sz, sub{:});
  m = __select__ (x, lin, size (i));
endfunction

%!test
%! d = Dravik (@(h) dravik_output (max (dravik_input (h, 3)) * 2), "measure", 0);
%! assert (d.evaluate ([3 7 5]), 14)

%!test
%! ## Elementwise against a scalar, and the index output.
%! d = Dravik (@(h) dravik_output (max (dravik_input (h, 3), 4) + 1), "measure", 0);
%! assert (d.evaluate ([3 7 5]), [5; 8; 6])
%!test
%! m = max ([3 7 5; 9 1 2], [], 2);
%! d = Dravik (@(h) dravik_output (max (reshape (dravik_input (h, 6), 2, 3), [], 2) + 1), "measure", 0);
%! assert (d.evaluate ([3 9 7 1 5 2]), m + 1)
