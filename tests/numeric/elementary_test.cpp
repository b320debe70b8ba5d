// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The elementary operators through ROUND1_FOR, one table row an operator:
// the value against GNU MPFR at 256 bits within the rule's multiple of the
// unit roundoff, the local partial derivatives against the textbook closed
// forms in extended precision, the partials and the adjoint (the data rows
// of the sensitivity table) against central differences computed in MPFR,
// and the operation's own row as the multiple times its value. A second
// table sends each domain and range failure through the evaluator.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/elementary.h"
#include "numeric/graph_fixture.h"
#include "numeric/round1.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

using testing::Graph;

constexpr double kUnit = 0x1p-53;
constexpr mpfr_prec_t kBits = 256;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// f(x, y) in MPFR at kBits; the arguments are exact (doubles, or doubles
// plus a double step).
struct Exact {
  Unary unary = nullptr;
  Binary binary = nullptr;

  // r = f(x + hx, y + hy) at kBits.
  void Into(mpfr_ptr r, double x, double y, double hx, double hy) const {
    mpfr_t a, b;
    mpfr_inits2(kBits, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_add_d(a, a, hx, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    mpfr_add_d(b, b, hy, MPFR_RNDN);
    if (unary != nullptr) {
      unary(r, a, MPFR_RNDN);
    } else {
      binary(r, a, b, MPFR_RNDN);
    }
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
  }

  double At(double x, double y) const {
    mpfr_t r;
    mpfr_init2(r, kBits);
    Into(r, x, y, 0.0, 0.0);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return d;
  }

  // Central difference in x (which = 0) or y (which = 1), formed in MPFR,
  // step 1e-6 of the argument (1e-6 at 0): truncation error near 1e-12
  // relative or below.
  double Slope(double x, double y, int which) const {
    const double arg = std::fabs(which == 0 ? x : y);
    const double h = 1e-6 * (arg > 0.0 ? arg : 1.0);
    mpfr_t up, down;
    mpfr_inits2(kBits, up, down, static_cast<mpfr_ptr>(nullptr));
    Into(up, x, y, which == 0 ? h : 0.0, which == 0 ? 0.0 : h);
    Into(down, x, y, which == 0 ? -h : 0.0, which == 0 ? 0.0 : -h);
    mpfr_sub(up, up, down, MPFR_RNDN);
    mpfr_div_d(up, up, 2.0 * h, MPFR_RNDN);
    const double d = mpfr_get_d(up, MPFR_RNDN);
    mpfr_clears(up, down, static_cast<mpfr_ptr>(nullptr));
    return d;
  }
};

// The textbook derivatives dz/dx, dz/dy in extended precision (long double,
// the library's separate implementations of the 64-bit format).
using LD = long double;
struct Derivative {
  LD dx;
  LD dy;
};
using ClosedForm = Derivative (*)(LD x, LD y);

struct Row {
  int code;
  Exact exact;
  std::vector<std::vector<double>> points;  // {x} or {x, y}
  ClosedForm closed;
};

struct Evaluation {
  std::vector<double> value, derivs, wgtlft, wgtrgt;
  int nerr = 99;
  int ld = 0;
};

// y = f(x1) or y = f(x1, x2) evaluated by ROUND1_FOR with measure 0.
Evaluation Evaluate(int code, const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  Graph g(n);
  g.Output(g.Op(code, 1, n == 2 ? 2 : 0));
  Evaluation run;
  run.ld = std::max(g.Nodes(), n + 2);
  run.value.assign(run.ld, kNaN);
  std::copy(x.begin(), x.end(), run.value.begin());
  run.derivs.assign(run.ld, kNaN);
  run.wgtlft.assign(run.ld, kNaN);
  run.wgtrgt.assign(run.ld, kNaN);
  std::vector<int> ndcol(1, 0);
  const int nop[2] = {g.Nodes(), run.ld};
  double result = 0.0, a = 0.0, b = 0.0;
  const int nfind = 1, npick = 0, ntop = 0, copy = 0;
  ROUND1_FOR(run.value.data(), run.derivs.data(), nullptr, result, nop,
             g.nlop.data(), g.noper.data(), g.nrop.data(), g.outputs.data(), n,
             nfind, npick, ntop, run.nerr, run.wgtlft.data(),
             run.wgtrgt.data(), ndcol.data(), copy, &a, &b);
  return run;
}

Exact U(Unary f) { return Exact{f, nullptr}; }
Exact B(Binary f) { return Exact{nullptr, f}; }

TEST(Elementary, ValuePartialsAndAdjointMatchMpfr) {
  const std::vector<Row> rows = {
      {kOpExp, U(mpfr_exp), {{-3.7}, {0.3}, {20.5}},
       [](LD x, LD) { return Derivative{std::exp(x), 0}; }},
      {kOpExpm1, U(mpfr_expm1), {{-1e-9}, {0.25}, {5.0}, {-30.0}},
       [](LD x, LD) { return Derivative{std::exp(x), 0}; }},
      {kOpLog, U(mpfr_log), {{1e-3}, {1.0000001}, {123.4}},
       [](LD x, LD) { return Derivative{1 / x, 0}; }},
      {kOpLog1p, U(mpfr_log1p), {{-0.5}, {1e-10}, {3.0}},
       [](LD x, LD) { return Derivative{1 / (1 + x), 0}; }},
      {kOpLog2, U(mpfr_log2), {{0.3}, {5.0}},
       [](LD x, LD) { return Derivative{1 / (x * std::log(LD{2})), 0}; }},
      {kOpLog10, U(mpfr_log10), {{0.07}, {1234.0}},
       [](LD x, LD) { return Derivative{1 / (x * std::log(LD{10})), 0}; }},
      {kOpSin, U(mpfr_sin), {{0.5}, {-2.5}, {100.0}},
       [](LD x, LD) { return Derivative{std::cos(x), 0}; }},
      {kOpCos, U(mpfr_cos), {{0.5}, {3.0}, {-40.0}},
       [](LD x, LD) { return Derivative{-std::sin(x), 0}; }},
      {kOpTan, U(mpfr_tan), {{0.4}, {-1.2}},
       [](LD x, LD) { return Derivative{1 / (std::cos(x) * std::cos(x)), 0}; }},
      {kOpAsin, U(mpfr_asin), {{-0.9}, {0.3}},
       [](LD x, LD) { return Derivative{1 / std::sqrt(1 - x * x), 0}; }},
      {kOpAcos, U(mpfr_acos), {{-0.9}, {0.3}},
       [](LD x, LD) { return Derivative{-1 / std::sqrt(1 - x * x), 0}; }},
      {kOpAtan, U(mpfr_atan), {{-7.0}, {0.2}},
       [](LD x, LD) { return Derivative{1 / (1 + x * x), 0}; }},
      {kOpSinh, U(mpfr_sinh), {{-3.0}, {1e-3}, {10.0}},
       [](LD x, LD) { return Derivative{std::cosh(x), 0}; }},
      {kOpCosh, U(mpfr_cosh), {{-3.0}, {0.1}},
       [](LD x, LD) { return Derivative{std::sinh(x), 0}; }},
      {kOpTanh, U(mpfr_tanh), {{0.2}, {-4.0}, {12.0}},
       [](LD x, LD) { return Derivative{1 / (std::cosh(x) * std::cosh(x)), 0}; }},
      {kOpAsinh, U(mpfr_asinh), {{-50.0}, {0.01}},
       [](LD x, LD) { return Derivative{1 / std::sqrt(x * x + 1), 0}; }},
      // Beyond 1.3e154 the square x^2 - 1 overflows a double.
      {kOpAcosh, U(mpfr_acosh), {{1.5}, {40.0}, {3e154}, {1e300}},
       [](LD x, LD) { return Derivative{1 / std::sqrt(x * x - 1), 0}; }},
      {kOpAtanh, U(mpfr_atanh), {{-0.6}, {0.05}},
       [](LD x, LD) { return Derivative{1 / (1 - x * x), 0}; }},
      {kOpCbrt, U(mpfr_cbrt), {{-27.5}, {0.008}},
       [](LD x, LD) {
         return Derivative{1 / (3 * std::cbrt(x) * std::cbrt(x)), 0};
       }},
      {kOpAbs, U(mpfr_abs), {{-2.5}, {3.25}},
       [](LD x, LD) { return Derivative{x < 0 ? LD{-1} : LD{1}, 0}; }},
      {kOpPow, B(mpfr_pow), {{2.5, 1.7}, {0.3, -2.2}, {-2.0, 3.0}, {-1.5, -4.0}},
       [](LD x, LD y) {
         // A negative base fixes the exponent (no real powers beside it).
         return Derivative{y * std::pow(x, y - 1),
                           x > 0 ? std::log(x) * std::pow(x, y) : LD{0}};
       }},
      {kOpAtan2, B(mpfr_atan2), {{1.0, -2.0}, {-3.0, 0.5}},
       [](LD x, LD y) {
         return Derivative{y / (x * x + y * y), -x / (x * x + y * y)};
       }},
      {kOpHypot, B(mpfr_hypot), {{3.0, 4.0}, {-1e200, 2e200}},
       [](LD x, LD y) {
         const LD r = std::hypot(x, y);
         return Derivative{x / r, y / r};
       }},
  };
  ASSERT_EQ(rows.size(),
            static_cast<std::size_t>(kLastElementary - kFirstElementary + 1));
  for (const Row& row : rows) {
    const ElementaryRule* rule = FindElementary(row.code);
    ASSERT_NE(rule, nullptr) << row.code;
    for (const auto& p : row.points) {
      const double x = p[0];
      const double y = p.size() > 1 ? p[1] : 0.0;
      const std::string where = std::string(rule->name) + " at " +
                                std::to_string(x) + ", " + std::to_string(y);
      ASSERT_EQ(static_cast<int>(p.size()), rule->arity) << where;
      const Evaluation run = Evaluate(row.code, p);
      ASSERT_EQ(run.nerr, 0) << where;
      const int node = rule->arity + 1;
      const double z = run.value[node - 1];
      const double exact = row.exact.At(x, y);
      // The rounding model: |z - f| <= m u |f|.
      EXPECT_LE(std::fabs(z - exact), rule->rounding * kUnit * std::fabs(exact))
          << where;

      const double slope_x = row.exact.Slope(x, y, 0);
      const double tol_x = 1e-8 * std::max(std::fabs(slope_x), 1e-300);
      EXPECT_NEAR(run.wgtlft[node - 1], slope_x, tol_x) << where;
      // Adjoint: dy/dx1 from the backward pass.
      EXPECT_NEAR(run.derivs[0], slope_x, tol_x) << where;
      if (rule->arity == 2) {
        // A negative base fixes the exponent: no real powers beside it.
        const double slope_y =
            row.code == kOpPow && x < 0.0 ? 0.0 : row.exact.Slope(x, y, 1);
        const double tol_y = 1e-8 * std::max(std::fabs(slope_y), 1e-300);
        EXPECT_NEAR(run.wgtrgt[node - 1], slope_y, tol_y) << where;
        EXPECT_NEAR(run.derivs[1], slope_y, tol_y) << where;
      }
      // The textbook derivatives, to a few units of the last place.
      const Derivative closed = row.closed(x, y);
      const double cx = static_cast<double>(closed.dx);
      EXPECT_NEAR(run.wgtlft[node - 1], cx, 8 * kUnit * 2 * std::fabs(cx))
          << where;
      if (rule->arity == 2) {
        const double cy = static_cast<double>(closed.dy);
        EXPECT_NEAR(run.wgtrgt[node - 1], cy, 8 * kUnit * 2 * std::fabs(cy))
            << where;
      }
      // The operation's own row: its value times its rounding multiple.
      EXPECT_EQ(run.derivs[node - 1], rule->rounding * z) << where;
    }
  }
}

// Each failure is the evaluator's failure number; the values are
// outside the domain, at a point where the derivative is infinite, or give
// an overflowing result.
TEST(Elementary, DomainAndRangeFailuresReachTheEvaluator) {
  struct Failure {
    int code;
    std::vector<double> x;
    int nerr;
  };
  const int domain = nerr::kOutsideDomain;
  const int overflow = nerr::kOverflow;
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Failure> table = {
      {kOpLog, {-1.0}, domain},       {kOpLog, {0.0}, domain},
      {kOpLog2, {-0.5}, domain},      {kOpLog10, {0.0}, domain},
      {kOpLog1p, {-1.0}, domain},     {kOpLog1p, {-2.0}, domain},
      {kOpAsin, {2.0}, domain},       {kOpAsin, {1.0}, domain},
      {kOpAcos, {-1.5}, domain},      {kOpAcosh, {0.5}, domain},
      {kOpAcosh, {1.0}, domain},      {kOpAtanh, {1.0}, domain},
      {kOpCbrt, {0.0}, domain},       {kOpSin, {inf}, domain},
      {kOpPow, {-2.0, 0.5}, domain},  {kOpPow, {0.0, -1.0}, domain},
      {kOpPow, {0.0, 0.5}, domain},   {kOpAtan2, {0.0, 0.0}, domain},
      {kOpHypot, {0.0, 0.0}, domain}, {kOpExp, {710.0}, overflow},
      {kOpExpm1, {710.0}, overflow},  {kOpSinh, {800.0}, overflow},
      {kOpCosh, {-800.0}, overflow},  {kOpPow, {10.0, 400.0}, overflow},
      {kOpHypot, {1.5e308, 1.5e308}, overflow},
  };
  for (const Failure& f : table) {
    const Evaluation run = Evaluate(f.code, f.x);
    EXPECT_EQ(run.nerr, f.nerr)
        << FindElementary(f.code)->name << " at " << f.x[0];
  }
  // Inside the domain at its edges: a negative base with a whole exponent,
  // the base 0 with an exponent of 1 or more, and a NaN operand, which
  // travels on as through the square root.
  EXPECT_EQ(Evaluate(kOpPow, {-2.0, 3.0}).value[2], -8.0);
  EXPECT_EQ(Evaluate(kOpPow, {0.0, 2.0}).nerr, 0);
  EXPECT_EQ(Evaluate(kOpPow, {0.0, 1.0}).wgtlft[2], 1.0);
  EXPECT_EQ(Evaluate(kOpLog, {kNaN}).nerr, 0);
}

}  // namespace
}  // namespace dravik
