// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The square-root form beside the matrices: a CBrennik driven directly
// keeps factors whose inner products are its A and B, through recycled
// columns, compressions of the basis, a composition and copies.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "store/brennik.h"
#include "store/brennik_a.h"
#include "store_fixture.h"

namespace dravik::matrixtest {
namespace {

using FactorForm = MatrixTest;

// Inner product of two factor columns of `f` (high and low parts).
double Inner(const CFactorStore& f, int p, int q, bool data) {
  const int rows = data ? f.Inputs() : f.Used();
  const double* ph = data ? f.DataHigh(p) : f.RoundingHigh(p);
  const double* pl = data ? f.DataLow(p) : f.RoundingLow(p);
  const double* qh = data ? f.DataHigh(q) : f.RoundingHigh(q);
  const double* ql = data ? f.DataLow(q) : f.RoundingLow(q);
  long double s = 0.0L;
  for (int r = 0; r < rows; ++r) {
    s += (static_cast<long double>(ph[r]) + pl[r]) *
         (static_cast<long double>(qh[r]) + ql[r]);
  }
  // The stored entries are the functionals over 2^exponent.
  const int units = data ? f.DataExponent(p) + f.DataExponent(q)
                         : f.RoundingExponent(p) + f.RoundingExponent(q);
  return static_cast<double>(std::ldexp(s, units));
}

// A random program over positive values (sums, products, quotients, square
// roots, differences of values far apart), releasing operands at random so
// that columns are recycled, with a composition after `compose_at`
// operations (never when negative). Returns the live value columns.
std::vector<int> RunRandomProgram(CBrennik& b, int n, int operations,
                                  int compose_at, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<int> live;
  std::vector<double> value;
  for (int i = 0; i < n; ++i) {
    double v = 0.0;
    live.push_back(b.AddInput(v));
    value.push_back(v);
  }
  for (int k = 0; k < operations; ++k) {
    if (k == compose_at) b.Compose();
    std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
    const std::size_t a = pick(rng);
    const std::size_t c = pick(rng);
    std::uniform_int_distribution<std::size_t> pick_dead(0, live.size());
    const int op = std::uniform_int_distribution<int>(1, 5)(rng);
    const double x = value[a];
    const double y = value[c];
    double z = 0.0;
    switch (op) {
      case 1: z = x + y; break;
      case 2: z = x + 2.0 * y - y; break;
      case 3: z = x * y; break;
      case 4: z = x / y; break;
      default: z = std::sqrt(x); break;
    }
    int result = 0;
    if (op == 2) {
      // x - (-y): a difference that adds.
      const int neg = b.AddOperation(kNegate, live[c], -y, y, 0, 0.0);
      result = b.AddOperation(kSubtract, live[a], z, x, neg, -y);
      b.Release(neg);
    } else if (op == 5) {
      result = b.AddOperation(kSquareRoot, live[a], z, x, 0, 0.0);
    } else {
      result = b.AddOperation(op, live[a], z, x, live[c], y);
    }
    // Keep values of moderate size, and some ten to twenty alive.
    if (!(z > 1e-3 && z < 1e3)) {
      b.Release(result);
      continue;
    }
    live.push_back(result);
    value.push_back(z);
    if (live.size() > 12) {
      const std::size_t d = pick_dead(rng);
      b.Release(live[d]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(d));
      value.erase(value.begin() + static_cast<std::ptrdiff_t>(d));
    }
  }
  return live;
}

void ExpectFactorsReproduceMatrices(CBrennik& b, const std::vector<int>& live,
                                    bool with_data, const char* name) {
  const CFactorStore& f = b.Factors();
  for (int p : live) {
    for (int q : live) {
      const double a = b.Store().EntryA(p, q);
      const double scale =
          std::sqrt(b.Store().EntryA(p, p) * b.Store().EntryA(q, q));
      EXPECT_NEAR(Inner(f, p, q, false), a, 1e3 * kEps * scale)
          << name << " A(" << p << ", " << q << ")";
      if (!with_data) continue;
      const double d = b.Store().EntryB(p, q);
      const double dscale =
          std::sqrt(b.Store().EntryB(p, p) * b.Store().EntryB(q, q));
      EXPECT_NEAR(Inner(f, p, q, true), d, 1e3 * kEps * dscale)
          << name << " B(" << p << ", " << q << ")";
    }
    // At data like these the error estimates stay near the roundoff of the
    // double-double entries.
    EXPECT_LE(f.RoundingError(p), 1e-25 * f.RoundingLength(p)) << name;
    // (A data functional that cancelled exactly, as x / x, has length 0
    // and an estimate of a few units of roundoff of its terms.)
    if (with_data && f.DataLength(p) > 0.0) {
      EXPECT_LE(f.DataError(p), 1e-25 * f.DataLength(p)) << name;
    }
  }
}

// 600 operations with a dozen live values pass the basis width several
// times (each compression rotates the live columns onto fewer rows); the
// factors' inner products stay the matrices' entries, with both matrices
// (kind 1 of one algorithm) and with A alone (a compared algorithm), with
// and without a composition, and in a copy.
TEST_F(FactorForm, InnerProductsAreTheMatrices) {
  const std::vector<double> data = {1.5, 2.0, 0.75, 3.0, 1.25, 0.5};
  const int n = static_cast<int>(data.size());
  for (bool single : {false, true}) {
    for (int compose_at : {-1, 300}) {
      std::vector<double> point = data;
      CBrennik plain(point.data(), n, 1);
      CBrennikA compared(point.data(), n);
      CBrennik& b = single ? static_cast<CBrennik&>(compared) : plain;
      b.SetFactorForm(true);
      b.Store().ResetLists();
      b.Prepare(point.data(), single ? 0 : 1, -1);
      b.InitStore();
      const std::vector<int> live =
          RunRandomProgram(b, n, 600, compose_at, 5u + unsigned(compose_at));
      const char* name = single ? "A alone" : "A and B";
      // More rounding errors than basis rows (about twice the columns):
      // the basis was compressed on the way.
      EXPECT_GT(b.GetOperationCount(), 4 * (b.Store().Capacity() + 14));
      ExpectFactorsReproduceMatrices(b, live, !single, name);
      HostPtr<CBrennik> copy = b.Clone();
      ExpectFactorsReproduceMatrices(*copy, live, !single, "copy");
    }
  }
}

// The error columns bound the actual error of every data functional: a
// store driven directly through 1000 combinations of 8 recycled columns
// (coefficients of very different sizes, a third of them cancelling), so that
// the error rows are merged and rotated many times; after every step each
// live column's data functional, against the same combinations in 400-bit
// MPFR, is off by no more than the sum of absolute values of its plain
// error rows, the weighted length of its rotated ones and its slack.
TEST(FactorErrorColumns, BoundTheActualErrorThroughCompressions) {
  constexpr int kInputs = 3;
  constexpr int kSlots = 8;
  constexpr long kBits = 400;
  const double data[kInputs] = {1.0, 1e-3, 7.0};
  CFactorStore f;
  f.Begin(kInputs, data, 0.0, true);
  // exact[k][i]: the exact data functional of slot k (1-based).
  mpfr_t exact[kSlots + 1][kInputs];
  for (auto& v : exact) {
    for (auto& x : v) {
      mpfr_init2(x, kBits);
      mpfr_set_d(x, 0.0, MPFR_RNDN);
    }
  }
  std::vector<bool> holds(kSlots + 1, false);
  for (int i = 1; i <= kInputs; ++i) {
    mpfr_set_d(exact[i][i - 1], data[i - 1], MPFR_RNDN);
    holds[i] = true;
  }
  mpfr_t t, diff;
  mpfr_init2(t, kBits);
  mpfr_init2(diff, kBits);
  mpfr_t z[kInputs];
  for (auto& x : z) mpfr_init2(x, kBits);
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> slot(1, kSlots);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int compressions = 0;
  int rotated = 0;
  int checked = 0;
  for (int step = 0; step < 1000; ++step) {
    int i = slot(rng);
    int j = slot(rng);
    while (!holds[i]) i = slot(rng);
    while (!holds[j] || j == i) j = slot(rng);
    const int k = kInputs + 1 + step % (kSlots - kInputs);
    double ci = unit(rng) * std::ldexp(1.0, static_cast<int>(unit(rng) * 30));
    double cj = unit(rng);
    if (step % 3 == 0) cj = -ci * (1.0 + 1e-9 * unit(rng));  // cancelling
    if (!f.HasErrorRow(k)) {
      // Every live column but the one about to be written, unless that is
      // an operand too (then its old value is still live and its error
      // rows must move with the others').
      std::vector<int> live;
      for (int c = 1; c <= kSlots; ++c) {
        if (holds[c] && (c != k || c == i || c == j)) live.push_back(c);
      }
      const double weight = f.ErrorBlockWeight();
      f.CompressErrors(live.data(), static_cast<int>(live.size()));
      ++compressions;
      rotated += f.ErrorBlockWeight() > weight ? 1 : 0;
    }
    for (int r = 0; r < kInputs; ++r) {
      mpfr_mul_d(z[r], exact[i][r], ci, MPFR_RNDN);
      mpfr_mul_d(t, exact[j][r], cj, MPFR_RNDN);
      mpfr_add(z[r], z[r], t, MPFR_RNDN);
    }
    f.Combine(k, i, ToScaled(ci), j, ToScaled(cj), ScaledDD{});
    for (int r = 0; r < kInputs; ++r) mpfr_set(exact[k][r], z[r], MPFR_RNDN);
    holds[k] = true;
    for (int c = 1; c <= kSlots; ++c) {
      if (!holds[c]) continue;
      // |computed - exact| in units of the column.
      const int e = f.DataExponent(c);
      mpfr_set_d(diff, 0.0, MPFR_RNDN);
      for (int r = 0; r < kInputs; ++r) {
        mpfr_set_d(t, f.DataHigh(c)[r], MPFR_RNDN);
        mpfr_add_d(t, t, f.DataLow(c)[r], MPFR_RNDN);
        mpfr_mul_2si(t, t, e, MPFR_RNDN);
        mpfr_sub(t, t, exact[c][r], MPFR_RNDN);
        mpfr_mul(t, t, t, MPFR_RNDN);
        mpfr_add(diff, diff, t, MPFR_RNDN);
      }
      mpfr_sqrt(diff, diff, MPFR_RNDN);
      mpfr_mul_2si(diff, diff, -e, MPFR_RNDN);
      const double actual = mpfr_get_d(diff, MPFR_RNDU);
      const double* col = f.DataErrorColumn(c);
      double plain = 0.0;
      double block = 0.0;
      for (int r = 0; r < f.ErrorRows(); ++r) {
        if (r < f.ErrorBlock()) {
          block = std::hypot(block, col[r]);
        } else {
          plain += std::fabs(col[r]);
        }
      }
      const double bound =
          plain + f.ErrorBlockWeight() * block + f.DataErrorSlack(c);
      EXPECT_LE(actual, bound) << "step " << step << " column " << c;
      ++checked;
    }
  }
  std::printf("%d compressions, %d with a rotation, %d checks\n",
              compressions, rotated, checked);
  EXPECT_GE(rotated, 3);
  EXPECT_GT(checked, 5000);
  for (auto& v : exact) {
    for (auto& x : v) mpfr_clear(x);
  }
  for (auto& x : z) mpfr_clear(x);
  mpfr_clear(t);
  mpfr_clear(diff);
}

}  // namespace
}  // namespace dravik::matrixtest
