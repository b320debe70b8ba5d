// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The routines of the square-root form against exact inner products (GNU
// MPFR at 400 bits) and against LAPACK's generalized eigenvalues.
#include "numeric/factor_form.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "numeric/lapack_reference.h"

namespace dravik {
namespace {

using testing::Dense;
using testing::GeneralizedEigenvalues;

constexpr long kBits = 400;
constexpr double kUnitDD = 0x1p-104;
constexpr double kEps = 0x1p-52;

// Columns of double-double numbers (hi, lo arrays), m rows, leading
// dimension m.
struct DDColumns {
  int m = 0;
  int n = 0;
  std::vector<double> hi;
  std::vector<double> lo;
  DDColumns(int rows, int cols)
      : m(rows), n(cols), hi(std::size_t(rows) * cols), lo(hi.size()) {}
  double& H(int i, int j) { return hi[(j - 1) * std::size_t(m) + (i - 1)]; }
  double& L(int i, int j) { return lo[(j - 1) * std::size_t(m) + (i - 1)]; }
};

// The exact inner product of columns p and q (both parts summed in MPFR),
// the columns taken times 2^sp and 2^sq.
double ExactInner(DDColumns& f, int p, int q, long sp = 0, long sq = 0) {
  mpfr_t s, a, b, t;
  mpfr_inits2(kBits, s, a, b, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(s, 0.0, MPFR_RNDN);
  for (int i = 1; i <= f.m; ++i) {
    mpfr_set_d(a, f.H(i, p), MPFR_RNDN);
    mpfr_add_d(a, a, f.L(i, p), MPFR_RNDN);
    mpfr_mul_2si(a, a, sp, MPFR_RNDN);
    mpfr_set_d(b, f.H(i, q), MPFR_RNDN);
    mpfr_add_d(b, b, f.L(i, q), MPFR_RNDN);
    mpfr_mul_2si(b, b, sq, MPFR_RNDN);
    mpfr_mul(t, a, b, MPFR_RNDN);
    mpfr_add(s, s, t, MPFR_RNDN);
  }
  const double r = mpfr_get_d(s, MPFR_RNDN);
  mpfr_clears(s, a, b, t, static_cast<mpfr_ptr>(nullptr));
  return r;
}

double Length(DDColumns& f, int p) { return std::sqrt(ExactInner(f, p, p)); }

// Random columns; column 2 is column 1 plus 1e-12 of noise, so that their
// difference is what the double-double entries must keep.
DDColumns RandomColumns(int m, int n, std::mt19937_64& rng) {
  std::normal_distribution<double> normal(0.0, 1.0);
  DDColumns f(m, n);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) {
      f.H(i, j) = normal(rng);
      f.L(i, j) = f.H(i, j) * 0x1p-60 * normal(rng);
    }
  }
  if (n >= 2) {
    for (int i = 1; i <= m; ++i) {
      f.H(i, 2) = f.H(i, 1) + 1e-12 * normal(rng);
      f.L(i, 2) = f.L(i, 1);
    }
  }
  return f;
}

// QR keeps the inner products of the listed columns to double-double
// accuracy, leaves zeros below its rank, and does not touch the others:
// a column list in permuted order with a zero column and a dependent one
// (rank deficient), and a wide case with more columns than rows.
TEST(FactorQR, KeepsInnerProductsAndLeavesTheRestAlone) {
  std::mt19937_64 rng(14);
  struct Case {
    const char* name;
    int m;
    int n;
    std::vector<int> list;  // 1-based columns to factor
    int zero_column;        // made zero before (0: none)
    int copy_of[2];         // column copy_of[0] := column copy_of[1]
    int rank;
  };
  const std::vector<Case> cases = {
      {"tall", 9, 5, {1, 2, 3, 4, 5}, 0, {0, 0}, 5},
      {"permuted subset", 8, 6, {5, 2, 1, 4}, 0, {0, 0}, 4},
      {"zero column", 7, 4, {3, 1, 2, 4}, 3, {0, 0}, 3},
      // Rounding leaves column 4 a residual of order u |column| below row
      // 3, which takes a row of its own (checked small below).
      {"dependent column", 7, 4, {1, 2, 3, 4}, 0, {4, 3}, 4},
      {"wide", 3, 6, {1, 2, 3, 4, 5, 6}, 0, {0, 0}, 3},
  };
  for (const Case& c : cases) {
    DDColumns f = RandomColumns(c.m, c.n, rng);
    if (c.zero_column != 0) {
      for (int i = 1; i <= c.m; ++i) f.H(i, c.zero_column) = f.L(i, c.zero_column) = 0.0;
    }
    if (c.copy_of[0] != 0) {
      for (int i = 1; i <= c.m; ++i) {
        f.H(i, c.copy_of[0]) = f.H(i, c.copy_of[1]);
        f.L(i, c.copy_of[0]) = f.L(i, c.copy_of[1]);
      }
    }
    const DDColumns before = f;
    std::vector<std::vector<double>> inner(c.n + 1, std::vector<double>(c.n + 1));
    for (int p : c.list)
      for (int q : c.list) inner[p][q] = ExactInner(f, p, q);
    int rank = -1;
    FACTOR_QR(c.m, static_cast<int>(c.list.size()), c.list.data(), f.hi.data(),
              f.lo.data(), c.m, rank);
    EXPECT_EQ(rank, c.rank) << c.name;
    if (c.copy_of[0] != 0) {
      DDColumns b = before;
      EXPECT_LE(std::fabs(f.H(4, c.copy_of[0])),
                16 * c.m * kUnitDD * Length(b, c.copy_of[0]));
    }
    for (int p : c.list) {
      for (int q : c.list) {
        DDColumns b = before;
        const double scale = Length(b, p) * Length(b, q);
        EXPECT_NEAR(ExactInner(f, p, q), inner[p][q], 16 * c.m * kUnitDD * scale)
            << c.name << " (" << p << ", " << q << ")";
      }
      for (int i = rank + 1; i <= c.m; ++i) {
        EXPECT_EQ(f.H(i, p), 0.0) << c.name;
        EXPECT_EQ(f.L(i, p), 0.0) << c.name;
      }
    }
    for (int j = 1; j <= c.n; ++j) {
      if (std::find(c.list.begin(), c.list.end(), j) != c.list.end()) continue;
      DDColumns b = before;
      for (int i = 1; i <= c.m; ++i) {
        EXPECT_EQ(f.H(i, j), b.H(i, j)) << c.name;
        EXPECT_EQ(f.L(i, j), b.L(i, j)) << c.name;
      }
    }
  }
}

// A first column far from 1 beside two of order 1 (times 2^-520 its
// squares are subnormal, times 2^-600 they underflow to 0, times 2^600
// they overflow): every inner product, each column in units of its own,
// is kept as for columns of order 1, and the rank counts the column. The
// reflector made from the subnormal squares moved the other columns by
// 1e-11 of their length, and the underflowed ones left the column out.
TEST(FactorQR, AColumnFarFromOneKeepsTheInnerProducts) {
  std::mt19937_64 rng(15);
  for (long k : {-520L, -600L, 600L}) {
    DDColumns f = RandomColumns(6, 3, rng);
    for (int i = 1; i <= f.m; ++i) {
      f.H(i, 1) = std::ldexp(f.H(i, 1), static_cast<int>(k));
      f.L(i, 1) = std::ldexp(f.L(i, 1), static_cast<int>(k));
    }
    const long units[4] = {0, -k, 0, 0};
    DDColumns before = f;
    int rank = -1;
    FACTOR_QR(f.m, f.n, nullptr, f.hi.data(), f.lo.data(), f.m, rank);
    EXPECT_EQ(rank, 3) << k;
    for (int p = 1; p <= 3; ++p) {
      for (int q = p; q <= 3; ++q) {
        const double want = ExactInner(before, p, q, units[p], units[q]);
        const double scale =
            std::sqrt(ExactInner(before, p, p, units[p], units[p]) *
                      ExactInner(before, q, q, units[q], units[q]));
        EXPECT_NEAR(ExactInner(f, p, q, units[p], units[q]), want,
                    16 * f.m * kUnitDD * scale)
            << "2^" << k << " (" << p << ", " << q << ")";
      }
    }
  }
}

// A combination that cancels to 1e-12 of its terms keeps double-double
// accuracy relative to the terms (double would keep 1e-4 of the result);
// with a zero second coefficient the second column is not read.
TEST(FactorCombine, CancellingCombinationKeepsDoubleDoubleAccuracy) {
  std::mt19937_64 rng(7);
  DDColumns f = RandomColumns(6, 3, rng);
  const DoubleDouble ci = Quotient(1.0, 3.0);
  const DoubleDouble cj = {-ci.hi, -ci.lo};
  double squares = 0.0;
  FACTOR_COMBINE(6, ci, &f.H(1, 2), &f.L(1, 2), cj, &f.H(1, 1), &f.L(1, 1),
                 &f.H(1, 3), &f.L(1, 3), squares);
  mpfr_t x, y, c, z, e;
  mpfr_inits2(kBits, x, y, c, z, e, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(c, ci.hi, MPFR_RNDN);
  mpfr_add_d(c, c, ci.lo, MPFR_RNDN);
  double sum_squares = 0.0;
  for (int i = 1; i <= 6; ++i) {
    mpfr_set_d(x, f.H(i, 2), MPFR_RNDN);
    mpfr_add_d(x, x, f.L(i, 2), MPFR_RNDN);
    mpfr_set_d(y, f.H(i, 1), MPFR_RNDN);
    mpfr_add_d(y, y, f.L(i, 1), MPFR_RNDN);
    mpfr_sub(z, x, y, MPFR_RNDN);
    mpfr_mul(z, z, c, MPFR_RNDN);
    mpfr_set_d(e, f.H(i, 3), MPFR_RNDN);
    mpfr_add_d(e, e, f.L(i, 3), MPFR_RNDN);
    mpfr_sub(e, e, z, MPFR_RNDN);
    const double terms = std::fabs(ci.hi * f.H(i, 2)) + std::fabs(ci.hi * f.H(i, 1));
    EXPECT_LE(std::fabs(mpfr_get_d(e, MPFR_RNDN)), 4 * kUnitDD * terms) << i;
    const double exact = mpfr_get_d(z, MPFR_RNDN);
    EXPECT_NEAR(f.H(i, 3), exact, 2 * kEps * std::fabs(exact)) << i;
    sum_squares += exact * exact;
  }
  EXPECT_NEAR(squares, sum_squares, 8 * kEps * sum_squares);
  mpfr_clears(x, y, c, z, e, static_cast<mpfr_ptr>(nullptr));

  // cj zero: y is null and z = ci x.
  FACTOR_COMBINE(6, DoubleDouble{2.0, 0.0}, &f.H(1, 1), &f.L(1, 1),
                 DoubleDouble{0.0, 0.0}, nullptr, nullptr, &f.H(1, 3),
                 &f.L(1, 3), squares);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(f.H(i, 3), 2.0 * f.H(i, 1));
    EXPECT_EQ(f.L(i, 3), 2.0 * f.L(i, 1));
  }
}

// The rounding FACTOR_COMBINE_RESIDUAL reports is the one made: against
// the exact a x + b y - z in MPFR, never below it (up to the 2^-150 of the
// terms the caller adds) and not above it by more than a unit of itself;
// for general coefficients (and one term alone, and entries zero in one
// column or both), for cancelling ones (to 1e-12, 1e-30 and exactly of the
// terms), and zero where the combination is exact (a power
// of two times a column; columns of disjoint rows summed).
TEST(FactorCombine, ResidualIsTheRoundingMade) {
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  constexpr int kRows = 7;
  auto length = [](DDColumns& f, int c) {
    double s = 0.0;
    for (int i = 1; i <= f.m; ++i) s = std::hypot(s, f.H(i, c));
    return s;
  };
  mpfr_t x, y, t, z, e, sum;
  mpfr_inits2(kBits, x, y, t, z, e, sum, static_cast<mpfr_ptr>(nullptr));
  auto set = [](mpfr_t v, DoubleDouble d) {
    mpfr_set_d(v, d.hi, MPFR_RNDN);
    mpfr_add_d(v, v, d.lo, MPFR_RNDN);
  };
  // The Euclidean norm of a x + b y - z over the rows, exactly.
  auto actual = [&](DDColumns& f, DoubleDouble a, DoubleDouble b) {
    mpfr_set_d(sum, 0.0, MPFR_RNDN);
    for (int i = 1; i <= f.m; ++i) {
      set(x, {f.H(i, 1), f.L(i, 1)});
      set(t, a);
      mpfr_mul(x, x, t, MPFR_RNDN);
      set(y, {f.H(i, 2), f.L(i, 2)});
      set(t, b);
      mpfr_mul(y, y, t, MPFR_RNDN);
      set(z, {f.H(i, 3), f.L(i, 3)});
      mpfr_add(e, x, y, MPFR_RNDN);
      mpfr_sub(e, e, z, MPFR_RNDN);
      mpfr_mul(e, e, e, MPFR_RNDN);
      mpfr_add(sum, sum, e, MPFR_RNDN);
    }
    mpfr_sqrt(sum, sum, MPFR_RNDN);
    return mpfr_get_d(sum, MPFR_RNDN);
  };
  int cases = 0;
  int nonzero = 0;
  for (double cancel : {1.0, 1e-12, 1e-30, 0.0}) {
    for (int trial = 0; trial < 50; ++trial) {
      DDColumns f = RandomColumns(kRows, 3, rng);
      const DoubleDouble a = Quotient(unit(rng), 3.0 + unit(rng));
      DoubleDouble b = Quotient(unit(rng) * 7.0, 5.0 + unit(rng));
      if (cancel != 1.0) {
        // y close to -a x / b, so that the sum cancels.
        for (int i = 1; i <= kRows; ++i) {
          const DoubleDouble ax = Product(a, DoubleDouble{f.H(i, 1), f.L(i, 1)});
          const DoubleDouble q = Divide({-ax.hi, -ax.lo}, b);
          const DoubleDouble w = Sum(q, {cancel * unit(rng) * q.hi, 0.0});
          f.H(i, 2) = w.hi;
          f.L(i, 2) = w.lo;
        }
      }
      // Some combinations of one term; some entries zero in one column
      // (a product alone there) or in both.
      if (cancel == 1.0 && trial % 2 == 0) b = {0.0, 0.0};
      if (trial % 5 == 1) {
        f.H(1, 1) = f.L(1, 1) = 0.0;
        f.H(2, 2) = f.L(2, 2) = 0.0;
        f.H(3, 1) = f.L(3, 1) = f.H(3, 2) = f.L(3, 2) = 0.0;
      }
      double squares = 0.0;
      double residual = 0.0;
      FACTOR_COMBINE_RESIDUAL(kRows, a, &f.H(1, 1), &f.L(1, 1), b, &f.H(1, 2),
                              &f.L(1, 2), &f.H(1, 3), &f.L(1, 3), squares,
                              residual);
      const double want = actual(f, a, b);
      const double terms =
          std::fabs(a.hi) * length(f, 1) + std::fabs(b.hi) * length(f, 2);
      EXPECT_LE(want, residual + 0x1p-150 * terms) << cancel << " " << trial;
      EXPECT_LE(residual, want * (1.0 + 0x1p-40) + 0x1p-150 * terms +
                              kRows * 0x1p-1000)
          << cancel << " " << trial;
      // The worst case the running bound assumed is far above it.
      EXPECT_LE(residual, 2.0 * kUnitDD * terms);
      ++cases;
      nonzero += want > 0.0 ? 1 : 0;
    }
  }
  EXPECT_EQ(cases, 200);
  EXPECT_GT(nonzero, 150);
  // Exact combinations: 2^-3 x; x + y with x and y in disjoint rows.
  DDColumns f = RandomColumns(kRows, 3, rng);
  double squares = 0.0;
  double residual = 1.0;
  FACTOR_COMBINE_RESIDUAL(kRows, DoubleDouble{0.125, 0.0}, &f.H(1, 1),
                          &f.L(1, 1), DoubleDouble{0.0, 0.0}, nullptr, nullptr,
                          &f.H(1, 3), &f.L(1, 3), squares, residual);
  EXPECT_LE(residual, kRows * 0x1p-1000);
  for (int i = 1; i <= kRows; ++i) {
    f.H(i, i % 2 == 0 ? 1 : 2) = 0.0;
    f.L(i, i % 2 == 0 ? 1 : 2) = 0.0;
  }
  residual = 1.0;
  FACTOR_COMBINE_RESIDUAL(kRows, DoubleDouble{1.0, 0.0}, &f.H(1, 1),
                          &f.L(1, 1), DoubleDouble{-1.0, 0.0}, &f.H(1, 2),
                          &f.L(1, 2), &f.H(1, 3), &f.L(1, 3), squares,
                          residual);
  EXPECT_LE(residual, kRows * 0x1p-1000);
  EXPECT_EQ(actual(f, {1.0, 0.0}, {-1.0, 0.0}), 0.0);
  mpfr_clears(x, y, t, z, e, sum, static_cast<mpfr_ptr>(nullptr));
}

Dense GramOf(DDColumns& f, int rows) {
  Dense g(f.n, f.n);
  for (int p = 1; p <= f.n; ++p)
    for (int q = 1; q <= f.n; ++q) {
      double s = 0.0;
      for (int i = 1; i <= rows; ++i) s += f.H(i, p) * f.H(i, q);
      g(p, q) = s;
    }
  return g;
}

// X = V U^-1 from the two QR factors: the eigenvalues of X^T X are those of
// the generalized problem (V^T V) u = lambda (U^T U) u, as LAPACK's dsygv
// finds them from the dense Gram matrices; COND is ||(U S)^-1||_F, whose
// square is the trace of the inverse of the Gram matrix of the unit-length
// columns. A dependent U is refused.
TEST(FactorSolve, GivesTheGeneralizedEigenvalues) {
  std::mt19937_64 rng(21);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int m : {1, 2, 4}) {
    DDColumns v(m + 3, m), u(m + 2, m);
    for (double& x : v.hi) x = normal(rng);
    for (double& x : u.hi) x = normal(rng);
    const Dense want = GramOf(v, v.m);
    const Dense base = GramOf(u, u.m);
    const std::vector<double> lambda = GeneralizedEigenvalues(want, base);
    // Gram of the unit-length columns of U and its eigenvalues.
    Dense unit = base;
    for (int p = 1; p <= m; ++p)
      for (int q = 1; q <= m; ++q)
        unit(p, q) = base(p, q) / std::sqrt(base(p, p) * base(q, q));
    Dense identity(m, m);
    for (int p = 1; p <= m; ++p) identity(p, p) = 1.0;
    double trace = 0.0;
    for (double mu : GeneralizedEigenvalues(unit, identity)) trace += 1.0 / mu;

    int rank_v = 0, rank_u = 0;
    FACTOR_QR(v.m, m, nullptr, v.hi.data(), v.lo.data(), v.m, rank_v);
    FACTOR_QR(u.m, m, nullptr, u.hi.data(), u.lo.data(), u.m, rank_u);
    ASSERT_EQ(rank_u, m);
    std::vector<double> work(m), g(m * (m + 1) / 2);
    double cond = 0.0;
    ASSERT_EQ(FACTOR_SOLVE(m, rank_u, u.hi.data(), u.lo.data(), u.m, rank_v,
                           v.hi.data(), v.lo.data(), v.m, work.data(), cond),
              0);
    FACTOR_GRAM(m, rank_v, v.hi.data(), v.lo.data(), v.m, g.data());
    Dense x(m, m);
    for (int q = 1; q <= m; ++q)
      for (int p = 1; p <= q; ++p)
        x(p, q) = x(q, p) = g[(p - 1) + q * (q - 1) / 2];
    const std::vector<double> got = GeneralizedEigenvalues(x, identity);
    for (int k = 0; k < m; ++k) {
      EXPECT_NEAR(got[k], lambda[k], 1e3 * kEps * lambda[m - 1]) << m;
    }
    EXPECT_NEAR(cond, std::sqrt(trace), 1e-10 * std::sqrt(trace)) << m;
  }
  // Two equal data columns: the QR finds rank 1, and the solve refuses.
  DDColumns u(3, 2), v(3, 2);
  for (int i = 1; i <= 3; ++i) {
    u.H(i, 1) = u.H(i, 2) = i;
    v.H(i, 1) = 1.0;
    v.H(i, 2) = -1.0 * i;
  }
  int rank_u = 0;
  FACTOR_QR(3, 2, nullptr, u.hi.data(), u.lo.data(), 3, rank_u);
  EXPECT_EQ(rank_u, 1);
  std::vector<double> work(2);
  double cond = -1.0;
  EXPECT_EQ(FACTOR_SOLVE(2, rank_u, u.hi.data(), u.lo.data(), 3, 3,
                         v.hi.data(), v.lo.data(), 3, work.data(), cond),
            1);
  EXPECT_EQ(cond, -1.0);
}

// The eigenvector of the largest eigenvalue by inverse iteration, against
// LAPACK's dsygv (vectors, identity on the right) on random Gram matrices,
// one with a gap of only 1e-6 relative below the top; with a shift below
// the largest eigenvalue the factor of s I - G breaks down and it refuses.
TEST(FactorTopvec, GivesTheTopEigenvector) {
  std::mt19937_64 rng(14);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int m : {1, 3, 6}) {
    for (bool close : {false, true}) {
      // G = Q diag(mu) Q^T with mu = 1..m (the top one 1e-6 above the next
      // when `close`), Q from the QR of a random matrix via dsygv's vectors.
      Dense r(m, m), identity(m, m);
      for (double& x : r.data) x = normal(rng);
      for (int p = 1; p <= m; ++p) identity(p, p) = 1.0;
      Dense sym = Multiply(Transpose(r), r);
      std::vector<double> w(m), work(64 * m);
      const int itype = 1, lwork = 64 * m;
      int info = 0;
      Dense q = sym, b = identity;
      dsygv_(&itype, "V", "U", &m, q.data.data(), &m, b.data.data(), &m,
             w.data(), work.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
      Dense g(m, m);
      std::vector<double> mu(m);
      for (int k = 0; k < m; ++k) mu[k] = 1.0 + k;
      if (close && m > 1) mu[m - 1] = mu[m - 2] * (1.0 + 1e-6);
      for (int p = 1; p <= m; ++p)
        for (int s2 = 1; s2 <= m; ++s2)
          for (int k = 1; k <= m; ++k)
            g(p, s2) += q(p, k) * mu[k - 1] * q(s2, k);
      std::vector<double> packed(m * (m + 1) / 2);
      for (int c = 1; c <= m; ++c)
        for (int p = 1; p <= c; ++p) packed[(p - 1) + c * (c - 1) / 2] = g(p, c);
      Dense ga = g, gb = identity;
      dsygv_(&itype, "V", "U", &m, ga.data.data(), &m, gb.data.data(), &m,
             w.data(), work.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
      std::vector<double> a(m * m), v(m);
      ASSERT_EQ(FACTOR_TOPVEC(m, packed.data(), w[m - 1], a.data(), v.data()),
                0);
      double dot = 0.0, norm = 0.0;
      for (int p = 1; p <= m; ++p) {
        dot += v[p - 1] * ga(p, m);
        norm += v[p - 1] * v[p - 1];
      }
      EXPECT_NEAR(norm, 1.0, 8 * m * kEps) << m;
      // Three steps reduce the other directions by (1e-8 / gap)^3 at least:
      // to rounding level at gaps of order one, to 1e-6 (an angle, so 5e-13
      // in the cosine) at the gap 1e-6.
      EXPECT_NEAR(std::fabs(dot), 1.0, close ? 1e-11 : 1e3 * kEps)
          << m << " close " << close;
      if (m > 1) {
        EXPECT_EQ(FACTOR_TOPVEC(m, packed.data(), 0.5 * (w[m - 1] + w[m - 2]),
                                a.data(), v.data()),
                  1)
            << m;
      }
    }
  }
}

// Error columns: a fixture of 12 rows and 4 listed columns (plus column 5,
// not listed), rows 1..3 a rotated block. Per row, which columns use it:
// row 1 column 1 only, row 2 column 1 only, row 3 columns 2 and 3; rows 4-6
// column 4 only, row 7 nobody, row 8 columns 1 and 4, row 9 column 1 only,
// row 10 column 5 only (not listed: dropped), rows 11-12 column 2 only.
// The merge must keep, for every combination of the listed columns, the
// sum of the absolute values of its plain rows and the length of its block
// rows, both the R and the D family.
TEST(ErrorMerge, KeepsEveryCombinationsBound) {
  constexpr int kRows = 12;
  constexpr int kCols = 5;
  std::vector<double> er(kRows * kCols, 0.0);
  std::vector<double> ed(kRows * kCols, 0.0);
  auto at = [](int r, int c) { return (c - 1) * kRows + (r - 1); };
  const std::vector<std::pair<int, std::vector<int>>> users = {
      {1, {1}}, {2, {1}}, {3, {2, 3}}, {4, {4}},    {5, {4}}, {6, {4}},
      {8, {1, 4}}, {9, {1}}, {10, {5}}, {11, {2}}, {12, {2}}};
  std::mt19937_64 rng(17);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (const auto& [row, cols] : users) {
    for (int c : cols) {
      er[at(row, c)] = normal(rng);
      ed[at(row, c)] = normal(rng);
    }
  }
  const int list[] = {1, 2, 3, 4};
  auto bound = [&](const std::vector<double>& e, const double* w, int block,
                   int used) {
    double plain = 0.0;
    double squares = 0.0;
    for (int r = 1; r <= used; ++r) {
      double t = 0.0;
      for (int p = 0; p < 4; ++p) t += w[p] * e[at(r, list[p])];
      if (r <= block) {
        squares += t * t;
      } else {
        plain += std::fabs(t);
      }
    }
    return std::make_pair(plain, std::sqrt(squares));
  };
  std::vector<std::vector<double>> combinations;
  for (int k = 0; k < 8; ++k) {
    combinations.push_back({normal(rng), normal(rng), normal(rng), normal(rng)});
  }
  combinations.push_back({1, 0, 0, 0});
  combinations.push_back({0, 1, -1, 0});
  std::vector<std::pair<double, double>> before_r, before_d;
  for (const auto& w : combinations) {
    before_r.push_back(bound(er, w.data(), 3, kRows));
    before_d.push_back(bound(ed, w.data(), 3, kRows));
  }
  std::vector<int> iwork(kRows);
  int block = 3;
  int used = 0;
  ERROR_MERGE(kRows, 4, list, er.data(), ed.data(), kRows, iwork.data(), block,
              used);
  // Block: rows 1-2 merge into one, row 3 stays; plain: rows 4-6 into one,
  // rows 8 (shared) and 9 (column 1's only plain row of its own) stay,
  // rows 11-12 into one; rows 7 and 10 are dropped.
  EXPECT_EQ(block, 2);
  EXPECT_EQ(used, 2 + 4);
  for (std::size_t k = 0; k < combinations.size(); ++k) {
    const auto after_r = bound(er, combinations[k].data(), block, used);
    const auto after_d = bound(ed, combinations[k].data(), block, used);
    for (const auto& [b, a] : {std::make_pair(before_r[k], after_r),
                               std::make_pair(before_d[k], after_d)}) {
      EXPECT_GE(a.first, b.first * (1 - 8 * kEps)) << k;
      EXPECT_LE(a.first, b.first * (1 + 0x1p-28)) << k;
      EXPECT_GE(a.second, b.second * (1 - 8 * kEps)) << k;
      EXPECT_LE(a.second, b.second * (1 + 0x1p-28)) << k;
    }
  }
  for (int p = 0; p < 4; ++p) {
    for (int r = used + 1; r <= kRows; ++r) {
      EXPECT_EQ(er[at(r, list[p])], 0.0);
      EXPECT_EQ(ed[at(r, list[p])], 0.0);
    }
  }
}

// The rotation of error columns keeps every inner product (against sums in
// 400-bit MPFR of the columns before, entries of very different sizes) and
// leaves rows below its rank zero; with the D family the rank counts both
// families' columns.
TEST(ErrorQR, KeepsInnerProducts) {
  constexpr int kRows = 15;
  constexpr int kCols = 4;
  std::mt19937_64 rng(5);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (bool with_d : {false, true}) {
    std::vector<double> er(kRows * kCols), ed(kRows * kCols);
    for (double& x : er) x = normal(rng) * std::ldexp(1.0, int(normal(rng) * 8));
    for (double& x : ed) x = normal(rng);
    const std::vector<double> r0 = er, d0 = ed;
    const int list[] = {1, 2, 3, 4};
    std::vector<double> work(
        static_cast<std::size_t>(ErrorQRWork(with_d ? 2 * kCols : kCols)));
    int rank = 0;
    ERROR_QR(kRows, kCols, list, er.data(), with_d ? ed.data() : nullptr,
             kRows, work.data(), rank);
    EXPECT_EQ(rank, with_d ? 2 * kCols : kCols);
    const int total = with_d ? 2 * kCols : kCols;
    auto col = [&](const std::vector<double>& r, const std::vector<double>& d,
                   int p) {
      return p < kCols ? r.data() + p * kRows : d.data() + (p - kCols) * kRows;
    };
    for (int p = 0; p < total; ++p) {
      for (int q = p; q < total; ++q) {
        mpfr_t exact, t;
        mpfr_init2(exact, kBits);
        mpfr_init2(t, kBits);
        mpfr_set_d(exact, 0.0, MPFR_RNDN);
        double scale_p = 0.0, scale_q = 0.0, got = 0.0;
        for (int r = 0; r < kRows; ++r) {
          mpfr_set_d(t, col(r0, d0, p)[r], MPFR_RNDN);
          mpfr_mul_d(t, t, col(r0, d0, q)[r], MPFR_RNDN);
          mpfr_add(exact, exact, t, MPFR_RNDN);
          scale_p = std::hypot(scale_p, col(r0, d0, p)[r]);
          scale_q = std::hypot(scale_q, col(r0, d0, q)[r]);
          got += col(er, ed, p)[r] * col(er, ed, q)[r];
        }
        const double want = mpfr_get_d(exact, MPFR_RNDN);
        EXPECT_NEAR(got, want, 200 * kEps * scale_p * scale_q) << p << " " << q;
        mpfr_clear(exact);
        mpfr_clear(t);
      }
      for (int r = rank; r < kRows; ++r) EXPECT_EQ(col(er, ed, p)[r], 0.0);
    }
  }
}

}  // namespace
}  // namespace dravik
