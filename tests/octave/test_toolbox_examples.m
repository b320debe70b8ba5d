## End-to-end tests of the toolbox examples: each conclusion of numerical
## analysis is what the search finds.

%!shared root
%! root = fileparts (which ("Dravik"));
%! addpath (fullfile (root, "examples"));

%!test
%! r = example_ge ();
%! assert (r.nopivot.unstable && r.nopivot.value > 1e4);
%! assert (! r.pivot.unstable && r.pivot.value < 1e4);

%!test
%! r = example_gram_schmidt ();
%! assert (r.cgs.unstable && ! r.mgs.unstable);

%!test
%! r = example_variance ();
%! assert (r.onepass.unstable && ! r.twopass.unstable);
%! ## Where the one-pass formula fails, the data have a large mean and a
%! ## small spread.
%! assert (std (r.onepass.x) < 1e-2 * mean (r.onepass.x));

%!test
%! r = example_quadratic ();
%! assert (r.naive.unstable && ! r.stable.unstable);
%! ## The naive formula fails where b^2 dominates 4c.
%! assert (r.naive.x(1)^2 > 1e3 * abs (4 * r.naive.x(2)));

%!test
%! r = example_horner ();
%! assert (! r.unstable);

%!test
%! r = example_compare ();
%! assert (r.unstable);

%!test
%! ## The matrix analysis reaches the same conclusions.
%! r = example_variance ("matrix");
%! assert (r.onepass.unstable && ! r.twopass.unstable);
