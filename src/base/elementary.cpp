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

}  // namespace dravik
