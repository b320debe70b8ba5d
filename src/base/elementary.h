// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Evaluation of the elementary functions (codes 8-30), whose rows (arity,
// name, value, partial derivatives, domain and rounding multiple) are in the
// operator table: besides the domain, an elementary result is checked for
// overflow, and a failure becomes one of two failure records.
#ifndef DRAVIK_BASE_ELEMENTARY_H
#define DRAVIK_BASE_ELEMENTARY_H

#include "base/operator_table.h"

namespace dravik {

// Outcome of an elementary evaluation.
enum class ElementaryStatus { kOk, kDomain, kOverflow };

// Value and partial derivatives of elementary code `magnitude` at (x, y).
// On kDomain and kOverflow, z, dx and dy are unspecified.
ElementaryStatus EvaluateElementary(long long magnitude, double x, double y,
                                    double& z, double& dx, double& dy);

// Partial derivatives from operand and result values (the matrix recording
// mode receives z from the host); dx = dy = 0 for a code without a rule.
void ElementaryPartials(long long magnitude, double x, double y, double z,
                        double& dx, double& dy);

// A bound on the relative error of the partials ElementaryPartials forms in
// double, against the same expressions evaluated exactly at the same
// operands and value (the derivative the number is defined with): the
// library calls within their multiples and one u per rounding. The partial
// of pow by its base, y x^(y - 1), also carries the rounding of y - 1, which
// moves the power by |y - 1| |log x| u relative; +Inf where that is no small
// number. 0 for exp (its partial is its value) and abs, and for a code
// without a rule.
double ElementaryPartialError(long long magnitude, double x, double y);

// Whether the operands lie in the domain and the result does not overflow.
ElementaryStatus CheckElementary(long long magnitude, double x, double y,
                                 double z);

// Throws the failure record of a domain or overflow status (codes 34 and
// 35); nothing for kOk.
void RaiseElementaryFailure(ElementaryStatus status);

}  // namespace dravik

#endif  // DRAVIK_BASE_ELEMENTARY_H
