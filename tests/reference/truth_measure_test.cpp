// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The measures that dravik_truth recomputes in multiple precision, against
// the independent 400-bit reference at the extreme points of the accuracy
// tests, and against closed forms of small graphs at extreme data.
#include "truth/truth_measure.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/operator_table.h"
#include "classic_run.h"
#include "extreme_cases.h"
#include "measure_reference.h"
#include "numeric/round1.h"
#include "truth/mp_array.h"
#include "truth/truth_graph.h"
#include "truth_layout.h"

namespace dravik::reference {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr long kBits = 256;

// The double node values of the module's evaluation (node-indexed from 1,
// entry 0 unused), by ROUND1_FOR with measure 0.
std::vector<double> ComputedValues(const Graph& g, const std::vector<double>& x,
                                   int split = 0) {
  ClassicBuffers buf(g, x);
  double result = 0.0;
  EXPECT_EQ(RunRound1For(g, buf, 0, result, split), 0);
  return buf.NodeValues();
}

// The truth measure at node values given in double (node-indexed from 1).
double Recompute(const Graph& g, const std::vector<double>& value, int npick,
                 int split = 0) {
  truth::MpArray nodes(static_cast<std::size_t>(g.Nodes()), kBits);
  for (int i = 1; i <= g.Nodes(); ++i) {
    mpfr_set_d(nodes[static_cast<std::size_t>(i - 1)], value[i], MPFR_RNDN);
  }
  return truth::RecomputeMeasure(ToTruth(g, split), nodes, npick, kBits);
}

double Relative(double got, double want) {
  return std::fabs(got - want) / std::fabs(want);
}

TEST(TruthMeasure, AgreesWithTheReferenceAtExtremePoints) {
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const std::vector<double> value = ComputedValues(g, c.x);
    const double want = Measure(g, value, c.npick);
    const double got = Recompute(g, value, c.npick);
    std::printf("[ truth ] %-28s recomputed %.16e  reference %.16e\n",
                c.name.c_str(), got, want);
    ASSERT_TRUE(std::isfinite(want)) << c.name;
    EXPECT_LE(Relative(got, want), 8 * kEps) << c.name;

    // At the exact data: the node values of a 400-bit forward evaluation.
    const std::vector<Mp> exact = ExactValues(g, c.x);
    truth::MpArray nodes(static_cast<std::size_t>(g.Nodes()), 400);
    for (int i = 1; i <= g.Nodes(); ++i) {
      mpfr_set(nodes[static_cast<std::size_t>(i - 1)], exact[i].p(), MPFR_RNDN);
    }
    const double want_exact = Measure(g, exact, c.npick);
    const double got_exact =
        truth::RecomputeMeasure(ToTruth(g), nodes, c.npick, 400);
    EXPECT_LE(Relative(got_exact, want_exact), 8 * kEps) << c.name;
  }
}

// Every measure code of the definitions on one graph, against the
// reference where it has the code (1..4) and against the module's own
// number at an ordinary point (where double arithmetic is accurate).
TEST(TruthMeasure, EveryCodeAtAnOrdinaryPoint) {
  const Graph g = EliminationNoPivot();
  const std::vector<double> x = {0.3, 4, 3, -3, 3, -3};
  const std::vector<double> value = ComputedValues(g, x);
  for (int npick : {1, 2, 3, 4}) {
    EXPECT_LE(Relative(Recompute(g, value, npick), Measure(g, value, npick)),
              8 * kEps)
        << npick;
  }
  EXPECT_EQ(Recompute(g, value, 5), 0.0);
  for (int npick : {-1, -2, -3, -4, -9, 6, 7, 8}) {
    ClassicBuffers buf(g, x);
    double module = 0.0;
    const int nerr = RunRound1For(g, buf, npick, module);
    ASSERT_EQ(nerr, 0) << npick;
    EXPECT_LE(Relative(Recompute(g, value, npick), module), 64 * kEps) << npick;
  }
}

// Closed forms of y = (x + 1) - 1 at the computed values v = fl(x + 1),
// y = fl(v - 1): sensitivities S = [v, y], data derivative 1.
struct ClosedForm {
  int npick;
  double (*value)(double x, double v, double y);
};

TEST(TruthMeasure, ClosedFormsAtExtremeData) {
  Graph g(1);
  const int one = g.Constant(1.0);
  g.Output(g.Op(kSub, g.Op(kAdd, 1, one), one));
  const ClosedForm forms[] = {
      {1,
       [](double x, double v, double y) {  // |S| / |x|
         return std::hypot(v, y) / std::fabs(x);
       }},
      {2, [](double x, double v,
             double y) { return std::hypot(v, y) / std::hypot(x, y); }},
      {4, [](double x, double v,
             double y) { return std::hypot(v, y) / std::hypot(x, y); }},
      {-1,
       [](double x, double v, double y) {
         return (std::fabs(v) + std::fabs(y)) / std::fabs(x);
       }},
      {-2,
       [](double x, double v, double y) {
         return (std::fabs(v) + std::fabs(y)) / (std::fabs(x) + std::fabs(y));
       }},
      {-4,
       [](double x, double v, double y) {
         return (std::fabs(v) + std::fabs(y)) / (std::fabs(x) + std::fabs(y));
       }},
      {6, [](double x, double, double y) { return std::fabs(x / y); }},
      {7,
       [](double x, double, double y) { return std::fabs(x) / std::fabs(y); }},
  };
  for (double x : {0.3, 1e-8, 3e-17, -1e-300, 1e15, 0x1p-30 + 0x1p-80}) {
    const std::vector<double> value = ComputedValues(g, {x});
    const double v = value[2], y = value[3];
    for (const ClosedForm& f : forms) {
      const double want = f.value(x, v, y);
      const double got = Recompute(g, value, f.npick);
      if (!std::isfinite(want)) {
        // y = 0: the componentwise condition number is not defined.
        EXPECT_TRUE(std::isnan(got)) << x << " code " << f.npick;
        continue;
      }
      EXPECT_LE(Relative(got, want), 4 * kEps) << x << " code " << f.npick;
    }
  }
}

// A node that reaches an operand with opposite partials passes no
// derivative on, as in exact arithmetic: s = sin(x), q = s / s (partials
// 1/s and -q/s, q = 1), y = 3 q has sensitivities S = [0, 3, 3] and data
// derivative 0, the adjoint 3 of q making the products with the partials
// inexact. At a huge x the data are scaled by x while sin's derivative
// stays of order 1, so a residual of that cancellation would be blown up
// past the output term and decide the number.
TEST(TruthMeasure, OppositePartialsCancelExactly) {
  Graph g(1);
  const int s = g.Op(kOpSin, 1);
  g.Output(g.Op(kMul, g.Op(kDiv, s, s), g.Constant(3.0)));
  for (double x : {0.7, 5e299, -7e280, 1e-300}) {
    const std::vector<double> value = ComputedValues(g, {x});
    ASSERT_EQ(value[3], 1.0) << x;
    // Codes 2 and 4: |S| / |(0, y)| = sqrt(2); code -2: (3 + 3) / (0 + 3).
    for (int npick : {2, 4}) {
      EXPECT_LE(Relative(Recompute(g, value, npick), std::sqrt(2.0)),
                4 * kEps)
          << x << " code " << npick;
    }
    EXPECT_EQ(Recompute(g, value, -2), 2.0) << x;
    // The condition numbers: |x| * 0 / |y|.
    for (int npick : {6, 7}) {
      EXPECT_EQ(Recompute(g, value, npick), 0.0) << x << " code " << npick;
    }
    // Codes 1 and 3 have no output term: the data block is 0, the number
    // infinite; -1 and -3 divide by the data sum 0.
    for (int npick : {1, 3}) {
      EXPECT_TRUE(std::isinf(Recompute(g, value, npick)))
          << x << " code " << npick;
    }
    for (int npick : {-1, -3}) {
      EXPECT_TRUE(std::isnan(Recompute(g, value, npick)))
          << x << " code " << npick;
    }
  }
}

// An operand taken twice passes on one sum: y = (x1 - x1) / x2 + x1 is x1,
// with dy/dx1 = 1 and dy/dx2 = 0, so both condition numbers are 1. At a
// tiny x2 the adjoint 1/x2 of the difference is 2^kBits and more times
// the 1 that x1's adjoint holds from the sum: added one product after the
// other, the first swamped that 1 and the second cancelled the rest.
TEST(TruthMeasure, AnOperandTakenTwicePassesOnOneSum) {
  Graph g(2);
  const int d = g.Op(kSub, 1, 1);
  g.Output(g.Op(kAdd, g.Op(kDiv, d, 2), 1));
  for (const std::vector<double>& x :
       std::vector<std::vector<double>>{{1.5, 0.25}, {1.5, 1e-300},
                                        {-3.0, 4.9e-324}}) {
    const std::vector<double> value = ComputedValues(g, x);
    ASSERT_EQ(value[g.Nodes()], x[0]);
    for (int npick : {6, 7}) {
      EXPECT_LE(Relative(Recompute(g, value, npick), 1.0), 4 * kEps)
          << x[1] << " code " << npick;
    }
  }
}

// Adjoints that cancel after a rounding are recomputed at more bits:
// y = x1 / atan(x1) + x1 at a tiny x1 is 1 with dy/dx1 = 1 + x1^2 / (1 +
// x1^2) (the quotient's two partials, 1/a and -q/a, are 1/x1 apart from
// the 1 of the sum), so both condition numbers are x1 to a unit in the
// last place. At kBits the 1 was rounded away beside 1/x1 before the
// quotient's partials cancelled, and the number read 0.
TEST(TruthMeasure, AdjointsThatCancelAfterARoundingTakeMoreBits) {
  Graph g(1);
  g.Output(g.Op(kAdd, g.Op(kDiv, 1, g.Op(kOpAtan, 1)), 1));
  for (double x : {1e-300, 1e-200, 1e-80, 0.5}) {
    const std::vector<double> value = ComputedValues(g, {x});
    // The closed form at the computed values: a = atan(x), q = x / a.
    const long double a = value[2], q = value[3], y = value[4];
    const long double lx = x;
    const long double dy = 1.0L / a - q / a / (1.0L + lx * lx) + 1.0L;
    const double want = static_cast<double>(lx * dy / y);
    for (int npick : {6, 7}) {
      EXPECT_LE(Relative(Recompute(g, value, npick), want), 4 * kEps)
          << x << " code " << npick;
    }
  }
}

// A composed graph: y = (x1 - x2) * x3 with the subtraction error-free
// (negative code). Only the product rounds: S = [y], the data derivatives
// (x3, -x3, x1 - x2) are those of the first pass.
TEST(TruthMeasure, ComposedGraphTakesOnlyRoundedOperations) {
  Graph g(3);
  const int diff = g.Op(-kSub, 1, 2);
  g.Output(g.Op(kMul, diff, 3));
  const int split = 5;  // the first rounded node after the error-free run
  for (const std::vector<double>& x : {std::vector<double>{3, 1, 0.5},
                                       {1e10, 1e10 - 1, 1e-5},
                                       {1, 1 - 0x1p-40, 1e100}}) {
    const std::vector<double> value = ComputedValues(g, x, split);
    const double y = value[5];
    const double xmax =
        std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])});
    const double d = std::sqrt(2 * x[2] * x[2] + value[4] * value[4]);
    const double want = std::fabs(y) / std::hypot(xmax * d, y);
    EXPECT_LE(Relative(Recompute(g, value, 4, split), want), 8 * kEps);
    // Every operation error-free: nothing rounds, the number is 0.
    Graph free(3);
    free.Output(free.Op(-kMul, free.Op(-kSub, 1, 2), 3));
    EXPECT_EQ(Recompute(free, ComputedValues(free, x, -1), 4, -1), 0.0);
  }
}

// Where the definition does not exist the recomputed number says so: a
// data block without full rank is infinite, a zero output of the
// componentwise condition number, a zero denominator and the square root
// of 0 are not defined.
TEST(TruthMeasure, UndefinedAndInfinite) {
  Graph g(2);
  g.Output(g.Op(kSub, 1, 2));
  g.Output(g.Op(kAdd, 1, 2));
  // Both outputs depend on x1 only when x2 = 0 for JWE (data scaled by x_I).
  const std::vector<double> value = ComputedValues(g, {1.0, 0.0});
  EXPECT_TRUE(std::isinf(Recompute(g, value, 1)));
  Graph one(1);
  one.Output(one.Op(kMul, 1, one.Constant(0.0)));
  const std::vector<double> zero = ComputedValues(one, {2.0});
  EXPECT_TRUE(std::isnan(Recompute(one, zero, 6)));
  EXPECT_TRUE(std::isnan(Recompute(one, zero, -1)));
  Graph root(1);
  root.Output(root.Op(kSqrt, root.Op(kSub, 1, 1)));
  std::vector<double> at_zero = {0.0, 2.0, 0.0, 0.0};
  EXPECT_TRUE(std::isnan(Recompute(root, at_zero, 4)));
}

// A compared pair with one output: y = (x + 1) - 1 (sensitivities v, y)
// against z = (x * c) / c (sensitivities x c / c and z): every code is the
// ratio of the Frobenius norms, first over second for 1 and -1, second
// over first for 2 and -2.
TEST(TruthMeasure, PairClosedForms) {
  Graph a(1);
  const int one = a.Constant(1.0);
  a.Output(a.Op(kSub, a.Op(kAdd, 1, one), one));
  Graph b(1);
  const int c = b.Constant(3.0);
  b.Output(b.Op(kDiv, b.Op(kMul, 1, c), c));
  for (double x : {0.3, 1e-8, 7e15}) {
    const std::vector<double> va = ComputedValues(a, {x});
    const std::vector<double> vb = ComputedValues(b, {x});
    auto as_mp = [](const Graph& g, const std::vector<double>& v) {
      auto m = std::make_unique<truth::MpArray>(
          static_cast<std::size_t>(g.Nodes()), kBits);
      for (int i = 1; i <= g.Nodes(); ++i) {
        mpfr_set_d((*m)[static_cast<std::size_t>(i - 1)], v[i], MPFR_RNDN);
      }
      return m;
    };
    const double na = std::hypot(va[2], va[3]);
    const double nb = std::hypot(vb[2] / 3.0, vb[3]);
    for (int npick : {1, 2, -1, -2}) {
      const double want = (npick == 2 || npick == -2) ? nb / na : na / nb;
      const double got = truth::RecomputePairMeasure(
          ToTruth(a), *as_mp(a, va), ToTruth(b), *as_mp(b, vb), npick, kBits);
      EXPECT_LE(Relative(got, want), 4 * kEps) << x << " code " << npick;
    }
  }
}

// Two outputs: the JW codes are the largest generalized singular value of
// the pair of sensitivity matrices. Algorithm 1 computes (x1 + x2, x1 - x2)
// with sensitivities diag(y1, y2); algorithm 2 computes each output twice
// as fast to round: (x1 + x2) * 1 and (x1 - x2) * 1, sensitivities
// [y1 y1; y2 y2] per output. The ratio matrix is then diagonal with
// entries 1/sqrt(2), so JW1/2 = 1/sqrt(2) and JW2/1 = sqrt(2).
TEST(TruthMeasure, PairGeneralizedSingularValue) {
  Graph a(2);
  a.Output(a.Op(kAdd, 1, 2));
  a.Output(a.Op(kSub, 1, 2));
  Graph b(2);
  const int one = b.Constant(1.0);
  b.Output(b.Op(kMul, b.Op(kAdd, 1, 2), one));
  b.Output(b.Op(kMul, b.Op(kSub, 1, 2), one));
  const std::vector<double> x = {3.0, 0.5};
  const std::vector<double> va = ComputedValues(a, x);
  const std::vector<double> vb = ComputedValues(b, x);
  truth::MpArray ma(static_cast<std::size_t>(a.Nodes()), kBits);
  truth::MpArray mb(static_cast<std::size_t>(b.Nodes()), kBits);
  for (int i = 1; i <= a.Nodes(); ++i) mpfr_set_d(ma[i - 1], va[i], MPFR_RNDN);
  for (int i = 1; i <= b.Nodes(); ++i) mpfr_set_d(mb[i - 1], vb[i], MPFR_RNDN);
  EXPECT_LE(Relative(truth::RecomputePairMeasure(ToTruth(a), ma, ToTruth(b),
                                                 mb, 1, kBits),
                     std::sqrt(0.5)),
            4 * kEps);
  EXPECT_LE(Relative(truth::RecomputePairMeasure(ToTruth(a), ma, ToTruth(b),
                                                 mb, 2, kBits),
                     std::sqrt(2.0)),
            4 * kEps);
}

// Data of 1e150 beside outputs of 1e-150 make the data Gram matrix of the
// normwise measures have eigenvalues about 2^-1000 apart: at 256 bits its
// Cholesky pivots are rounding noise (the number came out infinite, which
// the output term of WKL rules out). The recomputation takes the bits it
// needs; the reference runs at 4096 bits.
TEST(TruthMeasure, GramMatricesBeyondTheirBits) {
  struct Wide {
    const char* name;
    Graph g;
    std::vector<double> x;
  };
  const Wide cases[] = {
      {"quadratic (-3e-150, 2e-300)", QuadraticNaive(), {-3e-150, 2e-300}},
      {"quadratic (3e150, 1e299)", QuadraticNaive(), {3e150, 1e299}},
      {"elimination a11 = 1e-150, a22 = 1e150", EliminationNoPivot(),
       {1e-150, 4, 3, 1e150, 3, -3}},
  };
  for (const Wide& c : cases) {
    const std::vector<double> value = ComputedValues(c.g, c.x);
    for (int npick : {1, 2, 3, 4}) {
      const double want = Measure(c.g, value, npick, 4096);
      const double got = Recompute(c.g, value, npick);
      ASSERT_TRUE(std::isfinite(want)) << c.name << " code " << npick;
      EXPECT_LE(Relative(got, want), 1e-12)
          << c.name << " code " << npick << ": " << got << " against "
          << want;
    }
  }
}

// The condition numbers of atan at a huge argument: the Jacobian
// 1 / (1 + x^2) lies below the doubles (1e-600 at x = -1e300), the numbers
// |x| / ((1 + x^2) |atan x|) do not: 2 / (pi |x|) for both codes.
TEST(TruthMeasure, ConditionNumbersOfAJacobianBelowTheDoubles) {
  Graph g(1);
  g.Output(g.Op(kOpAtan, 1));
  for (double x : {-1e300, 3e200, 0x1p1000}) {
    const std::vector<double> value = ComputedValues(g, {x});
    const double want = 2.0 / (M_PI * std::fabs(x));
    for (int npick : {6, 7}) {
      EXPECT_LE(Relative(Recompute(g, value, npick), want), 4 * kEps)
          << x << " code " << npick;
    }
  }
}

}  // namespace
}  // namespace dravik::reference
