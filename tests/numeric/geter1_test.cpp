// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GETER1 against hand-computed sums of absolute values.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "numeric/round1.h"
#include "sensitivity_table.h"

namespace dravik {
namespace {

using testing::SensitivityTable;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Two data items x = (2, -4), three operations, outputs at nodes 4 (y = 3)
// and 5 (y = -6). Column 1 ends at node 4: its row 5 holds NaN.
SensitivityTable HandTable() {
  SensitivityTable t(2, 3, {4, 5});
  t.V(1) = 2.0;
  t.V(2) = -4.0;
  t.V(3) = 1.0;
  t.V(4) = 3.0;
  t.V(5) = -6.0;
  const double column1[] = {1.0, -0.5, 0.25, -1.0};
  const double column2[] = {-2.0, 3.0, 1.0, 0.0, 0.5};
  for (int i = 1; i <= 4; ++i) t.D(i, 1) = column1[i - 1];
  for (int i = 1; i <= 5; ++i) t.D(i, 2) = column2[i - 1];
  return t;
}

struct GeterCase {
  int npick;
  double expected;
};

class Geter1Hand : public ::testing::TestWithParam<GeterCase> {};

// NUM = max(0.25 + 1, 1 + 0 + 0.5) = 1.5 for every code. Per output:
//   M = 1: |1*2| + |-0.5*-4| = 4 and |-2*2| + |3*-4| = 16
//   M = 2: the same plus |y|: 7 and 22
//   M = 3: (1 + 0.5) * 4 = 6 and (2 + 3) * 4 = 20
//   M = 4: max of those, 20, plus max|y| = 6
TEST_P(Geter1Hand, MatchesHandComputedRatio) {
  const GeterCase& c = GetParam();
  SensitivityTable t = HandTable();
  double result = -1.0;
  int nerr = 0;
  GETER1(t.value.data(), t.derivs.data(), result, t.ndxout.data(), t.nvary,
         t.ld, t.nfind, c.npick, nerr);
  EXPECT_EQ(nerr, 0);
  EXPECT_NEAR(result, c.expected, 2 * kEps * c.expected) << c.npick;
}

INSTANTIATE_TEST_SUITE_P(
    Geter1, Geter1Hand,
    ::testing::Values(GeterCase{-1, 1.5 / 16.0}, GeterCase{-2, 1.5 / 22.0},
                      GeterCase{-3, 1.5 / 20.0}, GeterCase{-4, 1.5 / 26.0},
                      GeterCase{-5, 1.5 / 16.0}, GeterCase{-9, 1.5 / 16.0}));

struct GeterFailureCase {
  const char* name;
  int npick;
  bool zero_derivatives;  // no output depends on the data
  bool zero_data;
  bool fails;
};

class Geter1Failure : public ::testing::TestWithParam<GeterFailureCase> {};

// A zero denominator is failure 3 with result 0.0; the output perturbation of
// M = 2 and 4 keeps the denominator positive while some output is nonzero.
TEST_P(Geter1Failure, ZeroDenominator) {
  const GeterFailureCase& c = GetParam();
  SensitivityTable t = HandTable();
  if (c.zero_derivatives) {
    t.D(1, 1) = t.D(2, 1) = t.D(1, 2) = t.D(2, 2) = 0.0;
  }
  if (c.zero_data) t.V(1) = t.V(2) = 0.0;
  double result = -1.0;
  int nerr = 0;
  GETER1(t.value.data(), t.derivs.data(), result, t.ndxout.data(), t.nvary,
         t.ld, t.nfind, c.npick, nerr);
  if (c.fails) {
    EXPECT_EQ(nerr, 3);
    EXPECT_EQ(result, 0.0);
  } else {
    EXPECT_EQ(nerr, 0);
    EXPECT_GT(result, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Geter1, Geter1Failure,
    ::testing::Values(
        GeterFailureCase{"ere_no_data_dependence", -1, true, false, true},
        GeterFailureCase{"m2_no_data_dependence", -2, true, false, false},
        GeterFailureCase{"erl_no_data_dependence", -3, true, false, true},
        GeterFailureCase{"m4_no_data_dependence", -4, true, false, false},
        GeterFailureCase{"erl_zero_data", -3, false, true, true},
        GeterFailureCase{"ere_zero_data", -1, false, true, true},
        GeterFailureCase{"m4_zero_data", -4, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A value that overflowed: infinite sensitivities make both sums infinite,
// whose ratio is no number; failure 3 as for a zero denominator. An infinite
// numerator over a finite denominator stays an infinite number.
TEST(Geter1, InfiniteSums) {
  const double inf = std::numeric_limits<double>::infinity();
  for (bool data_too : {true, false}) {
    SensitivityTable t = HandTable();
    t.D(3, 1) = inf;  // a rounding-error sensitivity
    if (data_too) t.D(1, 1) = inf;
    double result = -1.0;
    int nerr = 0;
    GETER1(t.value.data(), t.derivs.data(), result, t.ndxout.data(), t.nvary,
           t.ld, t.nfind, -1, nerr);
    if (data_too) {
      EXPECT_EQ(nerr, 3);
      EXPECT_EQ(result, 0.0);
    } else {
      EXPECT_EQ(nerr, 0);
      EXPECT_EQ(result, inf);
    }
  }
}

}  // namespace
}  // namespace dravik
