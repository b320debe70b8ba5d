% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {} __dravik_option_name__ (@var{name}, @var{who}, @var{position}, @var{valid})
## Internal: refuses an option name that is not one row of text with the
## error @qcode{"@var{who}:badOption"}, which gives the argument's
## @var{position}, the @var{valid} names and what was given instead.
##
## @example
## __dravik_option_name__ ("bits", "dravik_confirm", 3, "bits or params");
## fail ('__dravik_option_name__ (3, "dravik_confirm", 3, "bits or params")',
##       "argument 3 must be an option name \\(bits or params\\), not double")
## @end example
## @end deftypefn

function __dravik_option_name__ (name, who, position, valid)
  if (ischar (name) && rows (name) == 1)
    return;
  endif
  if (ischar (name))
    kind = sprintf ("text of %d rows", rows (name));
  else
    kind = class (name);
  endif
  error ([who ":badOption"], "%s: argument %d must be an option name (%s), not %s",
         who, position, valid, kind);
endfunction

%!test
%! __dravik_option_name__ ("bits", "dravik_confirm", 3, "bits or params");
%! fail ('__dravik_option_name__ (3, "dravik_confirm", 3, "bits or params")',
%!       "argument 3 must be an option name \\(bits or params\\), not double")

%!test
%! ## Names that are no row of text, each named in the message.
%! cases = {3, "double"; {"bits"}, "cell"; true, "logical"; ["bi"; "ts"], "text of 2 rows";
%!          zeros(0, 4), "double"; int8(1), "int8"};
%! for k = 1:rows (cases)
%!   try
%!     __dravik_option_name__ (cases{k, 1}, "who", 5, "a or b");
%!     error ("test:noError", "no error for %s", cases{k, 2});
%!   catch err
%!     assert (err.identifier, "who:badOption");
%!     assert (err.message, ["who: argument 5 must be an option name (a or b), not " cases{k, 2}]);
%!   end_try_catch
%! endfor
