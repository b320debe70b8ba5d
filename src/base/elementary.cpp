// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/elementary.h"

#include <cmath>

namespace dravik {

ElementaryStatus CheckElementary(long long magnitude, double x, double y,
                                 double z) {
  const ElementaryRule* rule = FindElementary(magnitude);
  if (rule == nullptr) return ElementaryStatus::kOk;
  if (rule->arity == 1) y = 0.0;
  if (!InsideDomain(rule->domain, x, y)) return ElementaryStatus::kDomain;
  const bool finite = std::isfinite(x) && std::isfinite(y);
  // A NaN from numbers (sin of an infinity) is outside the domain too.
  if (std::isnan(z) && !std::isnan(x) && !std::isnan(y)) {
    return ElementaryStatus::kDomain;
  }
  if (std::isinf(z) && finite) return ElementaryStatus::kOverflow;
  return ElementaryStatus::kOk;
}

ElementaryStatus EvaluateElementary(long long magnitude, double x, double y,
                                    double& z, double& dx, double& dy) {
  const ElementaryRule* rule = FindElementary(magnitude);
  if (rule == nullptr) {
    z = x;
    dx = 1.0;
    dy = 0.0;
    return ElementaryStatus::kOk;
  }
  if (rule->arity == 1) y = 0.0;
  if (!InsideDomain(rule->domain, x, y)) return ElementaryStatus::kDomain;
  z = rule->value(x, y);
  const ElementaryStatus status = CheckElementary(magnitude, x, y, z);
  if (status != ElementaryStatus::kOk) return status;
  rule->partials(x, y, z, dx, dy);
  return ElementaryStatus::kOk;
}

void ElementaryPartials(long long magnitude, double x, double y, double z,
                        double& dx, double& dy) {
  const ElementaryRule* rule = FindElementary(magnitude);
  dx = 0.0;
  dy = 0.0;
  if (rule == nullptr) return;
  rule->partials(x, rule->arity == 1 ? 0.0 : y, z, dx, dy);
}

double ElementaryPartialError(long long magnitude, double x, double y) {
  constexpr double kUnit = 0x1p-53;
  // Units of u per code, from the formula of its partial in the table: the
  // library calls within their multiples (3 for 1 ulp, 5 for 2 ulps) and
  // each rounding within 1. exp's partial is its value z itself and abs's
  // a sign: exact.
  double units = 0.0;
  switch (magnitude) {
    case kOpLog:
    case kOpHypot:  // x / z
      units = 1.0;
      break;
    case kOpLog1p:  // 1 / (1 + x)
    case kOpTan:    // 1 + z z
    case kOpCbrt:   // (z / x) / 3
      units = 2.0;
      break;
    case kOpExpm1:  // exp(x)
    case kOpSin:
    case kOpCos:
    case kOpLog2:   // 1 / (x ln 2): ln 2, the product, the quotient
    case kOpLog10:
    case kOpAtan:   // 1 / (1 + x x)
      units = 3.0;
      break;
    case kOpAsin:   // 1 / sqrt((1 - x)(1 + x))
    case kOpAcos:
    case kOpAsinh:  // 1 / hypot(x, 1)
    case kOpAcosh:
    case kOpAtanh:
    case kOpPow:    // y pow(x, y - 1); log(x) z
      units = 4.0;
      break;
    case kOpSinh:
    case kOpCosh:
      units = 5.0;
      break;
    case kOpAtan2:  // (y / r) / r, r = hypot(x, y) twice
      units = 8.0;
      break;
    case kOpTanh:   // 1 / (cosh(x) cosh(x))
      units = 12.0;
      break;
    default:        // exp, abs, and a code without a rule
      return 0.0;
  }
  if (magnitude == kOpPow && y != 1.0 && x > 0.0) {
    // x^((y - 1)(1 + d)) = x^(y - 1) exp((y - 1) d log x), |d| <= u.
    const double shift = std::fabs(y - 1.0) * std::fabs(std::log(x)) * kUnit;
    if (!(shift < 0x1p-10)) return HUGE_VAL;
    units += 1.01 * shift / kUnit;
  }
  // Products of the single errors, of order u^2, within the 1 %.
  return 1.01 * units * kUnit;
}

}  // namespace dravik
