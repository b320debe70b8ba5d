% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {[@var{s}, @var{i}] =} sort (@var{x})
## @deftypefnx {} {[@var{s}, @var{i}] =} sort (@var{x}, @var{dim})
## @deftypefnx {} {[@var{s}, @var{i}] =} sort (@dots{}, @var{mode})
## The elements of @var{x} in order along the first non-singleton
## dimension, or along @var{dim}; @var{mode} is @qcode{"ascend"} (default)
## or @qcode{"descend"}, as for doubles (NaN last when ascending).  The
## elements keep their recorded nodes; the order follows the values, so
## the comparisons that decide it are recorded as guards and the graph is
## reused where the order is the same (the matrix analysis marks the run
## data-dependent instead).  @var{i} holds
## the plain indices.
##
## @example
## d = Dravik (@@(h) dravik_output (sort (dravik_input (h, 3)) * 2), "measure", 0);
## assert (d.evaluate ([3 1 2]), [2; 4; 6])
## @end example
## @seealso{max, min, dravik_value}
## @end deftypefn

function [s, i] = sort (x, varargin)
  dim = [];
  for k = 1:numel (varargin)
    if (! ischar (varargin{k}))
      ## As for doubles, sort refuses a dimension the array does not have.
      dim = __dimension__ (size (real (x.a)), varargin{k});
      if (dim > ndims (real (x.a)))
        error ("dravik:badDimension",
               "dravik_value: sort: DIM must be at most %d here", ndims (real (x.a)));
      endif
    endif
  endfor
  dim = __dimension__ (size (real (x.a)), dim);
  [~, i] = sort (real (x.a), varargin{:});
  ## The linear indices of the chosen elements: i runs along the sorted
  ## dimension, the other subscripts are those of the place.
  sz = size (real (x.a));
  sub = cell (1, max (numel (sz), dim));
  [sub{:}] = ind2sub (size (i), (1:numel (i))');
  sub{dim} = i(:);
  sz(end+1:dim) = 1;
  order = reshape (sub2ind (sz, sub{:}), size (i));
  __order_guards__ (x, dim, order, any (strcmpi (varargin, "descend")));
  s = __at__ (x, order);
endfunction

%!test
%! d = Dravik (@(h) dravik_output (sort (dravik_input (h, 3)) * 2), "measure", 0);
%! assert (d.evaluate ([3 1 2]), [2; 4; 6])

%!test
%! ## Along rows, descending, against Octave's sort of the doubles; the order
%! ## follows each new point.
%! f = @(x) sort (reshape (x, 2, 3), 2, "descend") * 2;
%! d = Dravik (@(h) dravik_output (f (dravik_input (h, 6))), "measure", 0);
%! for x = {[3 1 2 6 5 4], [1 2 3 4 5 6]}
%!   assert (d.evaluate (x{1}), f (x{1})(:));
%! endfor
