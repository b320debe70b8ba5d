// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CONDIT against hand-derived condition numbers and a dense SVD of the scaled
// Jacobian.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/round1.h"
#include "lapack_reference.h"
#include "sensitivity_table.h"

namespace dravik {
namespace {

using testing::Dense;
using testing::SensitivityTable;

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct ConditOutcome {
  double result;
  int nerr;
};

ConditOutcome RunCondit(SensitivityTable& t, int npick) {
  double result = -1.0;
  int nerr = 0;
  CONDIT(t.value.data(), t.derivs.data(), result, t.ndxout.data(), t.nvary,
         t.ld, t.nfind, npick, nerr, t.ndcol.data());
  return {result, nerr};
}

// y = x1 x2 at (2, 3): componentwise sqrt(2); normwise ||(3, 2)|| 3 / 6.
TEST(Condit, ProductHasHandDerivedConditionNumbers) {
  for (int npick : {6, 7}) {
    SensitivityTable t(2, 1, {3});
    t.V(1) = 2.0;
    t.V(2) = 3.0;
    t.V(3) = 6.0;
    t.D(1, 1) = 3.0;
    t.D(2, 1) = 2.0;
    t.D(3, 1) = 6.0;
    const ConditOutcome out = RunCondit(t, npick);
    EXPECT_EQ(out.nerr, 0);
    const double expected =
        npick == 6 ? std::sqrt(2.0) : std::sqrt(13.0) * 3.0 / 6.0;
    EXPECT_NEAR(out.result, expected, 4 * kEps * expected) << npick;
  }
}

// The same product with derivatives far from 1 (y = c x1 x2 at c = 2^-900
// or 2^900, the value given as 6): the componentwise number is c sqrt(2)
// (the squares of the derivatives underflowed, and it read 0), the
// normwise one c sqrt(13) 3 / 6.
TEST(Condit, DerivativesFarFromOneScaleTheNumber) {
  for (int k : {-900, 900}) {
    const double c = std::ldexp(1.0, k);
    for (int npick : {6, 7}) {
      SensitivityTable t(2, 1, {3});
      t.V(1) = 2.0;
      t.V(2) = 3.0;
      t.V(3) = 6.0;
      t.D(1, 1) = 3.0 * c;
      t.D(2, 1) = 2.0 * c;
      t.D(3, 1) = 6.0;
      const ConditOutcome out = RunCondit(t, npick);
      EXPECT_EQ(out.nerr, 0);
      const double expected =
          c * (npick == 6 ? std::sqrt(2.0) : std::sqrt(13.0) * 3.0 / 6.0);
      EXPECT_NEAR(out.result, expected, 4 * kEps * expected)
          << "2^" << k << " code " << npick;
    }
  }
}

struct ConditShape {
  int nvary;
  int nfind;
};

class ConditAgainstSvd : public ::testing::TestWithParam<ConditShape> {};

// Every shape, including more outputs than data items: the rows below the
// data hold NaN (rounding-error rows CONDIT must not read), and the result is
// the largest singular value of the NFIND x NVARY block alone.
TEST_P(ConditAgainstSvd, MatchesLargestSingularValueOfScaledJacobian) {
  const auto [nvary, nfind] = GetParam();
  for (int npick : {6, 7, 9, -6, -7}) {
    std::vector<int> outputs;
    for (int j = 1; j <= nfind; ++j) outputs.push_back(nvary + 2 * j);
    SensitivityTable t(nvary, 2 * nfind, outputs);
    std::mt19937_64 rng(300 + nvary * 10 + nfind);
    t.Randomize(rng);
    for (int j = 1; j <= nfind; ++j)
      for (int i = nvary + 1; i <= t.ld; ++i)
        t.D(i, j) = std::numeric_limits<double>::quiet_NaN();

    Dense jac = t.DataJacobian();
    double expected;
    if (npick == 7 || npick == -7) {
      double xmax = 0.0, ymax = 0.0;
      for (int i = 1; i <= nvary; ++i) xmax = std::max(xmax, std::fabs(t.V(i)));
      for (int j = 1; j <= nfind; ++j)
        ymax = std::max(ymax, std::fabs(t.Output(j)));
      expected = testing::LargestSingularValue(jac) * xmax / ymax;
    } else {
      for (int j = 1; j <= nfind; ++j)
        for (int i = 1; i <= nvary; ++i) jac(j, i) *= t.V(i) / t.Output(j);
      expected = testing::LargestSingularValue(jac);
    }
    const ConditOutcome out = RunCondit(t, npick);
    EXPECT_EQ(out.nerr, 0) << npick;
    EXPECT_NEAR(out.result, expected, 20 * (nvary + nfind) * kEps * expected)
        << "nvary=" << nvary << " nfind=" << nfind << " code " << npick;
  }
}

INSTANTIATE_TEST_SUITE_P(Condit, ConditAgainstSvd,
                         ::testing::Values(ConditShape{5, 2}, ConditShape{3, 3},
                                           ConditShape{2, 4}, ConditShape{1, 3},
                                           ConditShape{6, 1}, ConditShape{1, 1},
                                           ConditShape{8, 5}));

// Code 9 is componentwise, exactly like 6.
TEST(Condit, CodeNineBehavesExactlyLikeSix) {
  std::mt19937_64 rng(5);
  SensitivityTable a(4, 3, {5, 7});
  a.Randomize(rng);
  SensitivityTable b = a;
  const ConditOutcome six = RunCondit(a, 6);
  const ConditOutcome nine = RunCondit(b, 9);
  EXPECT_EQ(six.nerr, 0);
  EXPECT_EQ(nine.nerr, 0);
  EXPECT_EQ(six.result, nine.result);
}

struct ConditFailureCase {
  const char* name;
  int npick;
  std::vector<double> data;     // x
  std::vector<double> outputs;  // y_J
  int nerr;                     // expected failure number, 0 none
  double result;                // expected result; negative: any positive
};

class ConditFailure : public ::testing::TestWithParam<ConditFailureCase> {};

// Zero outputs: the componentwise code fails on any one, the normwise code
// only when all are zero; zero data give 0.0 in the normwise code.
TEST_P(ConditFailure, ZeroOutputsAndData) {
  const ConditFailureCase& c = GetParam();
  const int nvary = static_cast<int>(c.data.size());
  const int nfind = static_cast<int>(c.outputs.size());
  std::vector<int> nodes;
  for (int j = 1; j <= nfind; ++j) nodes.push_back(nvary + j);
  SensitivityTable t(nvary, nfind, nodes);
  std::mt19937_64 rng(9);
  t.Randomize(rng);
  for (int i = 1; i <= nvary; ++i) t.V(i) = c.data[i - 1];
  for (int j = 1; j <= nfind; ++j) t.V(nvary + j) = c.outputs[j - 1];
  const ConditOutcome out = RunCondit(t, c.npick);
  EXPECT_EQ(out.nerr, c.nerr);
  if (c.result >= 0.0) {
    EXPECT_EQ(out.result, c.result);
  } else {
    EXPECT_GT(out.result, 0.0);  // a genuine condition number
  }
}

INSTANTIATE_TEST_SUITE_P(
    Condit, ConditFailure,
    ::testing::Values(
        ConditFailureCase{
            "componentwise_one_zero_output", 6, {1, 2}, {3, 0}, 6, 0.0},
        ConditFailureCase{
            "componentwise_first_zero_output", 8, {1, 2}, {0, 3}, 6, 0.0},
        ConditFailureCase{
            "normwise_all_outputs_zero", 7, {1, 2}, {0, 0}, 6, 0.0},
        ConditFailureCase{
            "normwise_one_output_zero", 7, {1, 2}, {0, 3}, 0, -1.0},
        ConditFailureCase{"normwise_zero_data", 7, {0, 0}, {2, 3}, 0, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

// A non-finite Jacobian makes the singular value step give up: failure 6.
TEST(Condit, SingularValueFailureIsConditFailure) {
  SensitivityTable t(3, 2, {4, 5});
  std::mt19937_64 rng(11);
  t.Randomize(rng);
  t.D(2, 1) = std::numeric_limits<double>::quiet_NaN();
  const ConditOutcome out = RunCondit(t, 7);
  EXPECT_EQ(out.nerr, 6);
  EXPECT_EQ(out.result, 0.0);
}

// More outputs than the triangular reduction can order: failure 6.
TEST(Condit, TooManyOutputsForReductionFails) {
  const int nfind = kSquareMaxColumns + 1;
  std::vector<int> nodes;
  for (int j = 1; j <= nfind; ++j) nodes.push_back(nfind + 1 + j);
  SensitivityTable t(nfind + 1, nfind, nodes);
  for (int i = 1; i <= 2 * nfind + 1; ++i) t.V(i) = 1.0;
  for (int j = 1; j <= nfind; ++j)
    for (int i = 1; i <= nfind + 1; ++i) t.D(i, j) = i == j ? 1.0 : 0.0;
  const ConditOutcome out = RunCondit(t, 6);
  EXPECT_EQ(out.nerr, 6);
  EXPECT_EQ(out.result, 0.0);
}

}  // namespace
}  // namespace dravik
