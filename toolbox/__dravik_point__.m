% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{x} =} __dravik_point__ (@var{x}, @var{who})
## Internal: the data point @var{x} as the module and the replay read it, a
## full real double row.
##
## Any real numeric array is taken (integer classes and sparse arrays
## included); anything else (a cell, a struct, text, logical or complex
## values) is refused with the error @qcode{"@var{who}:badPoint"}, which
## names what was given, so that a point is never read as character codes
## or converted by a cryptic failure.
##
## @example
## x = __dravik_point__ (sparse ([1; 0; 2]), "dravik_confirm");
## assert (isequal (x, [1 0 2]) && ! issparse (x))
## @end example
## @end deftypefn

function x = __dravik_point__ (x, who)
  if (! (isnumeric (x) && isreal (x)))
    kind = class (x);
    if (isnumeric (x))
      kind = "complex numbers";
    endif
    error ([who ":badPoint"], "%s: the data point must be real numbers, not %s",
           who, kind);
  endif
  x = full (double (x(:)'));
endfunction

%!test
%! x = __dravik_point__ (sparse ([1; 0; 2]), "dravik_confirm");
%! assert (isequal (x, [1 0 2]) && ! issparse (x))

%!test
%! ## A table of refused points: each names its class.
%! cases = {{1, 2}, "cell"; struct("a", 1), "struct"; "abc", "char";
%!          [true false], "logical"; [1 2i], "complex numbers"; @sin, "function_handle"};
%! for k = 1:rows (cases)
%!   try
%!     __dravik_point__ (cases{k, 1}, "who");
%!     error ("test:noError", "no error for a %s", cases{k, 2});
%!   catch err
%!     assert (err.identifier, "who:badPoint");
%!     assert (err.message, ["who: the data point must be real numbers, not " cases{k, 2}]);
%!   end_try_catch
%! endfor

%!test
%! ## Integer classes and empty points are numbers.
%! assert (isequal (__dravik_point__ (int32 ([3 -4]), "who"), [3 -4]));
%! assert (isa (__dravik_point__ (single (0.5), "who"), "double"));
%! assert (size (__dravik_point__ (zeros (0, 3), "who")), [1 0]);
