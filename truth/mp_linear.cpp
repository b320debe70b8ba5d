// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mp_linear.h"

#include <algorithm>
#include <limits>

namespace dravik::truth {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMostSweeps = 64;

// Whether the off-diagonal part of a is below 2^-bits of its diagonal
// (w: four temporaries).
bool OffDiagonalNegligible(Square& a, long bits, MpArray& w) {
  const std::size_t m = a.Order();
  mpfr_ptr off = w[0], all = w[1], g = w[2];
  mpfr_set_zero(off, 1);
  mpfr_set_zero(all, 1);
  for (std::size_t i = 0; i < m; ++i) {
    mpfr_fma(all, a(i, i), a(i, i), all, MPFR_RNDN);
    for (std::size_t j = i + 1; j < m; ++j) {
      mpfr_fma(off, a(i, j), a(i, j), off, MPFR_RNDN);
    }
  }
  mpfr_mul_2si(g, off, bits, MPFR_RNDN);
  return mpfr_cmp(g, all) <= 0;
}

// The Jacobi rotation in the plane (p, q) that annihilates a_pq
// (w: six temporaries).
void Rotate(Square& a, std::size_t p, std::size_t q, MpArray& w) {
  const std::size_t m = a.Order();
  mpfr_ptr theta = w[0], t = w[1], c = w[2], s = w[3], g = w[4], h = w[5];
  // t = tan of the rotation angle, the smaller root of
  // t^2 + 2 theta t - 1 = 0 with theta = (a_qq - a_pp) / (2 a_pq).
  mpfr_sub(theta, a(q, q), a(p, p), MPFR_RNDN);
  mpfr_div(theta, theta, a(p, q), MPFR_RNDN);
  mpfr_div_2ui(theta, theta, 1, MPFR_RNDN);
  mpfr_set_ui(c, 1, MPFR_RNDN);
  mpfr_hypot(t, theta, c, MPFR_RNDN);
  mpfr_abs(g, theta, MPFR_RNDN);
  mpfr_add(t, t, g, MPFR_RNDN);
  mpfr_ui_div(t, 1, t, MPFR_RNDN);
  if (mpfr_sgn(theta) < 0) mpfr_neg(t, t, MPFR_RNDN);
  mpfr_set_ui(c, 1, MPFR_RNDN);
  mpfr_hypot(c, t, c, MPFR_RNDN);
  mpfr_ui_div(c, 1, c, MPFR_RNDN);
  mpfr_mul(s, t, c, MPFR_RNDN);
  // a_pp -= t a_pq, a_qq += t a_pq, a_pq = 0; the other rows rotate.
  mpfr_mul(g, t, a(p, q), MPFR_RNDN);
  mpfr_sub(a(p, p), a(p, p), g, MPFR_RNDN);
  mpfr_add(a(q, q), a(q, q), g, MPFR_RNDN);
  mpfr_set_zero(a(p, q), 1);
  mpfr_set_zero(a(q, p), 1);
  for (std::size_t r = 0; r < m; ++r) {
    if (r == p || r == q) continue;
    mpfr_set(h, a(r, q), MPFR_RNDN);
    mpfr_mul(g, s, h, MPFR_RNDN);
    mpfr_fms(g, c, a(r, p), g, MPFR_RNDN);  // c a_rp - s a_rq
    mpfr_mul(h, c, h, MPFR_RNDN);
    mpfr_fma(h, s, a(r, p), h, MPFR_RNDN);  // s a_rp + c a_rq
    mpfr_set(a(r, p), g, MPFR_RNDN);
    mpfr_set(a(p, r), g, MPFR_RNDN);
    mpfr_set(a(r, q), h, MPFR_RNDN);
    mpfr_set(a(q, r), h, MPFR_RNDN);
  }
}

// The Cholesky factor of the matrix in the lower part of l, in place, row
// by row; false where a pivot is not positive. `lost` as for RatioOverGram.
bool CholeskyLower(Square& l, std::size_t m, long bits, long& lost) {
  MpArray w(1, bits);
  mpfr_ptr t = w[0];
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b <= a; ++b) {
      const bool diagonal = b == a;
      const bool zero_row = diagonal && mpfr_zero_p(l(a, a));
      const mpfr_exp_t before =
          diagonal && !zero_row ? mpfr_get_exp(l(a, a)) : 0;
      for (std::size_t k = 0; k < b; ++k) {
        mpfr_mul(t, l(a, k), l(b, k), MPFR_RNDN);
        mpfr_sub(l(a, b), l(a, b), t, MPFR_RNDN);
      }
      if (!diagonal) {
        mpfr_div(l(a, b), l(a, b), l(b, b), MPFR_RNDN);
      } else {
        if (mpfr_sgn(l(a, a)) <= 0) {
          // A diagonal entry that is 0 before the elimination is a zero
          // row (a sum of squares of MPFR numbers does not underflow):
          // singular at any precision.
          if (!zero_row) lost = std::max(lost, bits);
          return false;
        }
        lost =
            std::max(lost, static_cast<long>(before - mpfr_get_exp(l(a, a))));
        mpfr_sqrt(l(a, a), l(a, a), MPFR_RNDN);
      }
    }
  }
  return true;
}

// W = L^-1 x for the m x ops row block x and the Cholesky factor L in the
// lower part of l, column by column of x (an operation at a time).
void SolveLower(Square& l, const MpArray& x, std::size_t m, std::size_t ops,
                long bits, MpArray& w) {
  MpArray work(2, bits);
  mpfr_ptr t = work[0];
  mpfr_ptr product = work[1];
  for (std::size_t k = 0; k < ops; ++k) {
    for (std::size_t a = 0; a < m; ++a) {
      mpfr_set(t, x[a * ops + k], MPFR_RNDN);
      for (std::size_t b = 0; b < a; ++b) {
        mpfr_mul(product, l(a, b), w[b * ops + k], MPFR_RNDN);
        mpfr_sub(t, t, product, MPFR_RNDN);
      }
      mpfr_div(w[a * ops + k], t, l(a, a), MPFR_RNDN);
    }
  }
}

}  // namespace

void AddGramLower(const MpArray& x, std::size_t m, std::size_t p, Square& l) {
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b <= a; ++b) {
      for (std::size_t k = 0; k < p; ++k) {
        mpfr_fma(l(a, b), x[a * p + k], x[b * p + k], l(a, b), MPFR_RNDN);
      }
    }
  }
}

void LargestEigenvalue(Square& a, mpfr_ptr result, long bits) {
  const std::size_t m = a.Order();
  MpArray w(6, bits);
  for (int sweep = 0; sweep < kMostSweeps && m > 1; ++sweep) {
    if (OffDiagonalNegligible(a, bits, w)) break;
    for (std::size_t p = 0; p < m; ++p) {
      for (std::size_t q = p + 1; q < m; ++q) {
        if (mpfr_zero_p(a(p, q))) continue;
        Rotate(a, p, q, w);
      }
    }
  }
  mpfr_set(result, a(0, 0), MPFR_RNDN);
  for (std::size_t i = 1; i < m; ++i) {
    if (mpfr_cmp(a(i, i), result) > 0) mpfr_set(result, a(i, i), MPFR_RNDN);
  }
}

void LargestSingularValueTo(const MpArray& x, std::size_t m, std::size_t n,
                            long bits, mpfr_ptr result) {
  Square gram(static_cast<int>(m), bits);
  AddGramLower(x, m, n, gram);
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      mpfr_set(gram(b, a), gram(a, b), MPFR_RNDN);
    }
  }
  LargestEigenvalue(gram, result, bits);
  if (mpfr_sgn(result) < 0) mpfr_set_zero(result, 1);
  mpfr_sqrt(result, result, MPFR_RNDN);
}

double LargestSingularValue(const MpArray& x, std::size_t m, std::size_t n,
                            long bits) {
  MpArray sigma(1, bits);
  LargestSingularValueTo(x, m, n, bits, sigma[0]);
  return mpfr_get_d(sigma[0], MPFR_RNDN);
}

double RatioOfSpectralNorms(const MpArray& x, std::size_t p, const MpArray& y,
                            std::size_t q, std::size_t m, long bits) {
  MpArray w(2, bits);
  LargestSingularValueTo(y, m, q, bits, w[1]);
  if (mpfr_zero_p(w[1])) return kNaN;
  LargestSingularValueTo(x, m, p, bits, w[0]);
  mpfr_div(w[0], w[0], w[1], MPFR_RNDN);
  return mpfr_get_d(w[0], MPFR_RNDN);
}

double RatioOverGram(Square& l, const MpArray& x, std::size_t m,
                     std::size_t ops, long bits, long& lost) {
  if (!CholeskyLower(l, m, bits, lost)) return kInf;
  MpArray w(m * ops, bits);
  SolveLower(l, x, m, ops, bits, w);
  return LargestSingularValue(w, m, ops, bits);
}

}  // namespace dravik::truth
