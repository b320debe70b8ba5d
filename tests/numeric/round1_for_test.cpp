// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_FOR: forward values and both backward passes against hand-derived
// values and central differences; failures, host matrices, measure dispatch.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "base/operator_table.h"
#include "numeric/round1.h"
#include "numeric/round1_stages.h"
#include "graph_fixture.h"

namespace dravik {
namespace {

using testing::Graph;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUntouched = -7.0;  // sentinel for outputs not to be written

// Buffers sized as the analysis object sizes them; everything starts as NaN
// so that a read of an entry the routine should not rely on shows.
struct Round1Run {
  int ld = 0;
  std::vector<double> value, derivs, wgtlft, wgtrgt, a, b;
  std::vector<int> ndcol;
  double result = kUntouched;
  int nerr = 99;
  int nvary = 0;
  double D(int i, int j) const {
    return derivs[(j - 1) * std::size_t(ld) + (i - 1)];
  }
  double A(int i, int j, int nfind) const {
    return a[(j - 1) * std::size_t(nfind) + (i - 1)];
  }
  double B(int i, int j, int nfind) const {
    return b[(j - 1) * std::size_t(nfind) + (i - 1)];
  }
};

Round1Run RunRound1(const Graph& g, const std::vector<double>& x, int npick,
                    int ntop = 0, int to_copy = 0) {
  Round1Run run;
  const int nodes = g.Nodes(), nfind = g.Nfind();
  run.nvary = g.nvary;
  run.ld = std::max(nodes, g.nvary + 2 * nfind);
  run.value.assign(run.ld, kNaN);
  for (int i = 1; i <= g.nvary; ++i) run.value[i - 1] = x[i - 1];
  run.derivs.assign(std::size_t(run.ld) * nfind, kNaN);
  run.wgtlft.assign(run.ld, kNaN);
  run.wgtrgt.assign(run.ld, kNaN);
  run.a.assign(std::size_t(nfind) * g.Operations(), kUntouched);
  run.b.assign(std::size_t(nfind) * g.nvary, kUntouched);
  run.ndcol.assign(nfind, 0);
  const int nop[2] = {nodes, run.ld};
  const double* cons = g.cons.empty() ? nullptr : g.cons.data();
  ROUND1_FOR(run.value.data(), run.derivs.data(), cons, run.result, nop,
             g.nlop.data(), g.noper.data(), g.nrop.data(), g.outputs.data(),
             g.nvary, nfind, npick, ntop, run.nerr, run.wgtlft.data(),
             run.wgtrgt.data(), run.ndcol.data(), to_copy, run.a.data(),
             run.b.data());
  return run;
}

// y = x1 x2 + x1 at (3, 5): dy/dx1 = x2 + 1, dy/dx2 = x1; the product's
// rounding error moves y by x1 x2, the sum's by y.
TEST(Round1, SmallGraphHasHandDerivedSensitivities) {
  Graph g(2);
  const int p = g.Op(3, 1, 2);
  const int s = g.Op(1, p, 1);
  g.Output(s);
  const Round1Run run = RunRound1(g, {3.0, 5.0}, 0);
  EXPECT_EQ(run.nerr, 0);
  EXPECT_EQ(run.result, kUntouched);
  EXPECT_EQ(run.value[p - 1], 15.0);
  EXPECT_EQ(run.value[s - 1], 18.0);
  EXPECT_EQ(run.wgtlft[p - 1], 5.0);
  EXPECT_EQ(run.wgtrgt[p - 1], 3.0);
  EXPECT_EQ(run.D(1, 1), 6.0);
  EXPECT_EQ(run.D(2, 1), 3.0);
  EXPECT_EQ(run.D(p, 1), 15.0);
  EXPECT_EQ(run.D(s, 1), 18.0);
}

// Every operator and a constant, two outputs, one of them a negation.
Graph AllOperatorsGraph() {
  Graph g(3);
  const int half = g.Constant(0.5);
  const int n4 = g.Op(3, 1, 2);      // x1 x2
  const int n5 = g.Op(4, n4, 3);     // / x3
  const int n6 = g.Op(1, n5, half);  // + 0.5
  const int n7 = g.Op(5, n6);        // sqrt
  const int n8 = g.Op(6, n7);        // negate
  const int n9 = g.Op(3, n8, 1);     // * x1
  const int n10 = g.Op(2, n9, 2);    // - x2
  const int n11 = g.Op(4, n10, n4);  // / (x1 x2)
  g.Output(n11);
  g.Output(n8);
  return g;
}

// Data rows against central differences of the data, operation rows against
// central differences of a relative perturbation of each operation's value;
// negations carry no rounding error; rows after an output's node untouched.
TEST(Round1, FirstPassMatchesCentralDifferences) {
  const Graph g = AllOperatorsGraph();
  const std::vector<double> x = {1.3, 0.7, 2.1};
  const Round1Run run = RunRound1(g, x, 0);
  ASSERT_EQ(run.nerr, 0);
  const std::vector<double> ref = testing::EvaluateReference(g, x);
  const double tol = testing::CentralTolerance();
  for (int i = g.nvary + 1; i <= g.Nodes(); ++i)
    EXPECT_NEAR(run.value[i - 1], ref[i], 4e-16 * std::fabs(ref[i])) << i;
  for (int j = 1; j <= g.Nfind(); ++j) {
    const int k = g.outputs[j - 1];
    for (int i = 1; i <= g.nvary; ++i) {
      const double fd = testing::DataDerivative(g, x, i, k);
      EXPECT_NEAR(run.D(i, j), fd, tol * std::max(1.0, std::fabs(fd)))
          << i << "," << j;
    }
    for (int i = g.nvary + 1; i <= k; ++i) {
      if (g.noper[i - 1] == 6) {
        EXPECT_EQ(run.D(i, j), 0.0) << i << "," << j;
        continue;
      }
      const double fd = testing::RelativeSensitivity(g, x, i, k);
      EXPECT_NEAR(run.D(i, j), fd, tol * std::max(1.0, std::fabs(fd)))
          << i << "," << j;
    }
    for (int i = k + 1; i <= run.ld; ++i)
      EXPECT_TRUE(std::isnan(run.D(i, j))) << i;
  }
}

// An output computed by a negation: 0.0 after the first pass, its own value
// after the second pass (positive code), which also clears the rows that no
// longer reach the output through error-free operations.
TEST(Round1, NegatedOutputInBothPasses) {
  Graph g(2);
  const int sum = g.Op(1, 1, 2);
  const int neg = g.Op(6, sum);
  g.Output(neg);
  const Round1Run first = RunRound1(g, {2.0, 5.0}, 0, 0);
  EXPECT_EQ(first.D(neg, 1), 0.0);
  EXPECT_EQ(first.D(sum, 1), -7.0);
  const Round1Run second = RunRound1(g, {2.0, 5.0}, 0, g.nvary + 1);
  EXPECT_EQ(second.D(neg, 1), -7.0);
  EXPECT_EQ(second.D(sum, 1), 0.0);
  EXPECT_EQ(second.D(1, 1), -1.0);
  EXPECT_EQ(second.D(2, 1), -1.0);
}

// Composed graph with a leading error-free product (below the split node),
// rounded operations at nodes 4 and 6, error-free operations in between.
Graph ComposedGraph() {
  Graph g(2);
  const int n3 = g.Op(-3, 1, 2);     // x1 x2, error-free, below the split
  const int n4 = g.Op(1, n3, 1);     // rounded: the split node
  const int n5 = g.Op(-3, n4, 2);    // error-free
  const int n6 = g.Op(4, n5, n4);    // rounded
  const int n7 = g.Op(-2, n3, n6);   // error-free, reads below the split
  const int n8 = g.Op(-3, n7, n5);   // error-free output
  const int n9 = g.Op(-6, n6);       // error-free negation output
  const int n10 = g.Op(-3, 1, n6);   // error-free output reading a data item
  const int n11 = g.Op(-4, n6, n3);  // error-free output, right operand low
  g.Output(n8);
  g.Output(n9);
  g.Output(n10);
  g.Output(n11);
  return g;
}

// Second pass: each rounded operation's sensitivity through error-free
// operations only, against central differences in which every other rounded
// operation keeps its value; error-free rows are zero and the data rows keep
// the first pass's derivatives.
TEST(Round1, SecondPassFollowsErrorFreeOperationsOnly) {
  const Graph g = ComposedGraph();
  const std::vector<double> x = {1.7, 0.6};
  const int ntop = g.nvary + 2;
  const Round1Run first = RunRound1(g, x, 0, 0);
  const Round1Run run = RunRound1(g, x, 0, ntop);
  ASSERT_EQ(run.nerr, 0);
  const std::vector<double> nominal = testing::EvaluateReference(g, x);
  const double tol = testing::CentralTolerance();
  for (int j = 1; j <= g.Nfind(); ++j) {
    const int k = g.outputs[j - 1];
    for (int i = 1; i <= g.nvary; ++i) EXPECT_EQ(run.D(i, j), first.D(i, j));
    for (int i = g.nvary + 1; i <= k; ++i) {
      if (i < ntop || g.noper[i - 1] <= 0) {
        EXPECT_EQ(run.D(i, j), 0.0) << i << "," << j;
        continue;
      }
      const double fd = testing::RelativeSensitivity(g, x, i, k, &nominal);
      EXPECT_NEAR(run.D(i, j), fd, tol * std::max(1.0, std::fabs(fd)))
          << i << "," << j;
    }
  }
  // The hand-derived value for the split node in output 1: through n5 only,
  // d n8 / d n5 * d n5 / d n4 * n4 = n7 * x2 * n4.
  const double n4 = nominal[4], n7 = nominal[7];
  EXPECT_NEAR(run.D(4, 1), n7 * x[1] * n4, 4e-16 * std::fabs(n7 * x[1] * n4));
}

// NTOP = -1: no operation carries a rounding error.
TEST(Round1, NoRoundedOperationClearsOperationRows) {
  const Graph g = ComposedGraph();
  const std::vector<double> x = {1.7, 0.6};
  const Round1Run first = RunRound1(g, x, 0, 0);
  const Round1Run run = RunRound1(g, x, 0, -1);
  for (int j = 1; j <= g.Nfind(); ++j) {
    for (int i = 1; i <= g.nvary; ++i) EXPECT_EQ(run.D(i, j), first.D(i, j));
    for (int i = g.nvary + 1; i <= g.outputs[j - 1]; ++i)
      EXPECT_EQ(run.D(i, j), 0.0);
  }
}

// NTOP = NVARY + 1 with a rounded first operation: the error-free product's
// contribution to the data item is dropped in the second pass.
TEST(Round1, SplitAtFirstOperation) {
  Graph g(2);
  const int sum = g.Op(1, 1, 2);
  const int prod = g.Op(-3, sum, 1);
  g.Output(prod);
  const Round1Run run = RunRound1(g, {3.0, 4.0}, 0, g.nvary + 1);
  EXPECT_EQ(run.D(sum, 1), 3.0 * 7.0);
  EXPECT_EQ(run.D(prod, 1), 0.0);
  EXPECT_EQ(run.D(1, 1), 2 * 3.0 + 4.0);  // first pass: d(x1(x1+x2))/dx1
  EXPECT_EQ(run.D(2, 1), 3.0);
}

struct FailureCase {
  const char* name;
  int code;
  double right;  // divisor, or radicand for the square root
  int nerr;
};

class Round1Failure : public ::testing::TestWithParam<FailureCase> {};

// Exact zero divisors (either sign) and radicands <= 0 fail at once with the
// result 0.0 (a radicand of 0, either sign, with a failure of its own: its
// root exists, its derivative does not); a NaN divisor or radicand does not
// fail.
TEST_P(Round1Failure, ForwardEvaluation) {
  const FailureCase& c = GetParam();
  Graph g(2);
  const int op = c.code == 4 ? g.Op(4, 1, 2) : g.Op(5, 2);
  g.Output(g.Op(1, op, 1));
  const Round1Run run = RunRound1(g, {1.0, c.right}, 0);
  EXPECT_EQ(run.nerr, c.nerr);
  if (c.nerr != 0) {
    EXPECT_EQ(run.result, 0.0);
    EXPECT_TRUE(std::isnan(run.D(1, 1)));  // no derivatives computed
  } else {
    EXPECT_TRUE(std::isnan(run.value[op - 1]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Round1, Round1Failure,
    ::testing::Values(FailureCase{"zero_divisor", 4, 0.0, 1},
                      FailureCase{"negative_zero_divisor", 4, -0.0, 1},
                      FailureCase{"nan_divisor", 4, kNaN, 0},
                      FailureCase{"sqrt_of_zero", 5, 0.0, 9},
                      FailureCase{"sqrt_of_negative_zero", 5, -0.0, 9},
                      FailureCase{"sqrt_of_negative", 5, -2.0, 2},
                      FailureCase{"sqrt_of_nan", 5, kNaN, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Host matrices: B holds the data derivatives, A the rounding sensitivities
// up to each output's node and zeros after it; for codes 6 and above A is
// not written. Code 5 gives 0.0.
TEST(Round1, HostMatrices) {
  const Graph g = AllOperatorsGraph();
  const std::vector<double> x = {1.3, 0.7, 2.1};
  const int nfind = g.Nfind();
  for (int npick : {5, 6}) {
    const Round1Run run = RunRound1(g, x, npick, 0, 1);
    ASSERT_EQ(run.nerr, 0);
    const Round1Run plain = RunRound1(g, x, 0, 0, 0);
    for (int j = 1; j <= nfind; ++j) {
      for (int i = 1; i <= g.nvary; ++i)
        EXPECT_EQ(run.B(j, i, nfind), plain.D(i, j));
      for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
        const double expected = npick >= 6              ? kUntouched
                                : i <= g.outputs[j - 1] ? plain.D(i, j)
                                                        : 0.0;
        EXPECT_EQ(run.A(j, i - g.nvary, nfind), expected) << npick << " " << i;
      }
    }
    if (npick == 5) {
      EXPECT_EQ(run.result, 0.0);
    } else {
      EXPECT_GT(run.result, 0.0);
    }
  }
  const Round1Run none = RunRound1(g, x, 0, 0, 0);
  for (double v : none.a) EXPECT_EQ(v, kUntouched);
  for (double v : none.b) EXPECT_EQ(v, kUntouched);
}

// Each measure code reaches its routine: the result equals that routine's
// on the sensitivities of a plain evaluation. -2, -4 go to GETER1, 8 and 9
// to CONDIT; NPICK 0 leaves RESULT as it was and clears NERR.
TEST(Round1, MeasureCodesReachTheirRoutines) {
  Graph g(3);
  const int a = g.Op(3, 1, 2);
  const int b = g.Op(4, a, 3);
  const int c = g.Op(2, b, 1);
  const int d = g.Op(1, c, a);
  g.Output(c);
  g.Output(d);
  const std::vector<double> x = {1.5, -0.8, 2.2};
  for (int npick : {1, 2, 3, 4, -1, -2, -3, -4, 6, 7, 8, 9}) {
    const Round1Run run = RunRound1(g, x, npick);
    Round1Run plain = RunRound1(g, x, 0);
    ASSERT_EQ(plain.result, kUntouched);
    ASSERT_EQ(plain.nerr, 0);
    double expected = -1.0;
    int nerr = 0;
    const int nop[2] = {g.Nodes(), plain.ld};
    if (npick >= 1 && npick <= 4) {
      OMEGA1(plain.value.data(), plain.derivs.data(), expected,
             g.outputs.data(), g.nvary, nop, g.Nfind(), npick, nerr,
             plain.ndcol.data());
    } else if (npick < 0) {
      GETER1(plain.value.data(), plain.derivs.data(), expected,
             g.outputs.data(), g.nvary, plain.ld, g.Nfind(), npick, nerr);
    } else {
      CONDIT(plain.value.data(), plain.derivs.data(), expected,
             g.outputs.data(), g.nvary, plain.ld, g.Nfind(), npick, nerr,
             plain.ndcol.data());
    }
    EXPECT_EQ(run.nerr, 0) << npick;
    EXPECT_EQ(run.result, expected) << npick;
    EXPECT_GT(run.result, 0.0) << npick;
  }
  const Round1Run eight = RunRound1(g, x, 8), six = RunRound1(g, x, 6);
  EXPECT_EQ(eight.result, six.result);
}

// Codes outside 1..6 evaluate as the left operand plus 0.0 and never follow
// their right operand, here a node number far outside the arrays.
TEST(Round1, OperatorCodesOutsideTableStayInsideArrays) {
  for (int code : {0, 7, 31, -31, INT_MIN, INT_MAX}) {
    Graph g(2);
    const int odd = g.Op(code, 1, 1 << 28);
    const int out = g.Op(3, odd, 2);
    g.Output(out);
    const Round1Run run = RunRound1(g, {1.5, 4.0}, 0);
    EXPECT_EQ(run.nerr, 0) << code;
    EXPECT_EQ(run.value[odd - 1], 1.5) << code;
    EXPECT_EQ(run.D(1, 1), 4.0) << code;
    EXPECT_EQ(run.D(2, 1), 1.5) << code;
  }
}

// A partial as the low-part columns of an arithmetic row describe it: the
// rounded quotient n / d (whose low part the forward pass carries) or a
// number whose low part is 0.
struct PartialColumn {
  bool quotient;
  double n, d;
};

// Every row of the operator table through the forward pass, with both signs
// of its code: the value and partials are exactly what the row's own
// functions give at the same operands; the low parts of the partials are 0
// except for the partials the row marks as quotients n / d, where high plus
// low part agree with n / d formed in long double (64 bits) to a few units
// of 2^-64, far below the high part's own rounding error. The row with no
// operator (7) adds 0.0 to its left operand.
TEST(Round1, EveryOperatorRowThroughTheForwardPass) {
  // The low-part columns of the arithmetic rows, by code.
  PartialColumn left_lo[kOperatorCount + 1] = {};
  PartialColumn right_lo[kOperatorCount + 1] = {};
  auto columns = [&](int code, double x, double y, double z) {
    (void)x;
    (void)y;
    (void)z;
#define DRAVIK_PARTIAL_QUOTIENT(n, d) PartialColumn{true, n, d}
#define DRAVIK_PARTIAL_PLAIN PartialColumn{false, 0.0, 1.0}
#define ROW_COLUMNS(e, c, name, arity, rounding, multiple, domain, v, dx, dy, \
                    z0l, z1l, z0r, z1r, lo_dx, lo_dy)                         \
  if (code == c) {                                                            \
    left_lo[c] = lo_dx;                                                       \
    right_lo[c] = lo_dy;                                                      \
  }
    DRAVIK_ARITHMETIC_OPERATORS(ROW_COLUMNS)
#undef ROW_COLUMNS
#undef DRAVIK_PARTIAL_QUOTIENT
#undef DRAVIK_PARTIAL_PLAIN
  };
  const double kTiny = std::ldexp(1.0, -62);
  int quotients = 0;
  for (const OperatorRule& row : kOperatorTable) {
    for (int sign : {1, -1}) {
      const int code = sign * row.code;
      SCOPED_TRACE(code);
      // Operands inside every domain: acosh needs x > 1, the others take
      // 0 < x < 1, y != 0; 1 / 0.7 and sqrt(0.3) are inexact.
      const double x = row.domain == Domain::kAboveOne ? 1.7 : 0.3;
      const double y = row.arity == 2 ? 0.7 : 0.0;
      double value[3] = {x, 0.7, kNaN};
      double wgtlft[3] = {kNaN, kNaN, kNaN};
      double wgtrgt[3] = {kNaN, kNaN, kNaN};
      double partials[12];
      const int nlop[3] = {0, 0, 1};
      const int noper[3] = {0, 0, code};
      const int nrop[3] = {0, 0, row.arity == 2 ? 2 : 0};
      const int failure = Round1Forward(
          Vector1<double>(value), Vector1<const double>(nullptr),
          Vector1<const int>(nlop), Vector1<const int>(noper),
          Vector1<const int>(nrop), Vector1<double>(wgtlft),
          Vector1<double>(wgtrgt), 2, 3, partials);
      ASSERT_EQ(failure, 0);
      const double* p = partials + 8;
      if (row.family == OperatorFamily::kNone) {
        EXPECT_EQ(value[2], x);
        EXPECT_EQ(wgtlft[2], 1.0);
        EXPECT_EQ(p[2], 0.0);
        continue;
      }
      const double z = row.value(x, y);
      double dx = kNaN, dy = kNaN;
      row.partials(x, y, z, dx, dy);
      EXPECT_EQ(value[2], z);
      EXPECT_EQ(wgtlft[2], dx);
      EXPECT_EQ(p[0], dx);
      if (row.arity == 2) {
        EXPECT_EQ(wgtrgt[2], dy);
        EXPECT_EQ(p[2], dy);
      } else {
        EXPECT_EQ(p[2], 0.0);
      }
      if (row.family != OperatorFamily::kArithmetic) {
        EXPECT_EQ(p[1], 0.0);
        EXPECT_EQ(p[3], 0.0);
        continue;
      }
      columns(row.code, x, y, z);
      const PartialColumn lo[2] = {left_lo[row.code], right_lo[row.code]};
      for (int side = 0; side < 2; ++side) {
        const double hi = p[2 * side];
        const double low = p[2 * side + 1];
        if (!lo[side].quotient) {
          EXPECT_EQ(low, 0.0) << side;
          continue;
        }
        ++quotients;
        // The column names the partial the row computes.
        EXPECT_EQ(lo[side].n / lo[side].d, hi) << side;
        const long double exact =
            static_cast<long double>(lo[side].n) / lo[side].d;
        const long double dd = static_cast<long double>(hi) + low;
        EXPECT_NE(low, 0.0) << side;
        EXPECT_LE(std::fabs(static_cast<double>(dd - exact)),
                  kTiny * std::fabs(hi))
            << side;
      }
    }
  }
  // Division (both partials) and the square root, of both signs.
  EXPECT_EQ(quotients, 6);
}

}  // namespace
}  // namespace dravik
