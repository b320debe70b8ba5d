// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local partials of the elementary functions in double-double, for the
// double-double derivative stages: the table gives them in double, to a few
// units of their last digit, and where a data derivative is the difference
// of large terms through such a partial (the stable cosine at x = 1e-10:
// cos(x/2) rounds to 1 and the derivative -x/8 is lost) that unit is
// amplified by the cancellation. Each partial here is the same expression
// as the table's (the number's definition: exp's partial is its value z,
// tan's 1 + z^2, a power's y x^(y-1) and log(x) z), evaluated to about
// 2^-100 relative:
//   - rational ones (log, log1p, log2, log10, tan, atan, asin, acos, atanh,
//     asinh, acosh, cbrt, hypot, atan2) by the error-free operations of
//     double_double.h;
//   - exp(x) (for expm1), cos and sin, cosh, sinh, tanh's 1 / cosh^2 and the
//     power's by a double-double exponential, sine and cosine and logarithm
//     of our own: the argument reduced by ln 2 or pi/2 held in three or four
//     doubles, a Taylor series of the reduced argument, and for the
//     logarithm one Newton step on the exponential from the library's log.
// Where an argument is outside the range a formula holds in (|x| > 700 for
// the exponentials, |x| > 2^30 for sine and cosine, a base <= 0 of a power,
// a partial that under- or overflows), the partial stays in double and the
// bound counts the double's error.
#ifndef DRAVIK_NUMERIC_ELEMENTARY_PAIRS_H
#define DRAVIK_NUMERIC_ELEMENTARY_PAIRS_H

namespace dravik {

// The low parts of the partials of elementary code `magnitude` at operands
// x, y and value z, given the partials l and r in double as the table forms
// them: l + lo_l and r + lo_r are the partials in double-double (lo_l and
// lo_r absorb the difference between the library's rounding and the
// double-double's high part, so l and r stay the numbers the plain stage
// uses). Returns whether they were formed; otherwise lo_l = lo_r = 0.
bool ElementaryPartialLows(long long magnitude, double x, double y, double z,
                           double l, double r, double& lo_l, double& lo_r);

// A bound on the relative error of the partials of `magnitude` at (x, y)
// in the double-double stages: that of ElementaryPartialLows's pairs where
// it forms them, else that of the partials in double
// (ElementaryPartialError).
double ElementaryPairError(long long magnitude, double x, double y, double z,
                           double l, double r);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ELEMENTARY_PAIRS_H
