// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// FOLD_FACTOR (blocked) and FOLD_FACTOR_UNBLOCKED against LAPACK's QR
// factorization of the stacked rows and, on an ill-conditioned block of
// rows, against a 400-bit solve with their Gram matrix; FOLD_ABS_SUMS
// against sums in MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numeric/fold_factor.h"

extern "C" {
void dgeqrf_(const int* m, const int* n, double* a, const int* lda,
             double* tau, double* work, const int* lwork, int* info);
}

namespace dravik {
namespace {

constexpr double kU = std::numeric_limits<double>::epsilon() / 2;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Below the diagonal of R and beyond its rows: must stay as they are.
constexpr double kSentinel = 7.25;

using Fold = void (*)(double*, const int&, const int&, const double*,
                      const int&, const int&, double*);

struct Routine {
  const char* name;
  Fold fold;
};
const Routine kRoutines[] = {{"blocked", FOLD_FACTOR},
                             {"unblocked", FOLD_FACTOR_UNBLOCKED}};

// R (m x m, leading dimension ldr, sentinels outside the upper triangle)
// folded with the rows, block by block; rows(q, k) is entry k of row q.
struct Folded {
  int m, ldr;
  std::vector<double> r;
};

Folded FoldRows(Fold fold, int m, int ldr, int ldw,
                const std::vector<double>& r0,  // m x m, column-major
                const std::vector<std::vector<double>>& rows,
                const std::vector<int>& counts) {
  Folded f{m, ldr, std::vector<double>(static_cast<std::size_t>(ldr) * m,
                                       kSentinel)};
  for (int j = 0; j < m; ++j)
    for (int i = 0; i <= j; ++i) f.r[i + j * ldr] = r0[i + j * m];
  std::size_t next = 0;
  for (int count : counts) {
    std::vector<double> w(static_cast<std::size_t>(ldw) * std::max(count, 1),
                          kSentinel);
    for (int p = 0; p < count; ++p)
      for (int k = 0; k < m; ++k) w[k + p * ldw] = rows[next + p][k];
    next += static_cast<std::size_t>(count);
    std::vector<double> work(
        static_cast<std::size_t>(FoldFactorWork(m, count)) + 1, kNaN);
    fold(f.r.data(), ldr, m, w.data(), ldw, count, work.data());
    for (int p = 0; p < count; ++p)
      for (int k = m; k < ldw; ++k) EXPECT_EQ(w[k + p * ldw], kSentinel);
  }
  return f;
}

// The upper triangular factor of the stacked rows [R0; rows] by LAPACK.
std::vector<double> LapackFactor(int m, const std::vector<double>& r0,
                                 const std::vector<std::vector<double>>& rows) {
  const int n = m + static_cast<int>(rows.size());
  std::vector<double> a(static_cast<std::size_t>(n) * m, 0.0);
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i <= j; ++i) a[i + j * n] = r0[i + j * m];
    for (std::size_t q = 0; q < rows.size(); ++q) a[m + q + j * n] = rows[q][j];
  }
  std::vector<double> tau(static_cast<std::size_t>(m));
  int lwork = -1, info = 0;
  double query = 0.0;
  dgeqrf_(&n, &m, a.data(), &n, tau.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<std::size_t>(std::max(lwork, 1)));
  dgeqrf_(&n, &m, a.data(), &n, tau.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  std::vector<double> r(static_cast<std::size_t>(m) * m, 0.0);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i <= j; ++i) r[i + j * m] = a[i + j * n];
  return r;
}

// (R'R)(i, j) of an upper triangular R with leading dimension ld.
double Gram(const std::vector<double>& r, int ld, int i, int j) {
  double s = 0.0;
  for (int k = 0; k <= std::min(i, j); ++k) s += r[k + i * ld] * r[k + j * ld];
  return s;
}

struct FoldCase {
  std::string name;
  int m;
  std::vector<int> counts;  // rows of each fold, in turn
  int ldr_extra, ldw_extra;
  bool start;       // start from a nonzero R (else zero)
  int zero_every;   // every zero_every-th row is zero (0: none)
  int zero_column;  // a column that is zero in every row and in R (-1: none)
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

std::vector<FoldCase> FoldCases() {
  return {
      {"one_column", 1, {1, 5, 64}, 0, 0, false, 0, -1},
      {"three_one_row", 3, {1}, 2, 1, true, 0, -1},
      {"eight_a_panel", 8, {64, 64}, 0, 0, false, 0, -1},
      {"nine_past_a_panel", 9, {13, 64, 3}, 1, 3, true, 4, -1},
      {"ten_outputs", 10, {64, 64, 64, 17}, 0, 0, false, 3, -1},
      {"seventeen_zero_column", 17, {64, 30}, 0, 2, true, 0, 11},
      {"forty", 40, {64, 64, 64, 64, 5}, 3, 0, false, 7, -1},
      {"forty_one_more_rows", 41, {64, 64}, 0, 0, true, 0, 40},
      {"fewer_rows_than_columns", 30, {6, 2, 1}, 0, 0, false, 0, -1},
      {"all_rows_zero", 12, {64}, 0, 0, true, 1, -1},
      {"hundred", 100, {64, 64, 64}, 0, 5, false, 9, 63},
  };
}

class FoldAgainstLapack : public ::testing::TestWithParam<FoldCase> {};

// After the folds, R'R is the Gram matrix of the stacked rows [R0; W']: the
// difference to LAPACK's factor's Gram matrix stays within a multiple of
// m u times the norms of the two columns (the backward error of a
// Householder QR factorization). Nothing outside R's upper triangle and
// outside the rows is written; a zero column stays zero.
TEST_P(FoldAgainstLapack, GramMatrixOfTheStackedRows) {
  const FoldCase& c = GetParam();
  std::mt19937_64 rng(1000 + c.m);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> r0(static_cast<std::size_t>(c.m) * c.m, 0.0);
  if (c.start)
    for (int j = 0; j < c.m; ++j)
      for (int i = 0; i <= j; ++i)
        if (i != c.zero_column && j != c.zero_column)
          r0[i + j * c.m] = i == j ? 3.0 + u(rng) : u(rng);
  int total = 0;
  for (int n : c.counts) total += n;
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(total),
                                        std::vector<double>(c.m, 0.0));
  for (int q = 0; q < total; ++q) {
    if (c.zero_every > 0 && q % c.zero_every == 0) continue;
    // Rows of widely different sizes, as rounding-error rows are.
    const double size = std::ldexp(1.0, static_cast<int>(rng() % 21) - 10);
    for (int k = 0; k < c.m; ++k)
      if (k != c.zero_column) rows[q][k] = size * u(rng);
  }
  const std::vector<double> ref = LapackFactor(c.m, r0, rows);
  // Norms of the columns of the stacked rows.
  std::vector<double> norm(static_cast<std::size_t>(c.m), 0.0);
  for (int k = 0; k < c.m; ++k) {
    double s = 0.0;
    for (int i = 0; i <= k; ++i) s += r0[i + k * c.m] * r0[i + k * c.m];
    for (const auto& row : rows) s += row[k] * row[k];
    norm[k] = std::sqrt(s);
  }
  const double tol = 8.0 * (c.m + static_cast<double>(c.counts.size())) * kU;
  for (const Routine& routine : kRoutines) {
    SCOPED_TRACE(routine.name);
    const int ldr = c.m + c.ldr_extra;
    const Folded f =
        FoldRows(routine.fold, c.m, ldr, c.m + c.ldw_extra, r0, rows, c.counts);
    for (int j = 0; j < c.m; ++j) {
      for (int i = 0; i < ldr; ++i) {
        if (i > j) {
          EXPECT_EQ(f.r[i + j * ldr], kSentinel) << i << "," << j;
        }
      }
      for (int i = 0; i <= j; ++i) {
        const double got = Gram(f.r, ldr, i, j);
        const double want = Gram(ref, c.m, i, j);
        EXPECT_LE(std::fabs(got - want), tol * norm[i] * norm[j])
            << "(" << i << ", " << j << ") " << got << " vs " << want;
      }
    }
    if (c.zero_column >= 0) {
      const int k = c.zero_column;
      for (int j = k; j < c.m; ++j) EXPECT_EQ(f.r[k + j * ldr], 0.0) << j;
      for (int i = 0; i <= k; ++i) EXPECT_EQ(f.r[i + k * ldr], 0.0) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldAgainstLapack, ::testing::ValuesIn(FoldCases()),
    [](const ::testing::TestParamInfo<FoldCase>& param) {
      return param.param.name;
    });

// `count` rows of m entries drawn uniformly from [-1, 1) with the seed.
std::vector<std::vector<double>> UniformRows(int count, int m, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(count),
                                        std::vector<double>(m));
  for (auto& row : rows)
    for (double& x : row) x = u(rng);
  return rows;
}

// The factor of rows scaled by 2^e is 2^e times the factor of the rows
// (within the same multiple of m u) where the squares of the entries would
// overflow or underflow: the reflectors' norms are then formed scaled.
TEST(FoldFactor, RowsOfExtremeSizeAreScaled) {
  const int m = 13;
  const std::vector<int> counts = {64, 64, 20};
  const std::vector<std::vector<double>> rows = UniformRows(148, m, 77);
  const std::vector<double> r0(static_cast<std::size_t>(m) * m, 0.0);
  const std::vector<double> ref = LapackFactor(m, r0, rows);
  for (int e : {700, 560, -560, -700}) {
    std::vector<std::vector<double>> scaled = rows;
    for (auto& row : scaled)
      for (double& x : row) x = std::ldexp(x, e);
    for (const Routine& routine : kRoutines) {
      SCOPED_TRACE(std::string(routine.name) + " 2^" + std::to_string(e));
      const Folded f = FoldRows(routine.fold, m, m, m, r0, scaled, counts);
      for (int j = 0; j < m; ++j) {
        double norm = 0.0;
        for (const auto& row : rows) norm += row[j] * row[j];
        norm = std::sqrt(norm);
        for (int i = 0; i <= j; ++i) {
          // Rows of R may differ in sign: compare with the diagonal's sign.
          const double got = std::ldexp(f.r[i + j * m], -e) *
                             std::copysign(1.0, f.r[i + i * m]);
          const double want = ref[i + j * m] * std::copysign(1.0, ref[i + i * m]);
          EXPECT_LE(std::fabs(got - want), 64.0 * m * kU * norm)
              << "(" << i << ", " << j << ")";
        }
      }
    }
  }
}

// An infinite or NaN entry makes its column of R not finite; the columns
// before it stay those of the finite rows.
TEST(FoldFactor, NonFiniteEntryReachesItsDiagonal) {
  const int m = 11;
  for (double bad : {kInf, -kInf, kNaN}) {
    for (int column : {0, 5, 9, 10}) {
      std::vector<std::vector<double>> rows = UniformRows(40, m, 5);
      const std::vector<double> r0(static_cast<std::size_t>(m) * m, 0.0);
      const Folded clean = FoldRows(FOLD_FACTOR, m, m, m, r0, rows, {40});
      rows[17][column] = bad;
      for (const Routine& routine : kRoutines) {
        SCOPED_TRACE(std::string(routine.name) + " column " +
                     std::to_string(column) + " " + std::to_string(bad));
        const Folded f = FoldRows(routine.fold, m, m, m, r0, rows, {40});
        bool finite = true;
        for (int i = 0; i <= column; ++i)
          finite = finite && std::isfinite(f.r[i + column * m]);
        EXPECT_FALSE(finite);
        if (routine.fold == FOLD_FACTOR) {
          EXPECT_FALSE(std::isfinite(f.r[column + column * m]));
        }
        for (int j = 0; j < column; ++j)
          for (int i = 0; i <= j; ++i)
            EXPECT_NEAR(f.r[i + j * m], clean.r[i + j * m], 64.0 * m * kU * 8.0);
      }
    }
  }
}

// b' (W'W)^-1 b in 400 bits: the Gram matrix of the rows formed exactly
// (products of doubles need 106 bits, sums of a few hundred of them a few
// more), then a Cholesky solve.
double InverseGramForm(const std::vector<std::vector<double>>& rows,
                       const std::vector<double>& b) {
  const int m = static_cast<int>(b.size());
  const mpfr_prec_t bits = 400;
  std::vector<__mpfr_struct> g(static_cast<std::size_t>(m) * m);
  std::vector<__mpfr_struct> yv(static_cast<std::size_t>(m));
  mpfr_t t;
  mpfr_init2(t, bits);
  for (auto& x : g) mpfr_init2(&x, bits);
  for (auto& x : yv) mpfr_init2(&x, bits);
  auto G = [&](int i, int j) -> mpfr_ptr {
    return &g[i + static_cast<std::size_t>(j) * m];
  };
  auto y = [&](int i) -> mpfr_ptr { return &yv[static_cast<std::size_t>(i)]; };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i <= j; ++i) {
      mpfr_set_d(G(i, j), 0.0, MPFR_RNDN);
      for (const auto& row : rows) {
        mpfr_set_d(t, row[i], MPFR_RNDN);
        mpfr_mul_d(t, t, row[j], MPFR_RNDN);
        mpfr_add(G(i, j), G(i, j), t, MPFR_RNDN);
      }
    }
  }
  // Cholesky: G = L L' with L(j, i) kept in G(i, j) (upper part as L').
  for (int j = 0; j < m; ++j) {
    for (int k = 0; k < j; ++k) {
      mpfr_mul(t, G(k, j), G(k, j), MPFR_RNDN);
      mpfr_sub(G(j, j), G(j, j), t, MPFR_RNDN);
    }
    mpfr_sqrt(G(j, j), G(j, j), MPFR_RNDN);
    for (int i = j + 1; i < m; ++i) {
      for (int k = 0; k < j; ++k) {
        mpfr_mul(t, G(k, j), G(k, i), MPFR_RNDN);
        mpfr_sub(G(j, i), G(j, i), t, MPFR_RNDN);
      }
      mpfr_div(G(j, i), G(j, i), G(j, j), MPFR_RNDN);
    }
  }
  // L y = b, then b' G^-1 b = y'y.
  mpfr_t sum;
  mpfr_init2(sum, bits);
  mpfr_set_d(sum, 0.0, MPFR_RNDN);
  for (int i = 0; i < m; ++i) {
    mpfr_set_d(y(i), b[i], MPFR_RNDN);
    for (int k = 0; k < i; ++k) {
      mpfr_mul(t, G(k, i), y(k), MPFR_RNDN);
      mpfr_sub(y(i), y(i), t, MPFR_RNDN);
    }
    mpfr_div(y(i), y(i), G(i, i), MPFR_RNDN);
    mpfr_mul(t, y(i), y(i), MPFR_RNDN);
    mpfr_add(sum, sum, t, MPFR_RNDN);
  }
  const double result = mpfr_get_d(sum, MPFR_RNDN);
  mpfr_clears(t, sum, static_cast<mpfr_ptr>(nullptr));
  for (auto& x : g) mpfr_clear(&x);
  for (auto& x : yv) mpfr_clear(&x);
  return result;
}

// b' (R'R)^-1 b = |R^-T b|^2 for an upper triangular R (leading dimension
// ld), in double.
double InverseFormOfFactor(const std::vector<double>& r, int ld,
                           const std::vector<double>& b) {
  const int m = static_cast<int>(b.size());
  std::vector<double> z(b);
  double s = 0.0;
  for (int i = 0; i < m; ++i) {
    for (int k = 0; k < i; ++k) z[i] -= r[k + i * ld] * z[k];
    z[i] /= r[i + i * ld];
    s += z[i] * z[i];
  }
  return s;
}

// An ill-conditioned block of rows (one column within 2^-24 of another,
// condition about 10^8): the factor keeps b' (W'W)^-1 b to a multiple of
// m u times the condition, while the Gram matrix formed in double and
// factored loses it entirely (its errors are of the order n u times the
// condition squared). The reference is a 400-bit solve.
TEST(FoldFactor, IllConditionedRowsKeepTheirGramMatrix) {
  for (int m : {12, 40}) {
    const int n = 300;
    const double delta = std::ldexp(1.0, -24);
    std::mt19937_64 rng(31 + m);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<std::vector<double>> rows(n, std::vector<double>(m));
    for (auto& row : rows) {
      for (double& x : row) x = u(rng);
      row[m - 1] = row[2] + delta * row[m - 1];
    }
    std::vector<double> b(static_cast<std::size_t>(m));
    for (double& x : b) x = u(rng);
    const double exact = InverseGramForm(rows, b);
    ASSERT_TRUE(std::isfinite(exact) && exact > 0.0);
    const double tol = 8.0 * m * kU / delta;
    std::vector<int> counts;
    for (int left = n; left > 0; left -= 64) counts.push_back(std::min(left, 64));
    const std::vector<double> r0(static_cast<std::size_t>(m) * m, 0.0);
    for (const Routine& routine : kRoutines) {
      SCOPED_TRACE(std::string(routine.name) + " m = " + std::to_string(m));
      const Folded f = FoldRows(routine.fold, m, m, m, r0, rows, counts);
      const double got = InverseFormOfFactor(f.r, m, b);
      EXPECT_LE(std::fabs(got - exact), tol * exact) << got << " vs " << exact;
    }
    // The same through the Gram matrix in double: far outside the bound,
    // so the fixture is ill-conditioned enough to tell the two apart.
    std::vector<double> g(static_cast<std::size_t>(m) * m, 0.0);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i <= j; ++i)
        for (const auto& row : rows) g[i + j * m] += row[i] * row[j];
    bool factored = true;
    for (int j = 0; j < m && factored; ++j) {
      for (int k = 0; k < j; ++k) g[j + j * m] -= g[k + j * m] * g[k + j * m];
      if (!(g[j + j * m] > 0.0)) {
        factored = false;
        break;
      }
      g[j + j * m] = std::sqrt(g[j + j * m]);
      for (int i = j + 1; i < m; ++i) {
        for (int k = 0; k < j; ++k) g[j + i * m] -= g[k + j * m] * g[k + i * m];
        g[j + i * m] /= g[j + j * m];
      }
    }
    if (factored) {
      const double gram = InverseFormOfFactor(g, m, b);
      EXPECT_GT(std::fabs(gram - exact), 100.0 * tol * exact) << gram;
    }
  }
}

// Compensated sums of absolute values: within 2u of the exact sum (MPFR),
// across rows of widely different sizes; the sums of two calls add up. The
// widths take every path (eight, four and single entries at a time).
TEST(FoldAbsSums, CompensatedSumsOfAbsoluteValues) {
  for (int m : {3, 6, 13, 21}) {
    SCOPED_TRACE(m);
    const int ldw = m + 3;
    std::mt19937_64 rng(8 + m);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> w(static_cast<std::size_t>(ldw) * 1000, kSentinel);
    for (int p = 0; p < 1000; ++p)
      for (int k = 0; k < m; ++k)
        w[k + p * ldw] = std::ldexp(u(rng), static_cast<int>(rng() % 80) - 40);
    std::vector<double> sums(m, 0.0), comp(m, 0.0);
    FOLD_ABS_SUMS(sums.data(), comp.data(), m, w.data(), ldw, 700);
    FOLD_ABS_SUMS(sums.data(), comp.data(), m, w.data() + 700 * ldw, ldw, 300);
    mpfr_t s, t;
    mpfr_inits2(200, s, t, static_cast<mpfr_ptr>(nullptr));
    for (int k = 0; k < m; ++k) {
      mpfr_set_d(s, 0.0, MPFR_RNDN);
      for (int p = 0; p < 1000; ++p) {
        mpfr_set_d(t, std::fabs(w[k + p * ldw]), MPFR_RNDN);
        mpfr_add(s, s, t, MPFR_RNDN);
      }
      const double exact = mpfr_get_d(s, MPFR_RNDN);
      EXPECT_LE(std::fabs((sums[k] + comp[k]) - exact), 2.0 * kU * exact) << k;
    }
    mpfr_clears(s, t, static_cast<mpfr_ptr>(nullptr));
  }
}

}  // namespace
}  // namespace dravik
