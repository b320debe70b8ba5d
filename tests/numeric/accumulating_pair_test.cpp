// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The accumulating pairs of the double-double derivative sweeps (PairSum,
// PairProduct, PairReady, PairValue) against GNU MPFR: a pair made ready is
// the same number, normalised where it is due; sums of products of ready
// pairs, with cancellation, stay within the bound stated in
// double_double.h (about 28 u^2 per product and k u^2 for k terms, relative
// to the sum of the terms' magnitudes).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/double_double.h"

namespace dravik {
namespace {

constexpr double kU = std::numeric_limits<double>::epsilon() / 2;

// An MPFR number of 400 bits (the sums and products below are exact in it).
class Big {
 public:
  Big() {
    mpfr_init2(x_, 400);
    mpfr_set_zero(x_, 1);
  }
  explicit Big(DoubleDouble a) : Big() {
    mpfr_set_d(x_, a.hi, MPFR_RNDN);
    mpfr_t t;
    mpfr_init2(t, 400);
    mpfr_set_d(t, a.lo, MPFR_RNDN);
    mpfr_add(x_, x_, t, MPFR_RNDN);
    mpfr_clear(t);
  }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  ~Big() { mpfr_clear(x_); }
  void Add(const Big& b) { mpfr_add(x_, x_, b.x_, MPFR_RNDN); }
  void AddAbs(const Big& b) {
    mpfr_t t;
    mpfr_init2(t, 400);
    mpfr_abs(t, b.x_, MPFR_RNDN);
    mpfr_add(x_, x_, t, MPFR_RNDN);
    mpfr_clear(t);
  }
  void Mul(const Big& a, const Big& b) { mpfr_mul(x_, a.x_, b.x_, MPFR_RNDN); }
  // |this - other| as a double.
  double Distance(const Big& o) const {
    mpfr_t t;
    mpfr_init2(t, 400);
    mpfr_sub(t, x_, o.x_, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(t, MPFR_RNDN));
    mpfr_clear(t);
    return d;
  }
  bool Equals(const Big& o) const { return mpfr_cmp(x_, o.x_) == 0; }
  double Get() const { return mpfr_get_d(x_, MPFR_RNDN); }
  mpfr_ptr Raw() { return x_; }

 private:
  mpfr_t x_;
};

// Pairs of several shapes: normalised, with a low part up to 2^-20 of the
// high part, with a high part 0 and a nonzero low part, with the low part
// just inside and just beyond the slack.
std::vector<DoubleDouble> PairShapes() {
  const double s = kPairSlack;
  return {{1.0, 0x1p-60},      {1.0, 0x1p-20},      {0.0, 3.5},
          {-2.0, 2.0 * s},     {-2.0, 4.0 * s},     {3.0, -3.0 * s * 1.5},
          {1e8, -(1e8 - 1.0)}, {0x1p-40, -0x1p-41}, {0.0, 0.0},
          {-5.0, 0.0},         {1e-300, 1e-310}};
}

TEST(AccumulatingPair, ReadyIsTheSameNumberNormalisedWhereDue) {
  for (const DoubleDouble a : PairShapes()) {
    const DoubleDouble r = PairReady(a);
    const Big before(a), after(r);
    EXPECT_TRUE(before.Equals(after)) << a.hi << " " << a.lo;
    if (PairDue(a)) {
      // Normalised: the high part is the pair rounded to double.
      EXPECT_EQ(r.hi, a.hi + a.lo) << a.hi << " " << a.lo;
      EXPECT_LE(std::fabs(r.lo), kU * std::fabs(r.hi)) << a.hi << " " << a.lo;
    } else {
      EXPECT_EQ(r.hi, a.hi);
      EXPECT_EQ(r.lo, a.lo);
      EXPECT_LE(std::fabs(a.lo), kPairSlack * std::fabs(a.hi));
    }
    EXPECT_EQ(PairValue(a), after.Get()) << a.hi << " " << a.lo;
  }
}

// k contributions d_j * w_j summed into one pair as the sweeps do (each d
// made ready, multiplied, added), the last ones cancelling all but a small
// remainder of the first; against the exact sum of the same products.
TEST(AccumulatingPair, SumsOfProductsWithCancellationMeetTheBound) {
  struct Case {
    int terms;
    double scale;      // magnitude of the contributions
    double remainder;  // what is left after the cancellation
  };
  const Case cases[] = {{2, 1.0, 1.0},     {8, 1.0, 1e-6},
                        {40, 1e12, 1e-3},  {200, 1e20, 1.0},
                        {1000, 1.0, 1e-9}, {64, 1e-200, 1e-210}};
  std::mt19937 rng(20261222u);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  std::uniform_int_distribution<int> shape(0, 3);
  const std::vector<DoubleDouble> shapes = PairShapes();
  for (const Case& c : cases) {
    DoubleDouble acc{0.0, 0.0};
    Big exact, magnitude;
    // Contributions of random sign, then one that cancels the running sum
    // down to the remainder.
    for (int j = 0; j < c.terms; ++j) {
      // The sensitivity d: a random pair of one of the shapes above.
      const DoubleDouble base =
          shapes[static_cast<std::size_t>(j) % shapes.size()];
      DoubleDouble d{base.hi * u(rng), base.lo * u(rng)};
      if (d.hi == 0.0 && d.lo == 0.0) d = {u(rng), 0.0};
      // The partial w: 1, -1, an exact double, or a double-double quotient.
      DoubleDouble w{1.0, 0.0};
      switch (shape(rng)) {
        case 0:
          w = {1.0, 0.0};
          break;
        case 1:
          w = {-1.0, 0.0};
          break;
        case 2:
          w = {u(rng), 0.0};
          break;
        default:
          w = Quotient(1.0, u(rng));
          break;
      }
      const double dv = std::fabs(PairValue(d));
      const double target = c.scale * (j % 2 == 0 ? 1.0 : -1.0) * u(rng);
      if (j == c.terms - 1) {
        // The last term brings the sum to the remainder.
        const double need = c.remainder - exact.Get();
        d = {need / PairValue(w), 0.0};
      } else {
        // Scaled (shape first, so that tiny shapes do not overflow) to a
        // contribution of about `target`.
        const double t = target / std::fabs(PairValue(w));
        d = {d.hi / dv * t, d.lo / dv * t};
      }
      const DoubleDouble ready = PairReady(d);
      acc = PairSum(acc, PairProduct(ready, w));
      Big bd(d), bw(w), term;
      term.Mul(bd, bw);
      exact.Add(term);
      magnitude.AddAbs(term);
    }
    const Big got(acc);
    const double bound = (28.0 + c.terms) * c.terms * kU * kU * magnitude.Get();
    EXPECT_LE(got.Distance(exact), bound)
        << c.terms << " terms of " << c.scale << ": " << got.Get() << " vs "
        << exact.Get();
    // The rounded value is within one rounding of the pair.
    EXPECT_LE(std::fabs(PairValue(acc) - got.Get()),
              kU * std::fabs(got.Get()) + bound);
  }
}

// The low part of a quotient partial formed from the rounded quotient and
// the rounded reciprocal (QuotientLow): the pair is n / d to within about
// 2 u^2 |q|, as Quotient's is, over quotients of every binade from 2^-600
// to 2^600.
TEST(AccumulatingPair, QuotientLowPartIsThatOfTheQuotient) {
  std::mt19937 rng(7u);
  std::uniform_real_distribution<double> u(1.0, 2.0);
  std::uniform_int_distribution<int> e(-300, 300);
  for (int t = 0; t < 2000; ++t) {
    const double n = std::ldexp(u(rng), e(rng)) * (t % 3 == 0 ? -1.0 : 1.0);
    const double d = std::ldexp(u(rng), e(rng));
    const double q = n / d;
    const DoubleDouble pair{q, QuotientLow(n, d, q, 1.0 / d)};
    Big bn(DoubleDouble{n, 0.0}), bd(DoubleDouble{d, 0.0}), got(pair);
    mpfr_t exact;
    mpfr_init2(exact, 400);
    mpfr_div(exact, bn.Raw(), bd.Raw(), MPFR_RNDN);
    mpfr_sub(exact, exact, got.Raw(), MPFR_RNDN);
    const double err = std::fabs(mpfr_get_d(exact, MPFR_RNDN));
    mpfr_clear(exact);
    EXPECT_LE(err, 3.0 * kU * kU * std::fabs(q)) << n << " / " << d;
  }
}

}  // namespace
}  // namespace dravik
