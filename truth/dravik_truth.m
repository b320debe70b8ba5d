% Copyright (C) 2026 The dravik developers
% SPDX-License-Identifier: GPL-3.0-or-later

## -*- texinfo -*-
## @deftypefn  {} {@var{r} =} dravik_truth (@var{g}, @var{x})
## @deftypefnx {} {@var{r} =} dravik_truth (@var{g}, @var{x}, @var{bits})
## @deftypefnx {} {[@var{r}, @var{m}] =} dravik_truth (@var{g}, @var{x}, @var{bits}, @var{measure})
## @deftypefnx {} {[@var{r}, @var{m}] =} dravik_truth (@var{g}, @var{x}, @var{bits}, @var{measure}, @var{kind})
## @deftypefnx {} {[@var{v}, @var{x}, @var{s}] =} dravik_truth ("maximize", @var{f}, @var{x0}, @var{method}, @var{budget}, @var{lower}, @var{upper})
## The observed rounding error of a recorded algorithm at one data point,
## beside its first-order figures.
##
## @var{g} is a graph as @code{dravik (h, 1002, 16)} exports it: a 1x1
## struct for one algorithm (outputs are node numbers), a 1x2 struct for a
## compared pair (outputs are operation numbers), with the fields
## @code{constant}, @code{left}, @code{operator}, @code{right}, @code{output}
## and @code{data_size}.  @var{x} is the data point (@code{data_size}
## elements) and @var{bits} the precision of the replay (default 256).
##
## The graph is evaluated once in double, exactly as recorded, by the
## module's own evaluation and reverse sweep, and once with correctly
## rounded multiple-precision arithmetic (GNU MPFR) from the same double
## inputs and constants.  With @var{bits} = 53 the replay also keeps the
## exponent range of double (overflow, gradual underflow), so it gives back
## the double values bit for bit.
##
## @var{r} is a 1x1 struct of column vectors with one row per output (the
## rows of both algorithms of a pair one after the other):
##
## @table @code
## @item algorithm
## 1 or 2.
## @item output
## The output's number within its algorithm.
## @item value
## The double value y.
## @item truth
## The multiple-precision value t, rounded to double.
## @item observed
## |y - t| / |t| (0 when both are 0, Inf when only t is 0).
## @item rounding_bound
## u * sum_k |s_k| / |t|, u = 2^-53, with s_k the first-order change of the
## output per unit relative rounding error of operation k, summed over the
## operations whose double result was not exact at this point (an exact
## operation commits no error).  0 for an algorithm all of whose operations
## are exact at @var{x}.
## @item data_scale
## u * sum_i |dy/dx_i * x_i| / |t|: the relative error a backward-stable
## algorithm is allowed at @var{x}.
## @end table
##
## With a measure code (@var{bits} may be @code{[]} for the default; one
## the module accepts: -4..7 for one algorithm, -2..2 for a compared pair),
## @var{m} is a struct with the fields @code{measure}
## (the code), @code{computed} and @code{exact}: the error-measuring number
## of that code recomputed from its definition in multiple precision (at
## @var{bits} bits, 256 at least): local partial derivatives by each
## operator's rule, the reverse sweeps, then the number itself (codes 1-4
## the largest generalized singular value of the rounding sensitivities and
## the scaled data derivatives, 5 zero, negative codes the worst-case sums,
## 6 and above the condition numbers), once at the node values of the
## double evaluation (what the module's number is a function of) and once
## at those of the multiple-precision replay (the exact data).  Inf where
## the data perturbations do not reach every output (the definition is
## infinite), NaN where the number is not defined (a zero denominator, the
## square root of 0).  For a compared pair the code is the comparison's
## (1 @qcode{"JW1/2"}, 2 @qcode{"JW2/1"}, -1 @qcode{"ER1/2"}, -2
## @qcode{"ER2/1"}): with more than one output and a positive code the
## largest generalized singular value of the two algorithms' matrices of
## rounding sensitivities, otherwise the ratio of their Frobenius norms.
## The definitions are the classic kind's unless @var{kind} is
## @qcode{"matrix"} or @qcode{"graph-matrix"}: there the negative codes are
## sqrt (lambda_max (S S^T) / lambda_max (D D^T)) (D elementwise for -1,
## normwise for -3, unscaled for -2 and -4, no output term), code 5
## (@qcode{"EXP"}) the generalized singular value with the unscaled data
## derivatives, and a pair's negative codes the ratio of the spectral norms.
## Where the data matrix's eigenvalues lie further apart than @var{bits}
## resolve (data of 1e150 beside outputs of 1e-150), the number is
## recomputed with more bits, up to 16384.
##
## The @qcode{"maximize"} form runs one of the module's searches (@var{method}
## 1 Rosenbrock, 2 multidirectional, 3 Nelder-Mead simplex) from @var{x0}
## over an objective the caller computes: @code{[value, penalty] = f (x)}
## for a row vector @var{x} (@var{f} a function handle or name), the search
## maximizing @code{value * min (1,
## penalty)}; a penalty of 0 or less forbids the point, and a call that
## raises an error (or gives NaN as value or penalty) is a failed evaluation
## that is never returned.  A search whose workspace (about 8 n^2 bytes for n
## elements) exceeds the machine's memory is refused up front
## (@code{dravik_truth:searchTooLarge}).  The search spends at most @var{budget} evaluations and stays
## in the box [@var{lower}; @var{upper}] (both empty: no box; the start must
## lie in it).  @var{v} is the value at the best permitted point @var{x} it
## evaluated, @var{s} the summary of the search with the fields of the
## module's (@code{ended}, @code{evaluations}, @code{best_at},
## @code{outside}, @code{forbidden}, @code{failures}, ...).  @code{maximize}
## of a @code{Dravik} object with @qcode{"objective", "observed"} uses it
## with the observed error of this replay.
##
## The three error figures are relative to |t| so that they compare
## directly.  A malformed graph (missing or extra fields, non-integer
## entries, an operand that is not a constant, an input or an earlier
## operation, an operator code whose magnitude is outside 1..6, an output
## that is not an operation) or a data point of the wrong length is refused
## with an error whose identifier starts with @code{dravik_truth:}; so is a
## point where the double evaluation divides by zero or takes the square
## root of a value <= 0, and a replay whose multiple-precision numbers would
## exceed the machine's memory (@code{dravik_truth:tooLarge}).
## @end deftypefn
