// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// OMEGA1 against the largest generalized singular value of (rounding block,
// scaled data block), computed with LAPACK's symmetric-definite eigensolver.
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

struct OmegaOutcome {
  double result;
  int nerr;
};

OmegaOutcome RunOmega1(SensitivityTable& t, int npick) {
  double result = -1.0;
  int nerr = 0;
  OMEGA1(t.value.data(), t.derivs.data(), result, t.ndxout.data(), t.nvary,
         t.Nop(), t.nfind, npick, nerr, t.ndcol.data());
  return {result, nerr};
}

// The scaled data block of a measure: x_I dy_J/dx_I (codes 1, 2) or
// max|x| dy_J/dx_I (codes 3, 4), followed for codes 2 and 4 by the diagonal
// block of output perturbations, |y_J| or max|y|.
Dense ScaledDataBlock(SensitivityTable& t, int npick) {
  const Dense jac = t.DataJacobian();
  const bool wk = npick == 2 || npick == 4;
  Dense block(t.nfind, t.nvary + (wk ? t.nfind : 0));
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= t.nvary; ++i) xmax = std::max(xmax, std::fabs(t.V(i)));
  for (int j = 1; j <= t.nfind; ++j)
    ymax = std::max(ymax, std::fabs(t.Output(j)));
  for (int j = 1; j <= t.nfind; ++j) {
    for (int i = 1; i <= t.nvary; ++i)
      block(j, i) = jac(j, i) * (npick > 2 ? xmax : t.V(i));
    if (wk) block(j, t.nvary + j) = npick == 4 ? ymax : std::fabs(t.Output(j));
  }
  return block;
}

struct OmegaShape {
  const char* name;
  int nvary;
  int nops;
  std::vector<int> outputs;  // operation numbers (1..nops) of the outputs
};

class Omega1AgainstPencil : public ::testing::TestWithParam<OmegaShape> {};

TEST_P(Omega1AgainstPencil, MatchesLargestGeneralizedSingularValue) {
  const OmegaShape& s = GetParam();
  for (int npick = 1; npick <= 4; ++npick) {
    std::vector<int> nodes;
    for (int op : s.outputs) nodes.push_back(s.nvary + op);
    SensitivityTable t(s.nvary, s.nops, nodes);
    std::mt19937_64 rng(77 + s.nvary * 13 + s.nops);
    t.Randomize(rng);
    const Dense rounding = t.RoundingJacobian();
    const Dense data = ScaledDataBlock(t, npick);
    if (data.cols < t.nfind) continue;  // covered by the failure tests
    const double expected =
        testing::LargestGeneralizedSingularValue(rounding, data);

    const OmegaOutcome out = RunOmega1(t, npick);
    ASSERT_EQ(out.nerr, 0) << s.name << " code " << npick;
    EXPECT_NEAR(out.result, expected, 100 * t.ld * kEps * expected)
        << s.name << " code " << npick;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Omega1, Omega1AgainstPencil,
    ::testing::Values(OmegaShape{"two_outputs_long_graph", 4, 6, {3, 6}},
                      OmegaShape{
                          "as_many_operations_as_outputs", 3, 3, {1, 3, 2}},
                      OmegaShape{"square_data_block", 2, 5, {5, 2}},
                      OmegaShape{"one_output", 5, 8, {4}},
                      OmegaShape{"more_outputs_than_data", 2, 6, {2, 4, 6}},
                      OmegaShape{"early_outputs", 6, 12, {1, 2, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

// Too few operations, or (for "JWE" and "JWL") too few data rows: failure 4;
// "WKE" and "WKL" always have enough data rows.
TEST(Omega1, ShapeFailures) {
  struct Row {
    int nvary, nops;
    std::vector<int> outputs;
    int npick, nerr;
  };
  const Row rows[] = {
      {3, 1, {1, 1}, 1, 4},     // fewer operations than outputs
      {2, 6, {2, 4, 6}, 1, 4},  // more outputs than data items, JWE
      {2, 6, {2, 4, 6}, 3, 4},  // the same, JWL
      {2, 6, {2, 4, 6}, 2, 0},  // WKE has NVARY + NFIND data rows
      {1, 4, {2, 3, 4}, 4, 0},  // WKL likewise
  };
  for (const Row& r : rows) {
    std::vector<int> nodes;
    for (int op : r.outputs) nodes.push_back(r.nvary + op);
    SensitivityTable t(r.nvary, r.nops, nodes);
    std::mt19937_64 rng(3);
    t.Randomize(rng);
    const OmegaOutcome out = RunOmega1(t, r.npick);
    EXPECT_EQ(out.nerr, r.nerr) << r.nvary << " " << r.nops << " " << r.npick;
    if (r.nerr != 0) {
      EXPECT_EQ(out.result, 0.0);
    } else {
      EXPECT_GT(out.result, 0.0);
    }
  }
}

// One output has no singularity test: a zero data derivative gives an
// infinite result, not a failure; with a zero rounding entry too the ratio
// is 0/0, no number: failure 5.
TEST(Omega1, OneOutputWithZeroSingularValueIsInfinite) {
  for (bool zero_rounding : {false, true}) {
    SensitivityTable t(2, 1, {3});
    t.V(1) = 1.0;
    t.V(2) = 2.0;
    t.V(3) = 3.0;
    t.D(1, 1) = t.D(2, 1) = 0.0;
    t.D(3, 1) = zero_rounding ? 0.0 : 3.0;
    const OmegaOutcome out = RunOmega1(t, 1);
    if (zero_rounding) {
      EXPECT_EQ(out.nerr, 5);
      EXPECT_EQ(out.result, 0.0);
    } else {
      EXPECT_EQ(out.nerr, 0);
      EXPECT_TRUE(std::isinf(out.result));
      EXPECT_GT(out.result, 0.0);
    }
  }
}

// "JWE" scales the data rows by the data: zero data items leave a
// rank-deficient data block and the singularity test fires (failure 5);
// "JWL" scales by the largest item and succeeds on the same table.
TEST(Omega1, ZeroDataItemsMakeJweSingular) {
  for (int npick : {1, 3}) {
    SensitivityTable t(3, 4, {5, 7});
    std::mt19937_64 rng(21);
    t.Randomize(rng);
    t.V(1) = 0.0;
    t.V(2) = 0.0;
    const OmegaOutcome out = RunOmega1(t, npick);
    if (npick == 1) {
      EXPECT_EQ(out.nerr, 5);
      EXPECT_EQ(out.result, 0.0);
    } else {
      EXPECT_EQ(out.nerr, 0);
      EXPECT_GT(out.result, 0.0);
    }
  }
}

// A NaN sensitivity makes the singular value step give up: failure 5.
TEST(Omega1, SingularValueFailure) {
  SensitivityTable t(3, 4, {5, 7});
  std::mt19937_64 rng(22);
  t.Randomize(rng);
  t.D(2, 2) = std::numeric_limits<double>::quiet_NaN();
  const OmegaOutcome out = RunOmega1(t, 1);
  EXPECT_EQ(out.nerr, 5);
  EXPECT_EQ(out.result, 0.0);
}

// More outputs than the triangular reduction can order are refused as an
// unsupported problem shape, failure 4, like too few operations.
TEST(Omega1, TooManyOutputsForReduction) {
  const int nfind = kSquareMaxColumns + 1;
  std::vector<int> nodes;
  for (int j = 1; j <= nfind; ++j) nodes.push_back(1 + j);
  SensitivityTable t(1, nfind + 1, nodes);
  for (int i = 1; i <= nfind + 2; ++i) t.V(i) = 1.0;
  for (int j = 1; j <= nfind; ++j)
    for (int i = 1; i <= nodes[j - 1]; ++i) t.D(i, j) = 1.0;
  const OmegaOutcome out = RunOmega1(t, 2);
  EXPECT_EQ(out.nerr, 4);
  EXPECT_EQ(out.result, 0.0);
}

}  // namespace
}  // namespace dravik
