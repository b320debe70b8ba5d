// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The elementary partials in double-double against the same expressions in
// 320-bit MPFR at the same operands and value (sin's partial cos(x), tan's
// 1 + z^2 with z the computed tangent, a power's y x^(y-1) and log(x) z,
// ...): within the bound ElementaryPairError states, and that bound within
// 2^-96 relative at arguments a search reaches, including those where the
// partial in double rounds to 1 or loses digits (cos near 0, 1 + x^2 near
// x = 0, exp near 0, sin near multiples of pi).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/elementary_pairs.h"

namespace dravik {
namespace {

constexpr mpfr_prec_t kBits = 320;

// The partials of `code` at (x, y) with value z, exactly (to 320 bits).
void Exact(int code, double x, double y, double z, mpfr_ptr dl, mpfr_ptr dr) {
  mpfr_t a, b, c;
  mpfr_inits2(kBits, a, b, c, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  mpfr_set_d(c, z, MPFR_RNDN);
  mpfr_set_zero(dr, 1);
  switch (code) {
    case kOpExpm1: mpfr_exp(dl, a, MPFR_RNDN); break;
    case kOpLog: mpfr_ui_div(dl, 1, a, MPFR_RNDN); break;
    case kOpLog1p:
      mpfr_add_ui(dl, a, 1, MPFR_RNDN);
      mpfr_ui_div(dl, 1, dl, MPFR_RNDN);
      break;
    case kOpLog2:
    case kOpLog10:
      mpfr_set_ui(dl, code == kOpLog2 ? 2 : 10, MPFR_RNDN);
      mpfr_log(dl, dl, MPFR_RNDN);
      mpfr_mul(dl, dl, a, MPFR_RNDN);
      mpfr_ui_div(dl, 1, dl, MPFR_RNDN);
      break;
    case kOpSin: mpfr_cos(dl, a, MPFR_RNDN); break;
    case kOpCos:
      mpfr_sin(dl, a, MPFR_RNDN);
      mpfr_neg(dl, dl, MPFR_RNDN);
      break;
    case kOpTan:
      mpfr_sqr(dl, c, MPFR_RNDN);
      mpfr_add_ui(dl, dl, 1, MPFR_RNDN);
      break;
    case kOpAsin:
    case kOpAcos:
      mpfr_sqr(dl, a, MPFR_RNDN);
      mpfr_ui_sub(dl, 1, dl, MPFR_RNDN);
      mpfr_rec_sqrt(dl, dl, MPFR_RNDN);
      if (code == kOpAcos) mpfr_neg(dl, dl, MPFR_RNDN);
      break;
    case kOpAtan:
      mpfr_sqr(dl, a, MPFR_RNDN);
      mpfr_add_ui(dl, dl, 1, MPFR_RNDN);
      mpfr_ui_div(dl, 1, dl, MPFR_RNDN);
      break;
    case kOpSinh: mpfr_cosh(dl, a, MPFR_RNDN); break;
    case kOpCosh: mpfr_sinh(dl, a, MPFR_RNDN); break;
    case kOpTanh:
      mpfr_cosh(dl, a, MPFR_RNDN);
      mpfr_sqr(dl, dl, MPFR_RNDN);
      mpfr_ui_div(dl, 1, dl, MPFR_RNDN);
      break;
    case kOpAsinh:
    case kOpAcosh:
      mpfr_sqr(dl, a, MPFR_RNDN);
      if (code == kOpAsinh) {
        mpfr_add_ui(dl, dl, 1, MPFR_RNDN);
      } else {
        mpfr_sub_ui(dl, dl, 1, MPFR_RNDN);
      }
      mpfr_rec_sqrt(dl, dl, MPFR_RNDN);
      break;
    case kOpAtanh:
      mpfr_sqr(dl, a, MPFR_RNDN);
      mpfr_ui_sub(dl, 1, dl, MPFR_RNDN);
      mpfr_ui_div(dl, 1, dl, MPFR_RNDN);
      break;
    case kOpCbrt:
      mpfr_mul_ui(dl, a, 3, MPFR_RNDN);
      mpfr_div(dl, c, dl, MPFR_RNDN);
      break;
    case kOpPow:
      if (y == 1.0) {
        mpfr_set_ui(dl, 1, MPFR_RNDN);
      } else {
        mpfr_sub_ui(dl, b, 1, MPFR_RNDN);
        mpfr_pow(dl, a, dl, MPFR_RNDN);
        mpfr_mul(dl, dl, b, MPFR_RNDN);
      }
      mpfr_log(dr, a, MPFR_RNDN);
      mpfr_mul(dr, dr, c, MPFR_RNDN);
      break;
    case kOpAtan2:
      mpfr_sqr(dl, a, MPFR_RNDN);
      mpfr_fma(dl, b, b, dl, MPFR_RNDN);
      mpfr_div(dr, a, dl, MPFR_RNDN);
      mpfr_neg(dr, dr, MPFR_RNDN);
      mpfr_div(dl, b, dl, MPFR_RNDN);
      break;
    case kOpHypot:
      mpfr_div(dl, a, c, MPFR_RNDN);
      mpfr_div(dr, b, c, MPFR_RNDN);
      break;
    default:
      ADD_FAILURE() << "code " << code;
  }
  mpfr_clears(a, b, c, static_cast<mpfr_ptr>(nullptr));
}

// |(hi + lo) - exact| / |exact| in MPFR.
double RelativeError(double hi, double lo, mpfr_srcptr exact) {
  if (mpfr_zero_p(exact)) return hi + lo == 0.0 ? 0.0 : HUGE_VAL;
  mpfr_t d;
  mpfr_init2(d, kBits);
  mpfr_set_d(d, hi, MPFR_RNDN);
  mpfr_add_d(d, d, lo, MPFR_RNDN);
  mpfr_sub(d, d, exact, MPFR_RNDN);
  mpfr_div(d, d, exact, MPFR_RNDN);
  const double r = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clear(d);
  return r;
}

struct Point {
  int code;
  double x, y;
};

std::vector<Point> Points() {
  std::vector<Point> p;
  const double pi = 3.141592653589793;
  const std::vector<double> moderate = {1e-15, 1e-10, 1e-5, 0.3, 0.5, 1.0,
                                        2.0,   3.0,   pi,   2 * pi, 100.0};
  for (double x : moderate) {
    for (double s : {1.0, -1.0}) {
      for (int c : {kOpSin, kOpCos, kOpTan, kOpAtan, kOpAsinh, kOpSinh,
                    kOpCosh, kOpTanh, kOpExpm1}) {
        p.push_back({c, s * x, 0.0});
      }
    }
    for (int c : {kOpLog, kOpLog2, kOpLog10, kOpCbrt}) p.push_back({c, x, 0.0});
    p.push_back({kOpAcosh, 1.0 + x, 0.0});
  }
  // Far from 1: sine and cosine of tiny and of large arguments (within
  // 2^30 periods), the algebraic ones at large ones.
  for (double x : {1e-300, 1e5, 1e8, 123456789.0}) {
    for (double s : {1.0, -1.0}) {
      for (int c : {kOpSin, kOpCos, kOpTan, kOpAtan, kOpAsinh}) {
        p.push_back({c, s * x, 0.0});
      }
    }
  }
  for (double x : {1e5, 1e8, 1e250}) {
    for (int c : {kOpLog, kOpLog2, kOpLog10, kOpCbrt}) p.push_back({c, x, 0.0});
  }
  for (double x : {1e-15, 1e-8, 0.3, 0.5, 0.999, 1.0 - 1e-12}) {
    for (double s : {1.0, -1.0}) {
      for (int c : {kOpAsin, kOpAcos, kOpAtanh, kOpLog1p}) {
        p.push_back({c, s * x, 0.0});
      }
    }
  }
  for (double x : {1e-10, 0.5, 1.0 + 1e-12, 3.0, 1e10}) {
    for (double y : {-3.5, -1.0, 0.5, 1.0, 2.5, 7.0}) {
      p.push_back({kOpPow, x, y});
    }
    for (double y : {1e-10, -2.0, 3.0}) {
      p.push_back({kOpAtan2, y, x});
      p.push_back({kOpHypot, x, y});
    }
  }
  return p;
}

TEST(ElementaryPairs, WithinTheirBoundAgainstMpfr) {
  mpfr_t dl, dr;
  mpfr_inits2(kBits, dl, dr, static_cast<mpfr_ptr>(nullptr));
  int formed = 0;
  int total = 0;
  double worst = 0.0;
  for (const Point& q : Points()) {
    double z = 0.0, l = 0.0, r = 0.0;
    if (EvaluateElementary(q.code, q.x, q.y, z, l, r) !=
        ElementaryStatus::kOk) {
      continue;
    }
    const bool binary = OperatorRow(q.code)->arity == 2;
    if (!binary) r = 0.0;
    double lo_l = 0.0, lo_r = 0.0;
    const bool ok = ElementaryPartialLows(q.code, q.x, q.y, z, l, r, lo_l, lo_r);
    const double bound = ElementaryPairError(q.code, q.x, q.y, z, l, r);
    Exact(q.code, q.x, q.y, z, dl, dr);
    const double el = RelativeError(l, lo_l, dl);
    const double er = binary ? RelativeError(r, lo_r, dr) : 0.0;
    ++total;
    SCOPED_TRACE(testing::Message() << OperatorRow(q.code)->name << "(" << q.x
                                    << ", " << q.y << ")");
    // Formed or not, the bound holds; where formed it is of order u^2.
    EXPECT_LE(el, bound);
    EXPECT_LE(er, bound);
    if (ok) {
      ++formed;
      EXPECT_LE(bound, 0x1p-90);
      worst = std::fmax(worst, std::fmax(el, er));
    } else {
      EXPECT_EQ(lo_l, 0.0);
      EXPECT_EQ(lo_r, 0.0);
    }
  }
  std::printf("[ pairs ] %d of %d partials formed in double-double, largest "
              "relative error %.2e (2^%.1f)\n",
              formed, total, worst, std::log2(worst));
  // At these moderate arguments every formula holds.
  EXPECT_EQ(formed, total);
  EXPECT_LE(worst, 0x1p-96);
  mpfr_clears(dl, dr, static_cast<mpfr_ptr>(nullptr));
}

// Outside their ranges the partials stay in double, and the bound is the
// double's: exp beyond 700, sine and cosine beyond 2^30, a negative base.
TEST(ElementaryPairs, OutsideTheirRangeTheDoubleBoundHolds) {
  const Point outside[] = {{kOpExpm1, 705.0, 0.0}, {kOpSinh, 705.0, 0.0},
                           {kOpSin, 0x1p40, 0.0},  {kOpCos, -1e300, 0.0},
                           {kOpPow, -2.0, 3.0}};
  for (const Point& q : outside) {
    double z = 0.0, l = 0.0, r = 0.0;
    ASSERT_EQ(EvaluateElementary(q.code, q.x, q.y, z, l, r),
              ElementaryStatus::kOk);
    double lo_l = 1.0, lo_r = 1.0;
    EXPECT_FALSE(ElementaryPartialLows(q.code, q.x, q.y, z, l, r, lo_l, lo_r));
    EXPECT_EQ(lo_l, 0.0);
    EXPECT_EQ(ElementaryPairError(q.code, q.x, q.y, z, l, r),
              ElementaryPartialError(q.code, q.x, q.y));
  }
}

}  // namespace
}  // namespace dravik
