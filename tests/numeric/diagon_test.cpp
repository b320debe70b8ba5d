// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Singular values by DIAGON against LAPACK's dgesvd, and the column
// transformations it carries over to its companion matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/round1.h"
#include "lapack_reference.h"
#include "random_matrix.h"

namespace dravik {
namespace {

using testing::Dense;
using testing::MatrixKind;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rows of padding below each matrix: the leading dimension exceeds the order,
// and the padding holds NaN so that a stray read shows in the results.
constexpr int kPadding = 3;

// Stores a in an array with leading dimension a.rows + kPadding.
std::vector<double> Padded(const Dense& a) {
  const int ld = a.rows + kPadding;
  std::vector<double> p(std::size_t(ld) * a.cols, kNaN);
  for (int j = 1; j <= a.cols; ++j)
    for (int i = 1; i <= a.rows; ++i) p[(j - 1) * ld + (i - 1)] = a(i, j);
  return p;
}

Dense Unpadded(const std::vector<double>& p, int n) {
  const int ld = n + kPadding;
  Dense a(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) a(i, j) = p[(j - 1) * ld + (i - 1)];
  return a;
}

std::vector<double> Diagonal(const Dense& a) {
  std::vector<double> d;
  for (int i = 1; i <= a.rows; ++i) d.push_back(a(i, i));
  return d;
}

double MaxAbsDifference(const Dense& a, const Dense& b) {
  double m = 0.0;
  for (std::size_t k = 0; k < a.data.size(); ++k)
    m = std::max(m, std::fabs(a.data[k] - b.data[k]));
  return m;
}

struct DiagonCase {
  MatrixKind kind;
  int n;
};

class DiagonAgainstLapack : public ::testing::TestWithParam<DiagonCase> {};

// |sigma - sigma_ref| / (n ||B||_2 eps) stays below 30 for every singular
// value; the returned values are non-negative.
TEST_P(DiagonAgainstLapack, SingularValuesMatchDgesvd) {
  const auto [kind, n] = GetParam();
  std::mt19937_64 rng(1000 + 17 * n + static_cast<int>(kind));
  const Dense b = testing::MakeMatrix(kind, n, rng);
  const std::vector<double> reference = testing::SingularValues(b);
  const double norm =
      std::max(reference.back(), std::numeric_limits<double>::min());

  std::vector<double> work = Padded(b);
  std::vector<double> unused(1, kNaN);
  const int ld = n + kPadding;
  int ierr = -1;
  DIAGON(work.data(), unused.data(), n, false, ierr, ld);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(std::isnan(unused[0]));

  std::vector<double> sigma = Diagonal(Unpadded(work, n));
  for (double s : sigma) EXPECT_GE(s, 0.0);
  std::sort(sigma.begin(), sigma.end());
  double worst = 0.0;
  for (int k = 0; k < n; ++k)
    worst =
        std::max(worst, std::fabs(sigma[k] - reference[k]) / (n * norm * kEps));
  EXPECT_LT(worst, 30.0) << testing::KindName(kind) << " n=" << n;
}

std::vector<DiagonCase> AllDiagonCases() {
  std::vector<DiagonCase> cases;
  for (MatrixKind kind :
       {MatrixKind::kRandom, MatrixKind::kGraded, MatrixKind::kRankDeficient,
        MatrixKind::kDiagonal, MatrixKind::kZeroColumn})
    for (int n : {1, 2, 3, 4, 7, 12, 25, 50}) cases.push_back({kind, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Diagon, DiagonAgainstLapack,
                         ::testing::ValuesIn(AllDiagonCases()));

class DiagonTransformation : public ::testing::TestWithParam<DiagonCase> {};

// With the flag set, A receives A V. Starting from A = I gives V itself:
// it is orthogonal, B V has orthogonal columns whose norms are the singular
// values in the positions DIAGON left them, and a second run on another A
// gives A V with the same V, which keeps A A^T.
TEST_P(DiagonTransformation, CompanionReceivesColumnTransformations) {
  const auto [kind, n] = GetParam();
  std::mt19937_64 rng(2000 + 31 * n + static_cast<int>(kind));
  const Dense b = testing::MakeMatrix(kind, n, rng);
  const int ld = n + kPadding;
  const double norm = testing::LargestSingularValue(b);

  Dense identity(n, n);
  for (int i = 1; i <= n; ++i) identity(i, i) = 1.0;
  std::vector<double> bw = Padded(b), vw = Padded(identity);
  int ierr = -1;
  DIAGON(bw.data(), vw.data(), n, true, ierr, ld);
  ASSERT_EQ(ierr, 0);
  const Dense v = Unpadded(vw, n);
  const std::vector<double> sigma = Diagonal(Unpadded(bw, n));

  EXPECT_LT(
      MaxAbsDifference(testing::Multiply(testing::Transpose(v), v), identity),
      10 * n * kEps);

  const Dense bv = testing::Multiply(b, v);
  Dense expected_gram(n, n);
  for (int i = 1; i <= n; ++i)
    expected_gram(i, i) = sigma[i - 1] * sigma[i - 1];
  EXPECT_LT(MaxAbsDifference(testing::Multiply(testing::Transpose(bv), bv),
                             expected_gram),
            30 * n * kEps * norm * norm);

  const Dense a = testing::RandomDense(n, n, rng);
  std::vector<double> bw2 = Padded(b), aw = Padded(a);
  DIAGON(bw2.data(), aw.data(), n, true, ierr, ld);
  ASSERT_EQ(ierr, 0);
  const Dense av = Unpadded(aw, n);
  const double anorm = testing::LargestSingularValue(a);
  EXPECT_LT(MaxAbsDifference(av, testing::Multiply(a, v)),
            10 * n * kEps * anorm);
  EXPECT_LT(MaxAbsDifference(testing::Multiply(av, testing::Transpose(av)),
                             testing::Multiply(a, testing::Transpose(a))),
            10 * n * kEps * anorm * anorm);
}

std::vector<DiagonCase> TransformationCases() {
  std::vector<DiagonCase> cases;
  for (MatrixKind kind : {MatrixKind::kRandom, MatrixKind::kGraded,
                          MatrixKind::kRankDeficient, MatrixKind::kZeroColumn})
    for (int n : {2, 3, 6, 20}) cases.push_back({kind, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Diagon, DiagonTransformation,
                         ::testing::ValuesIn(TransformationCases()));

TEST(DiagonEdge, OrderOneTakesAbsoluteValueAndFlipsCompanion) {
  double b = -3.0, a = 2.5;
  int ierr = -1;
  DIAGON(&b, &a, 1, true, ierr, 1);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(b, 3.0);
  EXPECT_EQ(a, -2.5);

  b = -3.0;
  a = 2.5;
  DIAGON(&b, &a, 1, false, ierr, 1);
  EXPECT_EQ(b, 3.0);
  EXPECT_EQ(a, 2.5);
}

// A diagonal matrix needs no sweep: its values stay in place, made positive.
TEST(DiagonEdge, DiagonalKeepsPositionsExactly) {
  const std::vector<double> diagonal = {-2.0, 5.0, 0.0, -0.5, 7.25};
  const int n = 5;
  Dense b(n, n);
  for (int i = 1; i <= n; ++i) b(i, i) = diagonal[i - 1];
  std::vector<double> work = b.data;
  int ierr = -1;
  DIAGON(work.data(), work.data(), n, false, ierr, n);
  ASSERT_EQ(ierr, 0);
  for (int i = 1; i <= n; ++i)
    EXPECT_EQ(work[(i - 1) * n + (i - 1)], std::fabs(diagonal[i - 1])) << i;
}

TEST(DiagonEdge, ZeroMatrixGivesZeros) {
  const int n = 4;
  std::vector<double> work(n * n, 0.0);
  int ierr = -1;
  DIAGON(work.data(), work.data(), n, false, ierr, n);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < n; ++i) EXPECT_EQ(work[i * n + i], 0.0);
}

// A NaN never passes the negligibility tests, so only the sweep limit ends
// the iteration.
TEST(DiagonEdge, SweepLimitEndsIterationOnNaN) {
  const int n = 3;
  std::mt19937_64 rng(7);
  Dense b = testing::RandomDense(n, n, rng);
  b(2, 2) = kNaN;
  int ierr = 0;
  DIAGON(b.data.data(), b.data.data(), n, false, ierr, n);
  EXPECT_EQ(ierr, 1);
}

// An entry that is not finite (a value that overflowed upstream) fails at
// once, B and A untouched: an infinite entry passes every negligibility test
// and the deflations that follow never end. Order 1 has no iteration and
// keeps its value's magnitude (callers test the result).
TEST(DiagonEdge, NonFiniteEntriesFail) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    int n;
    std::vector<double> b;  // column-major
  };
  const Row rows[] = {
      {"infinite diagonal", 2, {inf, 1.0, 1.0, 1.0}},
      {"infinite off-diagonal", 3, {1.0, 2.0, 0.0, inf, 1.0, 3.0, 0.5, 0.0, 1.0}},
      {"minus infinity", 2, {1.0, -inf, 1.0, 1.0}},
      {"NaN", 2, {1.0, 2.0, nan, 1.0}},
  };
  for (const Row& r : rows) {
    std::vector<double> b = r.b;
    std::vector<double> a(b.size(), 1.0);
    int ierr = -1;
    DIAGON(b.data(), a.data(), r.n, true, ierr, r.n);
    EXPECT_EQ(ierr, 1) << r.name;
    for (size_t k = 0; k < b.size(); ++k) {
      EXPECT_TRUE(b[k] == r.b[k] || (std::isnan(b[k]) && std::isnan(r.b[k])))
          << r.name;
      EXPECT_EQ(a[k], 1.0) << r.name;
    }
  }
  double b = -inf, a = 1.0;
  int ierr = -1;
  DIAGON(&b, &a, 1, true, ierr, 1);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(b, inf);
}

// Finite entries near the overflow threshold (found by the evaluation
// fuzzer in a condition number): the sweeps' squares overflow and the
// rotations turn the bidiagonal form into NaN; the step must end with
// failure 1 instead of repeating its deflations without end.
TEST(DiagonEdge, EntriesNearOverflowFailInsteadOfLooping) {
  // Column-major; the largest entry is about 1.3e305.
  std::vector<double> b = {-0.0, 0.0,  0.0, 1.0, -0.0, 0.0,
                           0x1.aaaaaaaaaaaabp+8, -0x1.09762ecaafc57p+1014,
                           -0.0};
  int ierr = -1;
  DIAGON(b.data(), b.data(), 3, false, ierr, 3);
  EXPECT_EQ(ierr, 1);
}

}  // namespace
}  // namespace dravik
