// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The range scan on its bits against the same question asked with the
// library's classification and exponent, for the values at and beside the
// bounds, zeros, infinities, NaNs and subnormal numbers, at every position
// of arrays long and short enough for the vector loop and its tail.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/magnitude_range.h"

namespace dravik {
namespace {

bool OutsideReference(double x, int lo, int hi) {
  if (x == 0.0 || !std::isfinite(x)) return false;
  if (std::fpclassify(x) == FP_SUBNORMAL) return true;
  const int e = std::ilogb(x);
  return e < lo || e > hi;
}

TEST(MagnitudeRange, AgreesWithTheExponentAtAndBesideTheBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bounds {
    int lo, hi;
  };
  for (const Bounds r : {Bounds{-460, 460}, Bounds{-1022, 1023}, Bounds{0, 0},
                         Bounds{-3, 5}}) {
    std::vector<double> probes = {0.0,
                                  -0.0,
                                  inf,
                                  -inf,
                                  nan,
                                  -nan,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                  std::numeric_limits<double>::max(),
                                  1.0,
                                  3.0};
    for (int e : {r.lo, r.hi + 1}) {
      const double p = std::ldexp(1.0, e);
      probes.push_back(p);
      probes.push_back(std::nextafter(p, 0.0));
      probes.push_back(std::nextafter(p, inf));
    }
    for (const double probe : probes) {
      for (const double sign : {1.0, -1.0}) {
        const double v = sign * probe;
        const bool want = OutsideReference(v, r.lo, r.hi);
        for (int n : {1, 2, 3, 7, 8, 9, 16, 17, 23}) {
          for (int at = 0; at < n; ++at) {
            // The rest of the array lies inside every range tested.
            std::vector<double> x(static_cast<std::size_t>(n), 1.0);
            x[static_cast<std::size_t>(at)] = v;
            EXPECT_EQ(OutsideMagnitudes(x.data(), n, r.lo, r.hi), want)
                << v << " at " << at << " of " << n << " in [" << r.lo << ", "
                << r.hi << "]";
          }
        }
      }
    }
  }
}

TEST(MagnitudeRange, EmptyAndAllInside) {
  const std::vector<double> x = {0.5, -2.0, 0.0, 1e100, -1e-100, 7.0, 3.0,
                                 1.0, 2.0};
  EXPECT_FALSE(OutsideMagnitudes(x.data(), 0, -460, 460));
  EXPECT_FALSE(OutsideMagnitudes(x.data(), 9, -460, 460));
  EXPECT_TRUE(OutsideMagnitudes(x.data(), 9, -300, 300));
}

}  // namespace
}  // namespace dravik
