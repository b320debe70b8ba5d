// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_BOUND against an independent computation: the data derivative of
// small graphs with elementary functions, formed in 256-bit MPFR from the
// exact partials at the computed values (the definition the number is a
// function of), turned into the componentwise condition number (code 6)
// and the normwise one (code 7), and compared with the number of the
// derivative stages. The bound must never be below the
// actual relative error, must be Inf where the number lost everything, and
// must stay far below the warning's 1e-6 at ordinary points.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/operator_table.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "numeric/round1_bound.h"
#include "numeric/round1_stages.h"
#include "numeric/round1_stream.h"
#include "graph_fixture.h"

namespace dravik {
namespace {

using testing::Graph;

constexpr mpfr_prec_t kBits = 256;

// The stable cosine 2 sin(x/2)^2 / x^2.
Graph StableCosine() {
  Graph g(1);
  const int t = g.Op(kOpDivide, 1, g.Constant(2.0));
  const int s = g.Op(kOpSin, t);
  const int b = g.Op(kOpMultiply, g.Constant(2.0), g.Op(kOpMultiply, s, s));
  g.Output(g.Op(kOpDivide, b, g.Op(kOpMultiply, 1, 1)));
  return g;
}

// sin(x) - x: its derivative cos(x) - 1 cancels through sin's partial.
Graph SineMinusX() {
  Graph g(1);
  g.Output(g.Op(kOpSubtract, g.Op(kOpSin, 1), 1));
  return g;
}

// (atan(x) - x) + 1: its derivative 1 / (1 + x^2) - 1 cancels through
// atan's partial, whose 1 + x^2 rounds to 1 below x = 1e-8 (the 1 keeps
// the output away from 0, where the condition numbers have none).
Graph AtanMinusX() {
  Graph g(1);
  g.Output(g.Op(kOpAdd, g.Op(kOpSubtract, g.Op(kOpAtan, 1), 1),
                g.Constant(1.0)));
  return g;
}

// exp(x) - 1 - x: exp's partial is its value, so nothing is lost.
Graph ExpMinusOneMinusX() {
  Graph g(1);
  g.Output(g.Op(kOpSubtract, g.Op(kOpSubtract, g.Op(kOpExp, 1), g.Constant(1.0)), 1));
  return g;
}

// log(x) + atan(x) * x: no cancellation.
Graph LogPlusAtan() {
  Graph g(1);
  g.Output(g.Op(kOpAdd, g.Op(kOpLog, 1), g.Op(kOpMultiply, g.Op(kOpAtan, 1), 1)));
  return g;
}

// The exact partials of node code at operands x, y and value z, by the
// rules the number is defined with (a quotient's -(z / y) and exp's z with
// the value as computed).
void ExactPartial(int code, double x, double y, double z, mpfr_ptr pl,
                  mpfr_ptr pr) {
  mpfr_t a;
  mpfr_init2(a, kBits);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_ui(pr, 0, MPFR_RNDN);
  switch (code) {
    case kOpAdd:
      mpfr_set_ui(pl, 1, MPFR_RNDN);
      mpfr_set_ui(pr, 1, MPFR_RNDN);
      break;
    case kOpSubtract:
      mpfr_set_ui(pl, 1, MPFR_RNDN);
      mpfr_set_si(pr, -1, MPFR_RNDN);
      break;
    case kOpMultiply:
      mpfr_set_d(pl, y, MPFR_RNDN);
      mpfr_set_d(pr, x, MPFR_RNDN);
      break;
    case kOpDivide:
      mpfr_set_d(pl, 1.0, MPFR_RNDN);
      mpfr_div_d(pl, pl, y, MPFR_RNDN);
      mpfr_set_d(pr, -z, MPFR_RNDN);
      mpfr_div_d(pr, pr, y, MPFR_RNDN);
      break;
    case kOpNegate:
      mpfr_set_si(pl, -1, MPFR_RNDN);
      break;
    case kOpSin:
      mpfr_cos(pl, a, MPFR_RNDN);
      break;
    case kOpExp:
      mpfr_set_d(pl, z, MPFR_RNDN);
      break;
    case kOpLog:
      mpfr_ui_div(pl, 1, a, MPFR_RNDN);
      break;
    case kOpAtan:
      mpfr_sqr(pl, a, MPFR_RNDN);
      mpfr_add_ui(pl, pl, 1, MPFR_RNDN);
      mpfr_ui_div(pl, 1, pl, MPFR_RNDN);
      break;
    default:
      FAIL() << "code " << code;
  }
  mpfr_clear(a);
}

// dy/dx of the one-input, one-output graph at its computed values, from
// the exact partials (forward tangents in MPFR).
double ExactDerivative(const Graph& g, const std::vector<double>& value) {
  const int nodes = g.Nodes();
  std::vector<mpfr_t> t(static_cast<std::size_t>(nodes));
  for (mpfr_t& v : t) mpfr_init2(v, kBits);
  mpfr_set_ui(t[0], 1, MPFR_RNDN);
  mpfr_t pl, pr, q;
  mpfr_inits2(kBits, pl, pr, q, static_cast<mpfr_ptr>(nullptr));
  auto operand = [&](int ref) {
    return ref < 0 ? g.cons[-ref - 1] : value[ref - 1];
  };
  for (int i = 2; i <= nodes; ++i) {
    const int code = g.noper[i - 1];
    const int l = g.nlop[i - 1];
    const int r = ReadsRightOperand(code) ? g.nrop[i - 1] : 0;
    ExactPartial(code, operand(l), r != 0 ? operand(r) : 0.0, value[i - 1],
                 pl, pr);
    mpfr_set_ui(t[i - 1], 0, MPFR_RNDN);
    if (l > 0) {
      mpfr_mul(q, pl, t[l - 1], MPFR_RNDN);
      mpfr_add(t[i - 1], t[i - 1], q, MPFR_RNDN);
    }
    if (r > 0) {
      mpfr_mul(q, pr, t[r - 1], MPFR_RNDN);
      mpfr_add(t[i - 1], t[i - 1], q, MPFR_RNDN);
    }
  }
  const double d = mpfr_get_d(t[g.outputs[0] - 1], MPFR_RNDN);
  mpfr_clears(pl, pr, q, static_cast<mpfr_ptr>(nullptr));
  for (mpfr_t& v : t) mpfr_clear(v);
  return d;
}

struct Outcome {
  double number = 0.0;
  double exact = 0.0;  // the definition from the exact derivative
  double bound = 0.0;
};

// The number of the plain stage (ROUND1_FOR, partials in double), of the
// double-double one (ROUND1_ACC, the elementary partials in double) or of
// the double-double one with the elementary partials in double-double
// (ROUND1_STREAM with kStreamElementaryPairs), and its bound.
Outcome Evaluate(const Graph& g, double x, int npick, int stage) {
  const int nodes = g.Nodes();
  const int ld = nodes + 2;
  std::vector<double> value(static_cast<std::size_t>(ld), 0.0);
  std::vector<double> derivs(static_cast<std::size_t>(ld), 0.0);
  std::vector<double> wl(static_cast<std::size_t>(ld), 0.0);
  std::vector<double> wr(static_cast<std::size_t>(ld), 0.0);
  std::vector<double> work(static_cast<std::size_t>(Round1AccWork(ld, 1)));
  std::vector<double> b(1, 0.0);
  std::vector<double> cons = g.cons;
  cons.push_back(0.0);
  int ndcol[1] = {0};
  const int nop[2] = {nodes, ld};
  const int ndxout[1] = {g.outputs[0]};
  value[0] = x;
  Outcome o;
  int nerr = 0;
  if (stage == kBoundPairs) {
    const int mode = kStreamAccurate | kStreamElementaryPairs;
    std::vector<int> iwork(static_cast<std::size_t>(2 * nodes + 2));
    const int nslot = ROUND1_SLOTS(nodes, g.nlop.data(), g.noper.data(),
                                   g.nrop.data(), ndxout, 1, 1, iwork.data());
    iwork.resize(static_cast<std::size_t>(Round1StreamIntWork(nodes, nslot)));
    std::vector<double> sw(
        static_cast<std::size_t>(Round1StreamWork(nodes, nslot, 1, mode)));
    const int ldd = static_cast<int>(Round1StreamRows(1, 1));
    std::vector<double> d(static_cast<std::size_t>(ldd), 0.0);
    ROUND1_STREAM(value.data(), cons.data(), o.number, nodes, g.nlop.data(),
                  g.noper.data(), g.nrop.data(), ndxout, 1, 1, npick, kNoSplit,
                  nerr, wl.data(), wr.data(), ndcol, 1, nullptr, b.data(),
                  nslot, iwork.data(), d.data(), ldd, sw.data(), mode,
                  nullptr);
  } else if (stage == kBoundPlain) {
    ROUND1_FOR(value.data(), derivs.data(), cons.data(), o.number, nop,
               g.nlop.data(), g.noper.data(), g.nrop.data(), ndxout, 1, 1,
               npick, kNoSplit, nerr, wl.data(), wr.data(), ndcol, 1, nullptr,
               b.data());
  } else {
    ROUND1_ACC(value.data(), derivs.data(), cons.data(), o.number, nop,
               g.nlop.data(), g.noper.data(), g.nrop.data(), ndxout, 1, 1,
               npick, kNoSplit, nerr, wl.data(), wr.data(), ndcol, 1, nullptr,
               b.data(), work.data());
  }
  const double y = value[static_cast<std::size_t>(g.outputs[0] - 1)];
  const double d = ExactDerivative(g, value);
  // One data item, one output: code 6 is |x d / y|, code 7 |d| |x| / |y|.
  o.exact = std::fabs(x * d / y);
  if (nerr != 0) o.number = std::nan("");
  std::vector<double> bwork(
      static_cast<std::size_t>(Round1BoundWork(nodes, 1, 1)));
  o.bound = ROUND1_BOUND(value.data(), cons.data(), nodes, g.nlop.data(),
                         g.noper.data(), g.nrop.data(), ndxout, 1, 1, npick,
                         kNoSplit, o.number, b.data(), wl.data(), wr.data(),
                         stage, bwork.data());
  return o;
}

struct Case {
  std::string name;
  Graph g;
  double x;
  bool ordinary;  // the bound must stay below 1e-12
};

// Every stage.
TEST(Round1Bound, NeverBelowTheActualErrorOfTheConditionNumbers) {
  const std::vector<Case> cases = {
      {"stable cosine", StableCosine(), 0.5, true},
      {"stable cosine", StableCosine(), 1e-3, false},
      {"stable cosine", StableCosine(), 1e-5, false},
      {"stable cosine", StableCosine(), 1e-10, false},
      {"stable cosine", StableCosine(), 1e-15, false},
      {"sin(x) - x", SineMinusX(), 2.0, true},
      {"sin(x) - x", SineMinusX(), 1e-3, false},
      {"sin(x) - x", SineMinusX(), 1e-6, false},
      {"atan(x) - x + 1", AtanMinusX(), 1e-3, false},
      {"atan(x) - x + 1", AtanMinusX(), 1e-6, false},
      {"atan(x) - x + 1", AtanMinusX(), 1e-9, false},
      {"exp(x) - 1 - x", ExpMinusOneMinusX(), 0.5, true},
      {"exp(x) - 1 - x", ExpMinusOneMinusX(), 1e-4, false},
      {"log(x) + atan(x) x", LogPlusAtan(), 3.0, true},
      {"log(x) + atan(x) x", LogPlusAtan(), 1e-8, true},
  };
  for (int stage : {kBoundPlain, kBoundDoubleDouble, kBoundPairs}) {
    for (const Case& c : cases) {
      for (int npick : {6, 7}) {
        const Outcome o = Evaluate(c.g, c.x, npick, stage);
        const double rel = o.number == o.exact
                               ? 0.0
                               : std::fabs(o.number - o.exact) / o.exact;
        std::printf("[ bound ] stage %d %-20s x = %-6g code %d: number %.6e "
                    "exact %.6e rel %.1e bound %.1e\n",
                    stage, c.name.c_str(), c.x, npick, o.number, o.exact, rel,
                    o.bound);
        EXPECT_GE(o.bound, rel)
            << c.name << " at " << c.x << " code " << npick << " stage " << stage;
        if (c.ordinary) {
          EXPECT_LT(o.bound, 1e-12) << c.name << " at " << c.x;
          EXPECT_LE(rel, 64 * 0x1p-53) << c.name << " at " << c.x;
        }
      }
    }
  }
}

// With the elementary partials in double (in either stage), where the
// derivative is lost altogether the bound is no number: the stable cosine at 1e-10 (the partial cos(x/2)
// rounds to 1 and the data derivative -x/8 to 0) and atan(x) - x at 1e-9
// (1 + x^2 rounds to 1).
TEST(Round1Bound, InfiniteWhereTheNumberIsLost) {
  for (const Case& c : std::vector<Case>{
           {"stable cosine", StableCosine(), 1e-10, false},
           {"atan(x) - x + 1", AtanMinusX(), 1e-9, false}}) {
    for (int stage : {kBoundPlain, kBoundDoubleDouble}) {
      const Outcome o = Evaluate(c.g, c.x, 6, stage);
      EXPECT_EQ(o.number, 0.0) << c.name;
      EXPECT_GT(o.exact, 0.0) << c.name;
      EXPECT_EQ(o.bound, HUGE_VAL) << c.name;
    }
  }
}

// With the elementary partials in double-double the same points are right
// to 1e-9 and their bound says so (below the warning's 1e-6); at x = 1e-15
// the cancellation (1e31) exceeds even 106 bits, and the bound says that.
TEST(Round1Bound, DoubleDoublePartialsMendTheLostNumbers) {
  for (const Case& c : std::vector<Case>{
           {"stable cosine", StableCosine(), 1e-10, false},
           {"atan(x) - x + 1", AtanMinusX(), 1e-9, false},
           {"sin(x) - x", SineMinusX(), 1e-6, false}}) {
    const Outcome o = Evaluate(c.g, c.x, 6, kBoundPairs);
    EXPECT_LE(std::fabs(o.number - o.exact), 1e-9 * o.exact) << c.name;
    EXPECT_LT(o.bound, 1e-6) << c.name;
  }
  const Outcome o = Evaluate(StableCosine(), 1e-15, 6, kBoundPairs);
  EXPECT_GT(std::fabs(o.number - o.exact), 1e-6 * o.exact);
  EXPECT_GT(o.bound, 1e-6);
}

}  // namespace
}  // namespace dravik
