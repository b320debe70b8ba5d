// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND2_FOR, GETER2 and OMEGA2: sensitivities of two algorithms against
// central differences, comparisons against hand-computed values and LAPACK's
// symmetric-definite eigensolver, failures.
#include "numeric/round2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "graph_fixture.h"
#include "lapack_reference.h"

namespace dravik {
namespace {

using testing::Dense;
using testing::Graph;
using testing::ToTwoColumn;
using testing::TwoColumn;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUntouched = -7.0;

struct Round2Run {
  int rows = 0, outcap = 0, nfind = 0;
  std::vector<double> value, derivs, wgtlft, wgtrgt, a, b;
  std::vector<int> ndcol;
  double result = kUntouched;
  int nerr = 99;
  double D(int j, int k, int alg) const {
    return derivs[((alg - 1) * std::size_t(outcap) + (k - 1)) * rows + (j - 1)];
  }
  double V(int i, int alg) const {
    return value[(alg - 1) * std::size_t(rows) + (i - 1)];
  }
};

Round2Run RunRound2(const Graph& g1, const Graph& g2,
                    const std::vector<double>& x, int npick, int to_copy = 0) {
  const TwoColumn t = ToTwoColumn(g1, g2);
  Round2Run run;
  run.nfind = g1.Nfind();
  run.rows = std::max(t.nops[0], t.nops[1]) + 1;
  run.outcap = run.nfind + 1;
  run.value.assign(2 * run.rows, kNaN);
  run.wgtlft.assign(2 * run.rows, kNaN);
  run.wgtrgt.assign(2 * run.rows, kNaN);
  run.derivs.assign(2 * std::size_t(run.rows) * run.outcap, kNaN);
  run.a.assign(std::size_t(run.nfind) * t.nops[0], kUntouched);
  run.b.assign(std::size_t(run.nfind) * t.nops[1], kUntouched);
  run.ndcol.assign(run.nfind, 0);
  const int nop[4] = {t.nops[0], t.nops[1], run.rows, run.outcap};
  const int limits[3] = {t.ldn, t.ldc, t.ldx};
  ROUND2_FOR(run.value.data(), run.derivs.data(), x.data(), t.cons.data(),
             run.result, nop, t.nlop.data(), t.noper.data(), t.nrop.data(),
             t.ndxout.data(), g1.nvary, run.nfind, npick, run.nerr,
             run.wgtlft.data(), run.wgtrgt.data(), run.ndcol.data(), limits,
             to_copy, run.a.data(), run.b.data());
  return run;
}

// (x1 + x2) + x3 against x1 + (x2 + x3) at (1, 2, 4): the sums of squares
// are 3^2 + 7^2 = 58 and 6^2 + 7^2 = 85.
TEST(Round2, SumOrdersHaveHandComputedRatios) {
  Graph g1(3), g2(3);
  g1.Output(g1.Op(1, g1.Op(1, 1, 2), 3));
  g2.Output(g2.Op(1, 1, g2.Op(1, 2, 3)));
  const std::vector<double> x = {1.0, 2.0, 4.0};
  struct Row {
    int npick;
    double expected;
  };
  for (const Row& r :
       {Row{-1, std::sqrt(58.0 / 85.0)}, Row{1, std::sqrt(58.0 / 85.0)},
        Row{-2, std::sqrt(85.0 / 58.0)}, Row{2, std::sqrt(85.0 / 58.0)}}) {
    const Round2Run run = RunRound2(g1, g2, x, r.npick);
    EXPECT_EQ(run.nerr, 0);
    EXPECT_NEAR(run.result, r.expected, 2 * kEps * r.expected) << r.npick;
  }
}

Graph MixedGraph(int nfind) {
  Graph g(3);
  const int half = g.Constant(0.5);
  const int n4 = g.Op(3, 1, 2);
  const int n5 = g.Op(4, n4, 3);
  const int n6 = g.Op(1, n5, half);
  const int n7 = g.Op(5, n6);
  const int n8 = g.Op(6, n7);
  const int n9 = g.Op(3, n8, 1);
  const int n10 = g.Op(2, n9, 2);
  g.Output(n10);
  if (nfind > 1) g.Output(n8);
  if (nfind > 2) g.Output(n5);
  return g;
}

// Two identical algorithms compare as 1.0 under every measure.
TEST(Round2, IdenticalAlgorithmsGiveOne) {
  const std::vector<double> x = {1.3, 0.7, 2.1};
  for (int nfind : {1, 3}) {
    const Graph g = MixedGraph(nfind);
    for (int npick : {1, 2, -1, -2}) {
      const Round2Run run = RunRound2(g, g, x, npick);
      EXPECT_EQ(run.nerr, 0) << nfind << " " << npick;
      EXPECT_NEAR(run.result, 1.0, 20 * nfind * kEps) << nfind << " " << npick;
    }
  }
}

// Values and sensitivities of both algorithms against the reference
// evaluator and central differences; negations carry no rounding error;
// the host matrices hold the same sensitivities, zero after each output.
TEST(Round2, SensitivitiesMatchCentralDifferences) {
  const Graph g1 = MixedGraph(3);
  Graph g2(3);
  const int s = g2.Op(1, 1, 3);
  const int q = g2.Op(4, 2, s);
  const int r = g2.Op(3, q, 1);
  g2.Output(g2.Op(2, r, 1));
  g2.Output(g2.Op(6, q));
  g2.Output(s);
  const std::vector<double> x = {1.3, 0.7, 2.1};
  const Round2Run run = RunRound2(g1, g2, x, -1, 1);
  ASSERT_EQ(run.nerr, 0);
  const Graph* g[2] = {&g1, &g2};
  const double tol = testing::CentralTolerance();
  for (int alg = 1; alg <= 2; ++alg) {
    const Graph& ga = *g[alg - 1];
    const std::vector<double> ref = testing::EvaluateReference(ga, x);
    const std::vector<double>& host = alg == 1 ? run.a : run.b;
    for (int i = 1; i <= ga.Operations(); ++i)
      EXPECT_NEAR(run.V(i, alg), ref[ga.nvary + i],
                  4e-16 * std::fabs(ref[ga.nvary + i]));
    for (int k = 1; k <= run.nfind; ++k) {
      const int m = ga.outputs[k - 1] - ga.nvary;
      for (int j = 1; j <= ga.Operations(); ++j) {
        const double in_host = host[(j - 1) * std::size_t(run.nfind) + (k - 1)];
        if (j > m) {
          EXPECT_EQ(in_host, 0.0);
          continue;
        }
        EXPECT_EQ(in_host, run.D(j, k, alg));
        const int node = ga.nvary + j;
        const double expected =
            ga.noper[node - 1] == 6
                ? 0.0
                : testing::RelativeSensitivity(ga, x, node, ga.outputs[k - 1]);
        EXPECT_NEAR(run.D(j, k, alg), expected,
                    tol * std::max(1.0, std::fabs(expected)))
            << alg << " " << j << " " << k;
      }
    }
  }
}

struct Round2FailureCase {
  const char* name;
  int npick;
  int nerr;
};

// Failure graphs: each pair is built so that exactly the named failure is
// the first one reached.
std::pair<Graph, Graph> FailureGraphs(const std::string& name) {
  Graph g1(2), g2(2);
  if (name == "zero_divisor_in_second") {
    g1.Output(g1.Op(1, 1, 2));
    g2.Output(g2.Op(4, 1, g2.Op(2, 1, 1)));
  } else if (name == "first_algorithm_fails_first") {
    g1.Output(g1.Op(5, g1.Op(2, 1, 1)));
    g2.Output(g2.Op(4, 1, g2.Op(2, 1, 1)));
  } else if (name == "no_rounding_error_in_reference") {
    g1.Output(g1.Op(1, 1, 2));
    g2.Output(g2.Op(6, 1));
  } else if (name == "one_operation_two_outputs") {
    const int p = g1.Op(1, 1, 2);
    g1.Output(p);
    g1.Output(g1.Op(3, p, 2));
    const int s = g2.Op(1, 1, 2);
    g2.Output(s);
    g2.Output(s);
  } else if (name == "parallel_reference_columns") {
    const int p = g1.Op(3, 1, 2);
    g1.Output(p);
    g1.Output(g1.Op(1, p, 1));
    const int s = g2.Op(1, 1, 2);
    g2.Output(s);
    g2.Output(g2.Op(6, s));
  }
  return {g1, g2};
}

class Round2Failure : public ::testing::TestWithParam<Round2FailureCase> {};

TEST_P(Round2Failure, ReportsFailureNumber) {
  const Round2FailureCase& c = GetParam();
  const auto [g1, g2] = FailureGraphs(c.name);
  const Round2Run run = RunRound2(g1, g2, {3.0, 2.0}, c.npick);
  EXPECT_EQ(run.nerr, c.nerr);
  EXPECT_EQ(run.result, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Round2, Round2Failure,
    ::testing::Values(Round2FailureCase{"zero_divisor_in_second", -1, 1},
                      Round2FailureCase{"first_algorithm_fails_first", -1, 9},
                      Round2FailureCase{"no_rounding_error_in_reference", -1,
                                        3},
                      Round2FailureCase{"one_operation_two_outputs", 1, 4},
                      Round2FailureCase{"parallel_reference_columns", 1, 5}),
    [](const auto& p) { return std::string(p.param.name); });

// The reverse comparison of the same pairs does not fail where only the
// reference was degenerate: a reference without rounding effect compares as
// 0.0, a rank-deficient one as a positive number.
TEST(Round2, DegenerateReferenceOnlyFailsInItsDirection) {
  {
    const auto [g1, g2] = FailureGraphs("no_rounding_error_in_reference");
    const Round2Run run = RunRound2(g1, g2, {3.0, 2.0}, -2);
    EXPECT_EQ(run.nerr, 0);
    EXPECT_EQ(run.result, 0.0);
  }
  {
    const auto [g1, g2] = FailureGraphs("parallel_reference_columns");
    const Round2Run run = RunRound2(g1, g2, {3.0, 2.0}, 2);
    EXPECT_EQ(run.nerr, 0);
    EXPECT_GT(run.result, 0.0);
  }
}

// Codes outside 2..6 add their operands; codes of 5 and above read no right
// operand (here a node number far outside the arrays) and add 0.0.
TEST(Round2, OperatorCodesOutsideTableStayInsideArrays) {
  struct Row {
    int code;
    double value;
  };
  for (const Row& r :
       {Row{0, 5.0}, Row{-3, 5.0}, Row{7, 3.0}, Row{INT_MAX, 3.0}}) {
    Graph g1(2), g2(2);
    const int odd = g1.Op(r.code, 1, r.code >= 5 ? (1 << 28) : 2);
    g1.Output(g1.Op(3, odd, 2));
    g2.Output(g2.Op(3, 1, 2));
    const Round2Run run = RunRound2(g1, g2, {3.0, 2.0}, -1);
    EXPECT_EQ(run.nerr, 0) << r.code;
    EXPECT_EQ(run.V(1, 1), r.value) << r.code;
    EXPECT_EQ(run.V(2, 1), 2.0 * r.value) << r.code;
  }
}

// Codes that name no comparison leave the result as it was.
TEST(Round2, CodesWithoutComparisonComputeNothing) {
  const Graph one = MixedGraph(1), two = MixedGraph(2);
  const std::vector<double> x = {1.3, 0.7, 2.1};
  EXPECT_EQ(RunRound2(two, two, x, 3).result, kUntouched);
  EXPECT_EQ(RunRound2(two, two, x, 0).result, kUntouched);
  EXPECT_EQ(RunRound2(one, one, x, 0).result, kUntouched);
  EXPECT_EQ(RunRound2(one, one, x, 0).nerr, 0);
}

struct OmegaShape {
  const char* name;
  int nops1, nops2;
  std::vector<int> out1, out2;  // operation numbers of the outputs
};

class Omega2AgainstPencil : public ::testing::TestWithParam<OmegaShape> {};

// OMEGA2 on random sensitivity matrices (NaN after each output's operation)
// against max ||D_L1 y|| / ||D_L2 y|| from LAPACK's dsygv.
TEST_P(Omega2AgainstPencil, MatchesLargestGeneralizedSingularValue) {
  const OmegaShape& s = GetParam();
  const int nfind = static_cast<int>(s.out1.size());
  const int rows = std::max(s.nops1, s.nops2) + 2, outcap = nfind + 1,
            ldx = nfind + 2;
  std::vector<int> ndxout(2 * ldx, 0);
  for (int k = 0; k < nfind; ++k) {
    ndxout[k] = s.out1[k];
    ndxout[ldx + k] = s.out2[k];
  }
  std::mt19937_64 rng(500 + s.nops1 * 7 + s.nops2);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> derivs(2 * std::size_t(rows) * outcap, kNaN);
  Dense dense[2] = {Dense(s.nops1, nfind), Dense(s.nops2, nfind)};
  for (int alg = 1; alg <= 2; ++alg)
    for (int k = 1; k <= nfind; ++k)
      for (int j = 1; j <= ndxout[(alg - 1) * ldx + k - 1]; ++j) {
        const double v = normal(rng);
        derivs[((alg - 1) * std::size_t(outcap) + (k - 1)) * rows + (j - 1)] =
            v;
        dense[alg - 1](j, k) = v;
      }
  const int nop[4] = {s.nops1, s.nops2, rows, outcap};
  for (int npick : {1, 2}) {
    std::vector<double> work = derivs;
    std::vector<int> ndcol(nfind, 0);
    double result = -1.0;
    int nerr = 0;
    OMEGA2(work.data(), result, ndxout.data(), nfind, npick, nerr, ndcol.data(),
           nop, ldx);
    const Dense& measured = dense[npick - 1];
    const Dense& reference = dense[2 - npick];
    const double expected = testing::LargestGeneralizedSingularValue(
        testing::Transpose(measured), testing::Transpose(reference));
    ASSERT_EQ(nerr, 0) << s.name << " " << npick;
    EXPECT_NEAR(result, expected, 100 * rows * kEps * expected)
        << s.name << " " << npick;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Omega2, Omega2AgainstPencil,
    ::testing::Values(OmegaShape{"both_longer", 6, 9, {4, 6}, {9, 3}},
                      OmegaShape{"square_first", 3, 7, {1, 3, 2}, {7, 5, 6}},
                      OmegaShape{
                          "three_outputs", 10, 8, {2, 10, 7}, {8, 4, 6}}),
    [](const auto& p) { return std::string(p.param.name); });

// More outputs than the triangular reduction can order: failure 4.
TEST(Omega2, TooManyOutputsForReduction) {
  const int nfind = 1001, nops = nfind + 1, rows = nops, ldx = nfind;
  std::vector<int> ndxout(2 * ldx);
  for (int k = 0; k < nfind; ++k) ndxout[k] = ndxout[ldx + k] = k + 2;
  std::vector<double> derivs(2 * std::size_t(rows) * nfind, 1.0);
  std::vector<int> ndcol(nfind);
  const int nop[4] = {nops, nops, rows, nfind};
  double result = -1.0;
  int nerr = 0;
  OMEGA2(derivs.data(), result, ndxout.data(), nfind, 1, nerr, ndcol.data(),
         nop, ldx);
  EXPECT_EQ(nerr, 4);
  EXPECT_EQ(result, 0.0);
}

}  // namespace
}  // namespace dravik
