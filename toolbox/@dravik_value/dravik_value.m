% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn {} {@var{x} =} dravik_value (@var{h}, @var{nodes}, @var{values}, @var{keepers}, @var{run}, @var{counted})
## A recorded value: an array of doubles whose arithmetic is recorded.
##
## Values of this class are made by @code{dravik_input} and
## @code{dravik_constant} and by arithmetic on them; an algorithm seldom calls
## the constructor itself.  Each element carries its double value and the node
## number (graph mode) or store column (matrix mode) the module gave it.
## @var{keepers} is the owner of one reference to the store column of each
## element when the module counts references (@var{counted} true, the matrix
## analysis; a @code{__dravik_keeper__}), and empty otherwise; @var{run} is
## the token of the run that made the value.  Every array operation is one
## host call (or a fixed few), whatever the number of elements.
##
## Supported: @code{+ - .* ./ * /}, @code{.^} with any real exponent (one
## @code{pow} operation an element; @code{x .^ 2} one product, @code{x .^ 0.5}
## the square root), unary minus, @code{sqrt}, the elementary functions
## (@code{exp}, @code{expm1}, @code{log}, @code{log1p}, @code{log2},
## @code{log10}, the trigonometric and hyperbolic functions and their
## inverses, @code{cbrt}, @code{atan2}, @code{hypot}), indexing and
## indexed assignment, concatenation, transposition, @code{reshape},
## @code{sum}, @code{prod}, @code{mean}, @code{dot}, @code{norm} of vectors,
## @code{abs} (one recorded operation), and, with the outcomes they take
## recorded as guards, @code{< <= > >= == ~=}, @code{sign}, @code{max} and
## @code{min}.  Plain doubles mixed in are recorded as constants.
##
## Truth tests look at the double values and record what they read as
## guards: @code{if}, @code{while}, @code{&&} and @code{||} (through
## @code{logical}), @code{!}, @code{&}, @code{|}, @code{xor}, @code{any},
## @code{all}, @code{isnan}, @code{isinf} and @code{isfinite}.  A NaN in a
## condition is an error, as for doubles.  @code{isreal} is true.
##
## A run whose guards are recorded is replayed from its graph, with no call
## to Octave, at every data point where each guard has the same outcome
## (an earlier graph whose guards hold is taken back), and the algorithm
## runs anew where one flips.  @code{double}, which lets the values leave
## the class, marks the run data-dependent, as does every guard in the
## matrix analysis: such a run is recorded anew at every point.
##
## Linear algebra and the common functions: @code{A \ b}, @code{b / A},
## @code{inv} and @code{det} by the elimination with partial pivoting of
## LAPACK's general solver (its row interchanges, zero pivots and pivots
## below realmin recorded as guards), @code{A ^ k}
## for whole k, @code{cumsum}, @code{cumprod}, @code{diag}, @code{triu},
## @code{tril}, @code{trace}, @code{kron}, @code{var} and @code{std} (the
## two-pass formula), @code{norm} (1, 2, Inf, -Inf, @qcode{"fro"}; matrices
## 1, Inf, @qcode{"fro"}), and, with the branches they take recorded as
## guards, @code{sort}, @code{round}, @code{floor}, @code{ceil}, @code{fix}
## (plain doubles: piecewise constant, no rounding), @code{mod} and
## @code{rem}.  Functions
## the class does not record (@code{lu}, @code{qr}, @code{chol}, @code{eig},
## @code{svd}, @code{median}, the matrix 2-norm, non-square @code{\}) raise
## dravik:unsupported with the way around.
##
## @example
## d = Dravik (@@(h) dravik_output (2 * dravik_input (h, 3)), "measure", 0);
## assert (d.evaluate ([1 2 3]), [2; 4; 6])
## @end example
## @seealso{dravik_input, dravik_constant, dravik_output, Dravik}
## @end deftypefn

function x = dravik_value (h, nodes, values, keepers, run, counted)
  if (nargin != 6)
    print_usage ();
  endif
  s.h = h;
  ## Values and node numbers in one complex array (values real, nodes
  ## imaginary): an index or an assignment then moves both at once, and the
  ## module's packed calls take and answer both.  Nodes are >= 1, so Octave
  ## never narrows the array to real while it holds a recorded value.
  s.a = complex (values, nodes);
  s.k = keepers;
  s.t = run;
  s.rc = logical (counted);
  x = class (s, "dravik_value");
endfunction

%!test
%! d = Dravik (@(h) dravik_output (2 * dravik_input (h, 3)), "measure", 0);
%! assert (d.evaluate ([1 2 3]), [2; 4; 6])
