// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The matrix kinds at extreme data: the number of kind 1 (the algorithm's
// arithmetic folded into the matrices as it runs) and of kind 2 (the graph
// replayed into them) against the definition evaluated in 400-bit MPFR at
// the same computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/round_brennik.h"
#include "base/exception.h"
#include "extreme_cases.h"
#include "measure_reference.h"
#include "store/matrix_session.h"
#include "store/store_fixture.h"
#include "truth_layout.h"

namespace dravik::reference {
namespace {

using matrixtest::Algorithm;
using matrixtest::Array;
using matrixtest::MatrixSession;
using matrixtest::Num;
using matrixtest::Value;

// Sends the operations of graph g as recording calls: with values in matrix
// mode (kind 1), as node numbers in graph mode (kind 2).
Algorithm Replaying(const Graph& g, bool graph_mode) {
  return [g, graph_mode](const Array* h) {
    std::vector<Num> node(static_cast<std::size_t>(g.Nodes()) + 1);
    std::vector<Num> constant(g.cons.size());
    for (int i = 1; i <= g.nvary; ++i) node[i] = matrixtest::Input(h);
    for (std::size_t c = 0; c < g.cons.size(); ++c) {
      constant[c] = graph_mode ? Num{matrixtest::ScalarOf(matrixtest::Send(
                                         h, 1, {1, g.cons[c]})[0]),
                                     g.cons[c]}
                               : matrixtest::Constant(h, g.cons[c]);
    }
    auto operand = [&](int ref) {
      return ref < 0 ? constant[static_cast<std::size_t>(-ref - 1)] : node[ref];
    };
    for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
      const int code = g.noper[i - 1];
      const Num a = operand(g.nlop[i - 1]);
      // The elementary functions' values by their rows, as the recorders
      // compute them.
      if (ReadsRightOperand(code)) {
        const Num b = operand(g.nrop[i - 1]);
        const double z = ValueOf(code, a.value, b.value);
        node[i] = {matrixtest::ScalarOf(
                       graph_mode
                           ? matrixtest::Send(
                                 h, 1, {4, a.index, double(code), b.index})[0]
                           : matrixtest::Send(h, 1,
                                              {4, a.index, double(code),
                                               b.index, a.value, b.value,
                                               z})[0]),
                   z};
      } else {
        const double z = ValueOf(code, a.value, 0.0);
        node[i] = {matrixtest::ScalarOf(
                       graph_mode
                           ? matrixtest::Send(h, 1,
                                              {3, a.index, double(code)})[0]
                           : matrixtest::Send(
                                 h, 1, {3, a.index, double(code), a.value,
                                        z})[0]),
                   z};
      }
    }
    for (int k : g.outputs) {
      if (graph_mode) {
        matrixtest::Send(h, 1, {5, node[k].index});
      } else {
        matrixtest::Output(h, node[k]);
      }
    }
  };
}

using MatrixAccuracy = matrixtest::MatrixTest;

// One evaluation of an extreme case in one kind, default (factors) or plain
// (the matrices alone).
struct Outcome {
  double got = std::nan("");
  bool failed = false;
  double estimate = 0.0;
  bool warned = false;
};

Outcome RunCase(const ExtremeCase& c, const Graph& g, int kind, bool plain) {
  MatrixSession s({Replaying(g, kind == 2)}, c.npick, g.nvary, kind);
  s.context().SetPlainDerivatives(plain);
  testhost::ClearOutput();
  Outcome o;
  try {
    o.got = s.Evaluate(c.x);
  } catch (const CException&) {
    o.failed = true;
  }
  o.estimate = s.round().GetAccuracyEstimate();
  for (const auto& w : testhost::Warnings()) {
    o.warned = o.warned || w.id == "dravik:matrixInaccurate";
  }
  return o;
}

// With the factors, both kinds give the definition at every extreme point:
// no failure, the agreement asked of the classic kind (1e-6; 1e-3 at the
// pivot 1e-14, where even double-double derivatives lose 2^-106/a11^2), and
// an accuracy estimate that is not below the error it estimates. The
// warning comes exactly when the estimate passes its limit.
TEST_F(MatrixAccuracy, FactorsAgreeWithTheDefinition) {
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const double want = Measure(g, testing::EvaluateReference(g, c.x), c.npick);
    ASSERT_TRUE(std::isfinite(want)) << c.name;
    for (int kind : {1, 2}) {
      const Outcome o = RunCase(c, g, kind, false);
      const double rel = std::fabs(o.got - want) / std::fabs(want);
      std::printf(
          "[ kind %d  ] %-28s module %.6e  definition %.6e  rel %.1e  estimate "
          "%.1e%s\n",
          kind, c.name.c_str(), o.got, want, rel, o.estimate,
          o.failed ? "  (failure)" : "");
      EXPECT_FALSE(o.failed) << c.name << " kind " << kind;
      EXPECT_LE(rel, c.classic_tolerance) << c.name << " kind " << kind;
      EXPECT_LE(rel, o.estimate) << c.name << " kind " << kind;
      EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit)
          << c.name << " kind " << kind;
    }
  }
}

// The plain setting keeps the matrices alone, as before the factors: there
// either the number agrees with its definition to 1e-3, or the module says
// it cannot be trusted: the estimate (query 23) exceeds the limit and the
// evaluation warned with "dravik:matrixInaccurate" (before its number or
// before the eigenproblem's failure). A silently wrong number fails.
TEST_F(MatrixAccuracy, PlainMatricesAgreeWithTheDefinitionOrWarn) {
  int warned = 0;
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const double want = Measure(g, testing::EvaluateReference(g, c.x), c.npick);
    for (int kind : {1, 2}) {
      const Outcome o = RunCase(c, g, kind, true);
      const double rel = std::fabs(o.got - want) / std::fabs(want);
      std::printf("[ plain %d ] %-28s module %.6e  rel %.1e  estimate %.1e%s\n",
                  kind, c.name.c_str(), o.got, rel, o.estimate,
                  o.failed ? "  (failure)" : "");
      if (!o.failed && rel <= 1e-3) {
        EXPECT_FALSE(o.warned && o.estimate <= kAccuracyLimit) << c.name;
        continue;
      }
      ++warned;
      EXPECT_GT(o.estimate, kAccuracyLimit) << c.name << " kind " << kind;
      EXPECT_TRUE(o.warned) << c.name << " kind " << kind;
    }
  }
  // The table is one of points where the matrices alone lose the number.
  EXPECT_GE(warned, 20);
}

// At ordinary points nothing cancels: no warning, a small estimate, and the
// number of its definition, by default the very number of the matrices
// alone (the plain setting).
TEST_F(MatrixAccuracy, OrdinaryPointsAreTrusted) {
  const std::vector<ExtremeCase> ordinary = {
      {"elimination", EliminationNoPivot, {2, 1, 1, 3, 3, 5}, 4},
      {"quadratic", QuadraticNaive, {-3, 2}, 2},
      {"variance", Variance4, {1, 2, 3, 6}, 4},
      {"Gram-Schmidt", GramSchmidtClassical, {1, 0, 0, 1, 1, 0, 2, 3, 5}, 4},
  };
  for (const ExtremeCase& c : ordinary) {
    const Graph g = c.build();
    const double want = Measure(g, testing::EvaluateReference(g, c.x), c.npick);
    for (int kind : {1, 2}) {
      double number[2] = {0.0, 0.0};
      for (bool plain : {false, true}) {
        MatrixSession s({Replaying(g, kind == 2)}, c.npick, g.nvary, kind);
        s.context().SetPlainDerivatives(plain);
        testhost::ClearOutput();
        const double got = s.Evaluate(c.x);
        number[plain ? 1 : 0] = got;
        EXPECT_NEAR(got, want, 1e3 * 0x1p-52 * want)
            << c.name << " kind " << kind << " plain " << plain;
        EXPECT_LT(s.round().GetAccuracyEstimate(), 1e-10) << c.name;
        EXPECT_TRUE(testhost::Warnings().empty()) << c.name;
      }
      // The number of the matrices alone, to the last bit: a search that
      // stays at such points takes the path it took before the factors.
      EXPECT_EQ(number[0], number[1]) << c.name << " kind " << kind;
    }
  }
}

// The factors are made only where they are used, and then counted in the
// allocated bytes (query 17) and, for the evaluations that made them, in
// the used bytes (query 18).
TEST_F(MatrixAccuracy, FactorsAreMadeWhereUsedAndCounted) {
  const Graph g = EliminationNoPivot();
  for (int kind : {1, 2}) {
    MatrixSession s({Replaying(g, kind == 2)}, 4, g.nvary, kind);
    s.Evaluate({2, 1, 1, 3, 3, 5});
    const int64_t ordinary = s.round().GetAllocatedBytes();
    const int64_t ordinary_used = s.round().GetUsedBytes();
    s.Evaluate({2, 1, 1, 3, 3, 5});
    EXPECT_EQ(s.round().GetAllocatedBytes(), ordinary);
    EXPECT_EQ(s.round().GetUsedBytes(), ordinary_used);
    s.Evaluate({1e-9, 4, 3, -3, 3, -3});
    // At least the data columns: a double-double entry for each of the 6
    // inputs in each of the ten columns or more the factors keep.
    const int64_t cancelling = s.round().GetAllocatedBytes();
    EXPECT_GE(cancelling, ordinary + 16 * 6 * 10) << kind;
    const int64_t cancelling_used = s.round().GetUsedBytes();
    EXPECT_GE(cancelling_used, ordinary_used + 16 * 6 * 10) << kind;
    EXPECT_LE(cancelling_used, cancelling) << kind;
    // The first point after one that used the factors keeps them in its
    // run (counted), the next ordinary one does not: they stay allocated
    // but unused.
    s.Evaluate({2, 1, 1, 3, 3, 5});
    EXPECT_EQ(s.round().GetUsedBytes(), cancelling_used) << kind;
    s.Evaluate({2, 1, 1, 3, 3, 5});
    EXPECT_EQ(s.round().GetAllocatedBytes(), cancelling) << kind;
    EXPECT_EQ(s.round().GetUsedBytes(), ordinary_used) << kind;
  }
}

// Kind 1 runs the user's algorithm once per point, except at a cancelling
// point after one whose number came from the matrices (then the factors
// take a second run). Whatever the runs, each number is the very number of
// a new session at that point: the factors' where the matrices cancel, the
// matrices' elsewhere.
TEST_F(MatrixAccuracy, KindOneRunsOnceAfterACancellingPoint) {
  const Graph g = EliminationNoPivot();
  const std::vector<double> ordinary = {2, 1, 1, 3, 3, 5};
  const std::vector<double> near_a = {1e-9, 4, 3, -3, 3, -3};
  const std::vector<double> near_b = {1.5e-9, 4, 3, -3, 3, -3};
  struct Step {
    const std::vector<double>* x;
    int runs;
  };
  const std::vector<Step> path = {{&ordinary, 1}, {&near_a, 2}, {&near_b, 1},
                                  {&near_a, 1},   {&ordinary, 1},
                                  {&ordinary, 1}, {&near_b, 2}};
  int runs = 0;
  const Algorithm replaying = Replaying(g, false);
  MatrixSession s({[&runs, replaying](const Array* h) {
                    ++runs;
                    replaying(h);
                  }},
                  4, g.nvary, 1);
  for (std::size_t k = 0; k < path.size(); ++k) {
    runs = 0;
    const double got = s.Evaluate(*path[k].x);
    EXPECT_EQ(runs, path[k].runs) << "step " << k;
    MatrixSession fresh({Replaying(g, false)}, 4, g.nvary, 1);
    EXPECT_EQ(got, fresh.Evaluate(*path[k].x)) << "step " << k;
  }
}

// The condition numbers of the matrix kinds (codes 6 and 7) in 400 bits at
// the computed values: the largest singular value of the data derivatives
// dy_J/dx_I scaled by x_I / y_J (code 6) or by max|x| / max|y| (code 7).
double ConditionReference(const Graph& g, const std::vector<double>& value,
                          int code) {
  constexpr long kBits = 400;
  std::vector<Mp> v;
  for (double y : value) v.emplace_back(kBits, y);
  const Sensitivities sens = Differentiate(g, v, kBits);
  const int m = sens.nfind;
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.nvary; ++i) xmax = std::max(xmax, std::fabs(value[i]));
  for (int k : g.outputs) ymax = std::max(ymax, std::fabs(value[k]));
  std::vector<std::vector<Mp>> d = sens.data;
  for (int a = 0; a < m; ++a) {
    const double y = code == 7 ? ymax : std::fabs(value[g.outputs[a]]);
    for (int i = 0; i < g.nvary; ++i) {
      const double x = code == 7 ? xmax : std::fabs(value[i + 1]);
      mpfr_mul_d(d[a][i].p(), d[a][i].p(), x, MPFR_RNDN);
      mpfr_div_d(d[a][i].p(), d[a][i].p(), y, MPFR_RNDN);
    }
  }
  MpMatrix gram(m, kBits);
  for (int a = 0; a < m; ++a) {
    for (int b = 0; b < m; ++b) {
      for (int i = 0; i < g.nvary; ++i) {
        mpfr_fma(gram(a, b).p(), d[a][i].p(), d[b][i].p(), gram(a, b).p(),
                 MPFR_RNDN);
      }
    }
  }
  Mp top = LargestEigenvalue(gram, kBits);
  mpfr_sqrt(top.p(), top.p(), MPFR_RNDN);
  return top.d();
}

// The condition codes at the extreme points, in both kinds: by default the
// definition to the classic kind's tolerance with an estimate not below the
// error and the warning exactly above the limit; the matrices alone (the
// plain setting) either agree to 1e-3 or warn, and at some of these points
// they do lose the number, so the factors are what mends it.
TEST_F(MatrixAccuracy, ConditionCodesAgreeWithTheDefinition) {
  int lost = 0;
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const std::vector<double> value = testing::EvaluateReference(g, c.x);
    for (int code : {6, 7}) {
      const double want = ConditionReference(g, value, code);
      ASSERT_TRUE(std::isfinite(want) && want > 0.0) << c.name;
      ExtremeCase at = c;
      at.npick = code;
      for (int kind : {1, 2}) {
        for (bool plain : {false, true}) {
          const Outcome o = RunCase(at, g, kind, plain);
          const double rel = std::fabs(o.got - want) / want;
          std::printf(
              "[ cond %d %s ] %-28s kind %d module %.6e  definition %.6e  rel "
              "%.1e  estimate %.1e%s\n",
              code, plain ? "plain" : "     ", c.name.c_str(), kind, o.got,
              want, rel, o.estimate, o.failed ? "  (failure)" : "");
          if (plain) {
            if (o.failed || !(rel <= 1e-3)) {
              ++lost;
              EXPECT_TRUE(o.warned) << c.name << " code " << code;
            }
            continue;
          }
          EXPECT_FALSE(o.failed) << c.name << " code " << code;
          EXPECT_LE(rel, c.classic_tolerance) << c.name << " code " << code;
          EXPECT_LE(rel, o.estimate) << c.name << " code " << code;
          EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit)
              << c.name << " code " << code << " kind " << kind;
        }
      }
    }
  }
  EXPECT_GE(lost, 4);
}

// Points beyond the shared table: the 5x5 system at other pivots and in
// other measures, the 2x2 elimination and the roots in other measures.
std::vector<ExtremeCase> MorePoints() {
  const std::vector<double> five = {1e-12, 2, 3, 4,  5, 1, -1, 2, 1, 3,
                                    2,     1, -1, 4, 1, 3, 2,  1, -1, 2,
                                    1,     4, 2,  3, -1, 1, 2,  3, 4,  5};
  std::vector<ExtremeCase> more;
  for (double pivot : {1e-6, 1e-9, 1e-12, 1e-14}) {
    std::vector<double> x = five;
    x[0] = pivot;
    char name[64];
    for (int code : {1, 2, 3, 4}) {
      std::snprintf(name, sizeof name, "5x5 a11=%.0e code %d", pivot, code);
      more.push_back({name, Elimination5, x, code});
    }
  }
  for (int code : {1, 2, 3}) {
    char name[64];
    std::snprintf(name, sizeof name, "elimination a11=1e-12 code %d", code);
    more.push_back({name, EliminationNoPivot, {1e-12, 4, 3, -3, 3, -3}, code});
    std::snprintf(name, sizeof name, "quadratic b=1e7 code %d", code);
    more.push_back({name, QuadraticNaive, {1e7, 1}, code});
  }
  return more;
}

// A sharp estimate: where the number is right to 1e-10 it does not warn
// (the 5x5 point warned with 1.9e-2 while right to 1.1e-15: an estimate
// that added the errors of every path with absolute values), and it is
// still never below the actual error, in every measure of the table and of
// the points above, in both kinds.
TEST_F(MatrixAccuracy, RightNumbersDoNotWarn) {
  std::vector<ExtremeCase> cases = ExtremeCases();
  for (const ExtremeCase& c : MorePoints()) cases.push_back(c);
  int right = 0;
  for (const ExtremeCase& c : cases) {
    const Graph g = c.build();
    const std::vector<double> value = testing::EvaluateReference(g, c.x);
    std::vector<int> codes = {c.npick};
    if (c.npick == 4) codes = {4, 6, 7};
    for (int code : codes) {
      const double want = code >= 6 ? ConditionReference(g, value, code)
                                    : Measure(g, value, code);
      if (!(std::isfinite(want) && want > 0.0)) continue;
      ExtremeCase at = c;
      at.npick = code;
      for (int kind : {1, 2}) {
        const Outcome o = RunCase(at, g, kind, false);
        const double rel = std::fabs(o.got - want) / want;
        std::printf("[ sharp %d ] %-30s code %d rel %.1e  estimate %.1e%s\n",
                    kind, c.name.c_str(), code, rel, o.estimate,
                    o.failed ? "  (failure)" : "");
        EXPECT_FALSE(o.failed) << c.name << " code " << code << " kind " << kind;
        EXPECT_LE(rel, o.estimate)
            << c.name << " code " << code << " kind " << kind;
        EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit)
            << c.name << " code " << code << " kind " << kind;
        if (rel <= 1e-10) {
          ++right;
          EXPECT_FALSE(o.warned)
              << c.name << " code " << code << " kind " << kind
              << ": right to " << rel << ", estimate " << o.estimate;
        }
      }
    }
  }
  EXPECT_GE(right, 100);
}

// The estimate follows the roundings made, not their worst case: at the
// 2x2 elimination, whose data derivatives are terms of order 1/a11^2 that
// cancel, it lies within 100 times the actual error (an estimate from the
// worst-case rounding of every step was 650-3400 times it at a11 = 1e-12).
TEST_F(MatrixAccuracy, EstimateFollowsTheRoundingsMade) {
  for (double a11 : {1e-9, 1e-12, 1e-14}) {
    const ExtremeCase base{"elimination", EliminationNoPivot,
                           {a11, 4, 3, -3, 3, -3}, 4};
    const Graph g = base.build();
    const std::vector<double> value = testing::EvaluateReference(g, base.x);
    for (int code : {4, 7}) {
      const double want = code >= 6 ? ConditionReference(g, value, code)
                                    : Measure(g, value, code);
      ExtremeCase c = base;
      c.npick = code;
      for (int kind : {1, 2}) {
        const Outcome o = RunCase(c, g, kind, false);
        const double rel = std::fabs(o.got - want) / want;
        std::printf("[ follows %d ] a11 %g code %d rel %.2e estimate %.2e "
                    "ratio %.0f\n",
                    kind, a11, code, rel, o.estimate, o.estimate / rel);
        SCOPED_TRACE("a11 " + std::to_string(a11) + " code " +
                     std::to_string(code) + " kind " + std::to_string(kind));
        EXPECT_GT(rel, 0.0);
        EXPECT_LE(rel, o.estimate);
        EXPECT_LE(o.estimate, 100.0 * rel);
      }
    }
  }
}

// Where the number comes from the factors, so do the extra results A and B:
// entry by entry the Gram matrices of the 400-bit rounding and (scaled,
// output-perturbed) data sensitivities, to 1e3 eps of their diagonal's
// scale. The matrices alone miss them by orders of magnitude there.
TEST_F(MatrixAccuracy, ExtraResultsComeFromTheFactors) {
  const Graph g = EliminationNoPivot();
  const std::vector<double> x = {1e-9, 4, 3, -3, 3, -3};
  const std::vector<double> value = testing::EvaluateReference(g, x);
  std::vector<Mp> v;
  for (double y : value) v.emplace_back(400, y);
  const Sensitivities sens = Differentiate(g, v, 400);
  const int m = sens.nfind;
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.nvary; ++i) xmax = std::max(xmax, std::fabs(value[i]));
  for (int k : g.outputs) ymax = std::max(ymax, std::fabs(value[k]));
  // WKL: data scaled by the largest datum, the largest output square on B's
  // diagonal.
  std::vector<double> a_ref(m * m), b_ref(m * m);
  for (int a = 0; a < m; ++a) {
    for (int b = 0; b < m; ++b) {
      Mp ra(400), rb(400);
      for (std::size_t k = 0; k < sens.rounding[a].size(); ++k) {
        mpfr_fma(ra.p(), sens.rounding[a][k].p(), sens.rounding[b][k].p(),
                 ra.p(), MPFR_RNDN);
      }
      for (int i = 0; i < g.nvary; ++i) {
        mpfr_fma(rb.p(), sens.data[a][i].p(), sens.data[b][i].p(), rb.p(),
                 MPFR_RNDN);
      }
      a_ref[a * m + b] = ra.d();
      b_ref[a * m + b] = rb.d() * xmax * xmax + (a == b ? ymax * ymax : 0.0);
    }
  }
  for (int kind : {1, 2}) {
    for (bool plain : {false, true}) {
      MatrixSession s({Replaying(g, kind == 2)}, 4, g.nvary, kind);
      s.context().SetPlainDerivatives(plain);
      testhost::ClearOutput();
      try {
        s.Evaluate(x, 2);
      } catch (const CException&) {
        // The matrices alone fail their Cholesky step here.
        EXPECT_TRUE(plain);
      }
      Value a = s.TakeResult(0), b = s.TakeResult(1);
      ASSERT_TRUE(a && b);
      const std::vector<double> av = testhost::Values(a.get());
      const std::vector<double> bv = testhost::Values(b.get());
      ASSERT_EQ(av.size(), std::size_t(m * m));
      double worst = 0.0;
      for (int p = 0; p < m; ++p) {
        for (int q = 0; q < m; ++q) {
          const double sa = std::sqrt(a_ref[p * m + p] * a_ref[q * m + q]);
          const double sb = std::sqrt(b_ref[p * m + p] * b_ref[q * m + q]);
          worst = std::max(worst, std::fabs(av[p * m + q] - a_ref[p * m + q]) / sa);
          worst = std::max(worst, std::fabs(bv[p * m + q] - b_ref[p * m + q]) / sb);
        }
      }
      if (plain) {
        EXPECT_GT(worst, 1e-3) << "kind " << kind;
      } else {
        EXPECT_LE(worst, 1e3 * 0x1p-52) << "kind " << kind;
      }
    }
  }
}

// With the condition codes from the factors, the extra results are B (the
// data sensitivities scaled by |x_I|, code 6, or by max|x|, code 7) from
// the factors and the output squares (their largest, code 7) on a
// diagonal, as the matrices give them: against 400 bits at a11 = 1e-9.
TEST_F(MatrixAccuracy, ConditionExtraResultsComeFromTheFactors) {
  const Graph g = EliminationNoPivot();
  const std::vector<double> x = {1e-9, 4, 3, -3, 3, -3};
  const std::vector<double> value = testing::EvaluateReference(g, x);
  std::vector<Mp> v;
  for (double y : value) v.emplace_back(400, y);
  const Sensitivities sens = Differentiate(g, v, 400);
  const int m = sens.nfind;
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.nvary; ++i) xmax = std::max(xmax, std::fabs(value[i]));
  for (int k : g.outputs) ymax = std::max(ymax, std::fabs(value[k]));
  for (int code : {6, 7}) {
    std::vector<double> b_ref(m * m), diag_ref(m * m, 0.0);
    for (int a = 0; a < m; ++a) {
      for (int b = 0; b < m; ++b) {
        Mp rb(400), t(400);
        for (int i = 0; i < g.nvary; ++i) {
          const double s = code == 7 ? xmax : std::fabs(value[i + 1]);
          mpfr_mul(t.p(), sens.data[a][i].p(), sens.data[b][i].p(), MPFR_RNDN);
          mpfr_mul_d(t.p(), t.p(), s * s, MPFR_RNDN);
          mpfr_add(rb.p(), rb.p(), t.p(), MPFR_RNDN);
        }
        b_ref[a * m + b] = rb.d();
      }
      const double y = code == 7 ? ymax : std::fabs(value[g.outputs[a]]);
      diag_ref[a * m + a] = y * y;
    }
    MatrixSession s({Replaying(g, false)}, code, g.nvary, 1);
    testhost::ClearOutput();
    s.Evaluate(x, 2);
    Value a = s.TakeResult(0), b = s.TakeResult(1);
    ASSERT_TRUE(a && b);
    const std::vector<double> av = testhost::Values(a.get());
    const std::vector<double> bv = testhost::Values(b.get());
    ASSERT_EQ(av.size(), std::size_t(m * m));
    for (int p = 0; p < m; ++p) {
      for (int q = 0; q < m; ++q) {
        const double scale = std::sqrt(b_ref[p * m + p] * b_ref[q * m + q]);
        EXPECT_NEAR(av[p * m + q], b_ref[p * m + q], 1e3 * 0x1p-52 * scale)
            << "code " << code << " entry " << p << "," << q;
        EXPECT_NEAR(bv[p * m + q], diag_ref[p * m + q],
                    4 * 0x1p-52 * diag_ref[p * m + p] + 0.0)
            << "code " << code << " entry " << p << "," << q;
      }
    }
  }
}

// The 2 x 2 system of EliminationNoPivot by Cramer's rule.
Graph Cramer() {
  Graph g(6);
  const int det = g.Op(kSub, g.Op(kMul, 1, 4), g.Op(kMul, 2, 3));
  const int n1 = g.Op(kSub, g.Op(kMul, 5, 4), g.Op(kMul, 2, 6));
  const int n2 = g.Op(kSub, g.Op(kMul, 1, 6), g.Op(kMul, 5, 3));
  g.Output(g.Op(kDiv, n1, det));
  g.Output(g.Op(kDiv, n2, det));
  return g;
}

// Where the matrices lose nothing, the factors give their numbers: every
// measure code of one algorithm (the condition codes too), and the
// comparisons of two algorithms both ways, in both kinds.
TEST_F(MatrixAccuracy, FactorsMatchTheMatricesAtOrdinaryPoints) {
  const std::vector<double> x = {2, 1, 1, 3, 3, 5};
  const Graph elimination = EliminationNoPivot();
  const Graph cramer = Cramer();
  struct Case {
    std::vector<const Graph*> graphs;
    int code;
  };
  std::vector<Case> cases;
  for (int code : {1, 2, 3, 4, 5, -1, -3, 6, 7}) {
    cases.push_back({{&elimination}, code});
  }
  for (int code : {1, 2, -1, -2}) {
    cases.push_back({{&elimination, &cramer}, code});
  }
  for (const Case& c : cases) {
    for (int kind : {1, 2}) {
      double number[2] = {0.0, 0.0};
      for (bool plain : {false, true}) {
        std::vector<Algorithm> algorithms;
        for (const Graph* g : c.graphs) algorithms.push_back(Replaying(*g, kind == 2));
        MatrixSession s(algorithms, c.code, 6, kind);
        s.context().SetPlainDerivatives(plain);
        // The factors at this point although the matrices lose nothing.
        s.round().SetFactorThreshold(0.0);
        testhost::ClearOutput();
        number[plain ? 1 : 0] = s.Evaluate(x);
        EXPECT_TRUE(testhost::Warnings().empty());
      }
      EXPECT_GT(number[0], 0.0);
      EXPECT_NEAR(number[0], number[1], 1e3 * 0x1p-52 * number[1])
          << c.graphs.size() << " algorithm(s), code " << c.code << ", kind "
          << kind;
    }
  }
}

}  // namespace
}  // namespace dravik::reference

namespace dravik::reference {
namespace {

// sqrt(sqrt(x) + x) and the root of the root: values of the size of
// sqrt(x), x^(1/4) and x together, far apart at extreme x.
Graph Roots() {
  Graph g(1);
  const int a = g.Op(kSqrt, 1);
  g.Output(g.Op(kSqrt, g.Op(kAdd, a, 1)));
  return g;
}

// Whether scaling the data by 2^-600 or 2^600 is exact in the algorithm's
// arithmetic of the case (every value scales by a power of two or not at
// all), so that its number is that of the unscaled data.
bool ScalesExactly(const std::string& name) {
  return name.rfind("elimination", 0) == 0 ||
         name.rfind("demo layout", 0) == 0 || name.rfind("5x5", 0) == 0;
}

// What a number at scaled data keeps, `rel` its distance from the
// definition: no failure, the case's tolerance, an estimate not below the
// error and the warning exactly above the limit; where `unscaled` is
// given, that number to the last bit.
void ExpectKeptAtScale(const Outcome& o, double rel, double tolerance,
                       const double* unscaled) {
  EXPECT_FALSE(o.failed);
  EXPECT_LE(rel, tolerance);
  EXPECT_LE(rel, o.estimate);
  EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit);
  if (unscaled != nullptr) {
    EXPECT_EQ(o.got, *unscaled);
  }
}

// Names a scale in a trace.
std::string ScaleText(double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", scale);
  return text;
}

// At data near 1e-300 or 1e+300 the squares the matrices are made of
// underflow or overflow (a rounding error of 1e-150 squared is not a
// double), and with them terms would vanish without a trace. The extreme
// table with its data scaled by powers of two far from 1, and square roots
// at 1e-300 and 1e+300: in both kinds, wherever the definition is finite,
// it is met as at scale 1 (no failure, the same tolerance, an estimate not
// below the error, the warning exactly above the limit). Where the scaling
// is exact in the algorithm's arithmetic (elimination: every value scales
// by a power of two or not at all) the number is that of the unscaled
// data to the last bit.
TEST_F(MatrixAccuracy, ExtremeMagnitudesKeepTheNumber) {
  std::vector<ExtremeCase> cases = ExtremeCases();
  for (int npick = 1; npick <= 4; ++npick) {
    const std::string code = " code " + std::to_string(npick);
    cases.push_back({"roots x=1e-300" + code, Roots, {1e-300}, npick});
    cases.push_back({"roots x=1e+300" + code, Roots, {1e300}, npick});
    cases.push_back({"roots x=1e-200" + code, Roots, {1e-200}, npick});
  }
  int compared = 0;
  int exact = 0;
  for (const ExtremeCase& base : cases) {
    const Graph g = base.build();
    const bool homogeneous = ScalesExactly(base.name);
    double unscaled[3] = {0.0, 0.0, 0.0};
    for (int kind : {1, 2}) unscaled[kind] = RunCase(base, g, kind, false).got;
    const bool roots = base.name.rfind("roots", 0) == 0;
    for (double scale : roots ? std::vector<double>{1.0}
                              : std::vector<double>{0x1p-990, 0x1p-600,
                                                    0x1p+600, 0x1p+960}) {
      ExtremeCase c = base;
      for (double& x : c.x) x *= scale;
      const double want =
          Measure(g, testing::EvaluateReference(g, c.x), c.npick);
      if (!std::isfinite(want)) continue;
      for (int kind : {1, 2}) {
        const Outcome o = RunCase(c, g, kind, false);
        const double rel = std::fabs(o.got - want) / std::fabs(want);
        std::printf("[ %g %d ] %-28s module %.6e  definition %.6e  rel %.1e  "
                    "estimate %.1e%s\n",
                    scale, kind, c.name.c_str(), o.got, want, rel, o.estimate,
                    o.failed ? "  (failure)" : "");
        ++compared;
        SCOPED_TRACE(c.name + " scale " + ScaleText(scale) + " kind " +
                     std::to_string(kind));
        const bool same = homogeneous && (scale == 0x1p-600 || scale == 0x1p+600);
        ExpectKeptAtScale(o, rel, c.classic_tolerance,
                          same ? &unscaled[kind] : nullptr);
        if (same) ++exact;
      }
    }
  }
  EXPECT_GE(compared, 80);
  EXPECT_EQ(exact, 2 * 2 * 7);
}

// The condition numbers (codes 6 and 7) at the same scaled data: each row
// of the outputs' data functionals over its output value, in units of its
// own, against the 400-bit definition, with the same requirements; the
// eliminations again the numbers of the unscaled data to the last bit at
// 2^-600 and 2^600.
TEST_F(MatrixAccuracy, ConditionCodesAtExtremeMagnitudes) {
  int compared = 0;
  for (const ExtremeCase& base : ExtremeCases()) {
    const Graph g = base.build();
    const bool homogeneous = ScalesExactly(base.name);
    for (int code : {6, 7}) {
      ExtremeCase unscaled_case = base;
      unscaled_case.npick = code;
      double unscaled[3] = {0.0, 0.0, 0.0};
      for (int kind : {1, 2}) {
        unscaled[kind] = RunCase(unscaled_case, g, kind, false).got;
      }
      for (double scale : {0x1p-990, 0x1p-600, 0x1p+600, 0x1p+960}) {
        ExtremeCase c = unscaled_case;
        for (double& x : c.x) x *= scale;
        const std::vector<double> value = testing::EvaluateReference(g, c.x);
        const double want = ConditionReference(g, value, code);
        if (!std::isfinite(want) || !(want > 0.0)) continue;
        for (int kind : {1, 2}) {
          const Outcome o = RunCase(c, g, kind, false);
          const double rel = std::fabs(o.got - want) / want;
          std::printf("[ cond %d %g %d ] %-28s module %.6e  definition %.6e  "
                      "rel %.1e  estimate %.1e%s\n",
                      code, scale, kind, c.name.c_str(), o.got, want, rel,
                      o.estimate, o.failed ? "  (failure)" : "");
          ++compared;
          SCOPED_TRACE(c.name + " code " + std::to_string(code) + " scale " +
                       ScaleText(scale) + " kind " + std::to_string(kind));
          const bool same =
              homogeneous && (scale == 0x1p-600 || scale == 0x1p+600);
          ExpectKeptAtScale(o, rel, c.classic_tolerance,
                            same ? &unscaled[kind] : nullptr);
        }
      }
    }
  }
  EXPECT_GE(compared, 60);
}

// The plain setting (matrices alone) cannot hold such squares: there its
// number is wrong, and it warns (an infinite estimate) instead of
// answering silently.
TEST_F(MatrixAccuracy, PlainMatricesWarnOutsideTheRangeOfSquares) {
  const Graph g = Roots();
  for (int code : {2, 4}) {
    const ExtremeCase c{"roots x=1e-300", Roots, {1e-300}, code};
    const double want =
        Measure(g, testing::EvaluateReference(g, c.x), c.npick);
    for (int kind : {1, 2}) {
      const Outcome o = RunCase(c, g, kind, true);
      std::printf("[ plain %d ] roots x=1e-300 code %d  module %.6e  "
                  "definition %.6e%s\n",
                  kind, code, o.got, want, o.failed ? "  (failure)" : "");
      EXPECT_TRUE(o.failed || std::fabs(o.got - want) > 1e-3 * want)
          << "kind " << kind << " code " << code;
      EXPECT_TRUE(o.warned) << "kind " << kind << " code " << code;
      EXPECT_EQ(o.estimate, std::numeric_limits<double>::infinity());
    }
  }
}

// Partials of elementary functions that are no doubles at the computed
// values: acosh's at 1e300 (1e-300; its formula's (x - 1)(x + 1)
// overflowed and gave 0), the base partial of exp(112.5)^(1e-300)
// (1.4e-349, while the data derivative it leads to is 1e-300), atan2's
// partial in y at (1e-10, 1e200) (-1e-410, against x's 1e-200: half the
// data block) and in x at (1e200, 1e-10). Beside a term of order 1:
// tanh's at 400 (4e-348), expm1's at -800, hypot's at (1e-200, 1e200), and partials below any
// exponent the factors keep (tanh at 1e6, expm1 at -1e300), held as a
// bound. Each kind either gives the 400-bit definition at the computed
// values (to 1e-6, and then its estimate is not below the error) or warns
// with an infinite estimate; none of these needs a warning.
TEST_F(MatrixAccuracy, ElementaryPartialsBeyondTheDoubles) {
  Graph acosh(1);
  acosh.Output(acosh.Op(kOpAcosh, 1));
  Graph power(2);
  power.Output(power.Op(kOpPow, power.Op(kOpExp, 2), 1));
  Graph angle(2);
  angle.Output(angle.Op(kOpAtan2, 1, 2));
  Graph length(2);
  length.Output(length.Op(kOpHypot, 1, 2));
  // f(x1) + x2: the number is that of the sum, f's term beside x2's.
  auto beside = [](int code) {
    Graph g(2);
    g.Output(g.Op(kAdd, g.Op(code, 1), 2));
    return g;
  };
  struct Case {
    const char* name;
    Graph g;
    std::vector<double> x;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"acosh(x) at 1e300", acosh, {1e300}, false},
      {"acosh(x) at 3e154", acosh, {3e154}, false},
      {"exp(x2)^x1 at (1e-300, 112.5)", power, {1e-300, 112.5}, false},
      {"atan2(x1, x2) at (1e-10, 1e200)", angle, {1e-10, 1e200}, false},
      {"atan2(x1, x2) at (1e200, 1e-10)", angle, {1e200, 1e-10}, false},
      {"hypot(x1, x2) at (1e-200, 1e200)", length, {1e-200, 1e200}, false},
      {"tanh(x1) + x2 at (400, 1)", beside(kOpTanh), {400.0, 1.0}, false},
      {"tanh(x1) + x2 at (-1e6, 3)", beside(kOpTanh), {-1e6, 3.0}, false},
      {"expm1(x1) + x2 at (-800, 3)", beside(kOpExpm1), {-800.0, 3.0},
       false},
      {"expm1(x1) + x2 at (-1e300, 3)", beside(kOpExpm1), {-1e300, 3.0},
       false},
  };
  for (const Case& c : cases) {
    for (int npick : {1, 2, 3, 4, 6, 7}) {
      const double want = Definition({c.g}, npick, c.x);
      ASSERT_TRUE(std::isfinite(want) && want > 0.0)
          << c.name << " " << npick << " " << want;
      for (int kind : {1, 2}) {
        const ExtremeCase run{c.name, nullptr, c.x, npick};
        const Outcome o = RunCase(run, c.g, kind, false);
        const double rel = std::fabs(o.got - want) / want;
        std::printf("[ partial %d ] %-32s code %d module %.6e definition "
                    "%.6e rel %.1e estimate %.1e%s\n",
                    kind, c.name, npick, o.got, want, rel, o.estimate,
                    o.warned ? " warned" : "");
        SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(npick) +
                     " kind " + std::to_string(kind));
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.warned, c.warns);
        EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit);
        if (c.warns) {
          EXPECT_EQ(o.estimate, std::numeric_limits<double>::infinity());
        } else {
          EXPECT_LE(rel, 1e-6);
          // The definition is rounded to double: up to half a unit of
          // its own beside the module's error, which the estimate bounds.
          EXPECT_LE(rel, o.estimate * (1.0 + 0x1p-52) + 0x1p-53);
        }
      }
    }
  }
}

// expm1 beyond the overflow of e^x (x = 2e9): the value is Inf and the
// evaluation fails as any overflow does. Its partial was formed scaled as if
// below the normal range, with an exponent k = x / ln 2 that does not fit
// in 32 bits (undefined behaviour, caught by the sanitizer build).
TEST_F(MatrixAccuracy, Expm1BeyondOverflowFails) {
  Graph g(2);
  g.Output(g.Op(kAdd, g.Op(kOpExpm1, 1), 2));
  for (double x1 : {710.0, 2e9}) {
    for (int kind : {1, 2}) {
      SCOPED_TRACE("x1 " + std::to_string(x1) + " kind " + std::to_string(kind));
      const Outcome o = RunCase({"expm1 beyond overflow", nullptr, {x1, 3.0}, 1},
                                g, kind, false);
      EXPECT_TRUE(o.failed || !std::isfinite(o.got)) << o.got;
    }
  }
}

// Outputs 1e162 apart: y1 = log10(c) (164.7) and y2 = c = exp(exp(exp(x)))
// (5e164) at x = 1.78125. In the solve, the first output's functionals
// are taken in the units of the second's output term, where the squares
// of its rounding functional underflow; the triangular factor made from
// them moved the second output's functional, and WKL read 1.638 against
// the definition's 1.708 with an estimate of 5e-15.
TEST_F(MatrixAccuracy, OutputsFarApartKeepTheNumber) {
  Graph g(1);
  const int c = g.Op(kOpExp, g.Op(kOpExp, g.Op(kOpExp, 1)));
  g.Output(g.Op(kOpLog10, c));
  g.Output(c);
  const std::vector<double> x = {1.78125};
  for (int npick : {2, 4}) {
    const double want = Definition({g}, npick, x);
    for (int kind : {1, 2}) {
      const Outcome o = RunCase({"outputs far apart", nullptr, x, npick}, g,
                                kind, false);
      const double rel = std::fabs(o.got - want) / want;
      std::printf("[ apart %d ] code %d module %.6e definition %.6e rel %.1e "
                  "estimate %.1e\n",
                  kind, npick, o.got, want, rel, o.estimate);
      EXPECT_FALSE(o.warned) << "kind " << kind << " code " << npick;
      EXPECT_LE(rel, 1e-6) << "kind " << kind << " code " << npick;
      EXPECT_LE(rel, o.estimate) << "kind " << kind << " code " << npick;
    }
  }
}

// A data functional whose large entries cancel exactly: y = l / (x1 + l)
// + x1 with l = log(x2) formed twice, at a tiny x1. The quotient's
// functional keeps only x1's entry, 2^-974 (or 2^-1074) in units of 1;
// the squares of its entries underflowed, its length read 0, and the sum
// dropped it: the condition number lost two thirds silently. Both kinds
// give the definition (they may warn: the bound cannot tell that the
// cancellation was exact).
TEST_F(MatrixAccuracy, CancelledFunctionalsKeepWhatIsLeft) {
  Graph g(2);
  const int sum = g.Op(kAdd, 1, g.Op(kOpLog, 2));
  g.Output(g.Op(kAdd, g.Op(kDiv, g.Op(kOpLog, 2), sum), 1));
  for (double x1 : {0x1p-974, 4.9406564584124654e-324}) {
    const std::vector<double> x = {x1, 0.6015625};
    const double want = Definition({g}, 6, x);
    for (int kind : {1, 2}) {
      const Outcome o = RunCase({"cancelled functional", nullptr, x, 6}, g,
                                kind, false);
      const double rel = std::fabs(o.got - want) / want;
      std::printf("[ cancel %d ] x1 %g module %.6e definition %.6e rel %.1e "
                  "estimate %.1e\n",
                  kind, x1, o.got, want, rel, o.estimate);
      EXPECT_LE(rel, 1e-6) << "kind " << kind << " x1 " << x1;
      EXPECT_EQ(o.warned, o.estimate > kAccuracyLimit);
    }
  }
}

}  // namespace
}  // namespace dravik::reference
