// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The classic analysis at data or values whose squares leave the normal
// doubles: either its number agrees with the definition recomputed in 400
// bits at the computed values (the high-precision replay's measure), or the
// evaluation warns with "dravik:classicInaccurate" and its accuracy
// estimate (query 23) is Inf. At ordinary points it neither warns nor
// estimates anything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/round.h"
#include "base/exception.h"
#include "base/operator_table.h"
#include "extreme_cases.h"
#include "store/matrix_session.h"
#include "store/store_fixture.h"
#include "truth_layout.h"

namespace dravik::reference {
namespace {

using matrixtest::Algorithm;
using matrixtest::Array;
using matrixtest::Num;

// Sends g's operations as graph-mode recording calls.
Algorithm Sending(const Graph& g) {
  return [g](const Array* h) {
    std::vector<double> node(static_cast<std::size_t>(g.Nodes()) + 1);
    std::vector<double> constant;
    for (int i = 1; i <= g.nvary; ++i) node[i] = matrixtest::Input(h).index;
    for (double c : g.cons) {
      constant.push_back(
          matrixtest::ScalarOf(matrixtest::Send(h, 1, {1, c})[0]));
    }
    auto operand = [&](int ref) {
      return ref < 0 ? constant[static_cast<std::size_t>(-ref - 1)] : node[ref];
    };
    for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
      const int code = g.noper[i - 1];
      const double a = operand(g.nlop[i - 1]);
      node[i] = matrixtest::ScalarOf(
          ReadsRightOperand(code)
              ? matrixtest::Send(h, 1,
                                 {4, a, double(code), operand(g.nrop[i - 1])})[0]
              : matrixtest::Send(h, 1, {3, a, double(code)})[0]);
    }
    for (int k : g.outputs) matrixtest::Send(h, 1, {5, node[k]});
  };
}

// A session of the classic analysis over one algorithm or a pair.
class ClassicSession : public matrixtest::MatrixSession {
 public:
  ClassicSession(const std::vector<Graph>& graphs, int measure)
      : MatrixSession(Senders(graphs), measure, graphs[0].nvary, 0) {}

 private:
  static std::vector<Algorithm> Senders(const std::vector<Graph>& graphs) {
    std::vector<Algorithm> algorithms;
    for (const Graph& g : graphs) algorithms.push_back(Sending(g));
    return algorithms;
  }
};

// What one evaluation told.
struct Outcome {
  double got = std::nan("");
  bool failed = false;
  bool warned = false;
  double estimate = 0.0;
};

Outcome RunClassic(const std::vector<Graph>& graphs, int measure,
            const std::vector<double>& x) {
  ClassicSession s(graphs, measure);
  testhost::ClearOutput();
  Outcome o;
  try {
    o.got = s.Evaluate(x);
  } catch (const CException&) {
    o.failed = true;
  }
  o.estimate = s.analysis().GetAccuracyEstimate();
  for (const testhost::HostError& w : testhost::Warnings()) {
    o.warned = o.warned || w.id == "dravik:classicInaccurate";
  }
  return o;
}

// tanh(x1 x2), the smallest input the evaluation fuzzer found the classic
// number silently wrong at (JWE 0 at x2 = 4.9e-324, the definition 4.73).
Graph TanhOfProduct() {
  Graph g(2);
  g.Output(g.Op(kOpTanh, g.Op(kMul, 1, 2)));
  return g;
}

// The pair (x1 + x2) x1 against x1 x1 + x2 x1.
std::vector<Graph> FactoredAgainstExpanded() {
  Graph f(2);
  f.Output(f.Op(kMul, f.Op(kAdd, 1, 2), 1));
  Graph e(2);
  e.Output(e.Op(kAdd, e.Op(kMul, 1, 1), e.Op(kMul, 2, 1)));
  return {f, e};
}

std::vector<double> Scaled(std::vector<double> x, int exponent) {
  for (double& v : x) v = std::ldexp(v, exponent);
  return x;
}

struct Point {
  std::string name;
  std::vector<Graph> graphs;
  std::vector<double> x;
  std::vector<int> measures;
  bool outside;  // some datum or value lies beyond 2^-460 or 2^461
};

std::vector<Point> Points() {
  const std::vector<int> single = {1, 2, 3, 4};
  const std::vector<int> pair = {1, 2};
  const std::vector<double> ordinary = {2, 1, 1, 3, 3, 5};
  const std::vector<double> pivot = {1e-6, 4, 3, -3, 3, -3};
  std::vector<Point> points = {
      {"tanh(x1 x2) x2 = 4.9e-324", {TanhOfProduct()}, {1.5, 4.9e-324},
       single, true},
      {"tanh(x1 x2) x2 = 1e-300", {TanhOfProduct()}, {-3.0, 1e-300}, single,
       true},
      {"tanh(x1 x2) ordinary", {TanhOfProduct()}, {1.5, 0.25}, single, false},
      {"elimination", {EliminationNoPivot()}, ordinary, single, false},
      {"elimination a11 = 1e-6", {EliminationNoPivot()}, pivot, single, false},
      {"pair", FactoredAgainstExpanded(), {1.5, -0.7}, pair, false},
      {"pair x 2^-600", FactoredAgainstExpanded(), Scaled({1.5, -0.7}, -600),
       pair, true},
      {"pair x 2^600", FactoredAgainstExpanded(), Scaled({1.5, -0.7}, 600),
       pair, true},
  };
  for (int e : {-600, 600}) {
    const std::string scale = " x 2^" + std::to_string(e);
    points.push_back({"elimination" + scale, {EliminationNoPivot()},
                      Scaled(ordinary, e), single, true});
    points.push_back({"elimination a11 = 1e-6" + scale,
                      {EliminationNoPivot()}, Scaled(pivot, e), single, true});
  }
  return points;
}

using ClassicRange = matrixtest::MatrixTest;

// Outside the range the evaluation always warns and estimates Inf (the
// warning comes before a failure too); inside, it never does and its
// number agrees with the definition to 1e-6 (which the fuzzer's input
// broke silently before the check). A number without the warning is
// always that of the definition.
TEST_F(ClassicRange, AgreesWithTheDefinitionOrWarns) {
  for (const Point& p : Points()) {
    for (int measure : p.measures) {
      const Outcome o = RunClassic(p.graphs, measure, p.x);
      const double want = Definition(p.graphs, measure, p.x);
      const double rel = std::fabs(o.got - want) / std::fabs(want);
      std::printf("[ range ] %-34s code %d module %.6e definition %.6e rel "
                  "%.1e%s%s\n",
                  p.name.c_str(), measure, o.got, want, rel,
                  o.failed ? " (failure)" : "", o.warned ? " warned" : "");
      EXPECT_EQ(o.warned, p.outside) << p.name << " code " << measure;
      // Inside, the estimate is the bound on what the rounded partials do
      // (0 without elementary functions), far below the warning's limit.
      if (p.outside) {
        EXPECT_EQ(o.estimate, std::numeric_limits<double>::infinity())
            << p.name << " code " << measure;
      } else {
        EXPECT_LT(o.estimate, 1e-12) << p.name << " code " << measure;
      }
      if (!o.warned) {
        ASSERT_TRUE(std::isfinite(want)) << p.name;
        EXPECT_FALSE(o.failed) << p.name << " code " << measure;
        EXPECT_LE(rel, 1e-6) << p.name << " code " << measure;
      }
    }
  }
}

// The fault the check is there for: at the fuzzer's input the number
// itself is far from its definition, so a number without the warning
// would be a silently wrong one.
TEST_F(ClassicRange, TheFuzzerInputIsWrongWithoutTheWarning) {
  const std::vector<Graph> g = {TanhOfProduct()};
  const std::vector<double> x = {1.5, 4.9e-324};
  const Outcome o = RunClassic(g, 1, x);
  const double want = Definition(g, 1, x);
  ASSERT_TRUE(std::isfinite(want));
  EXPECT_GT(want, 1.0);
  EXPECT_TRUE(o.failed || std::fabs(o.got - want) > 0.5 * want);
  EXPECT_TRUE(o.warned);
}

// An evaluation inside the range after one outside clears the estimate;
// the number there is the one a fresh context gives, to the last bit.
TEST_F(ClassicRange, TheEstimateBelongsToTheLastEvaluation) {
  const Graph g = EliminationNoPivot();
  const std::vector<double> x = {2, 1, 1, 3, 3, 5};
  ClassicSession s({g}, 4);
  testhost::ClearOutput();
  s.Evaluate(Scaled(x, -600));
  EXPECT_EQ(s.analysis().GetAccuracyEstimate(),
            std::numeric_limits<double>::infinity());
  testhost::ClearOutput();
  const double got = s.Evaluate(x);
  EXPECT_EQ(s.analysis().GetAccuracyEstimate(), 0.0);
  EXPECT_TRUE(testhost::Warnings().empty());
  ClassicSession fresh({g}, 4);
  EXPECT_EQ(got, fresh.Evaluate(x));
}

// A failure of the forward pass leaves the values after the failing node
// as an earlier evaluation left them: they are not scanned, so an ordinary
// point that fails after an extreme one fails without the warning.
TEST_F(ClassicRange, AFailingRunDoesNotWarn) {
  Graph g(2);
  g.Output(g.Op(kMul, g.Op(kSqrt, 1), 2));
  ClassicSession s({g}, 1);
  testhost::ClearOutput();
  s.Evaluate({1e-200, 1e-200});
  EXPECT_EQ(testhost::Warnings().size(), 1u);
  testhost::ClearOutput();
  EXPECT_THROW(s.Evaluate({-1.0, 3.0}), CException);
  EXPECT_TRUE(testhost::Warnings().empty());
  EXPECT_EQ(s.analysis().GetAccuracyEstimate(), 0.0);
}

}  // namespace
}  // namespace dravik::reference
