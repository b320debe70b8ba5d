// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// DIAGON: singular values of a square matrix, in place.
//
// Arguments (all by reference, 1-based, column-major):
//   B      double (LDA, N)  in/out  entry: the matrix. Exit: B(k, k), k = 1..N,
//                                   hold the singular values (>= 0, a zero may
//                                   carry a minus sign), unsorted; every other
//                                   entry is work storage (reflectors and the
//                                   bidiagonal form) and has no meaning.
//   A      double (LDA, N)  in/out  read and written only when WITHA is true:
//                                   exit A * V, V being the product of every
//                                   column transformation applied to B. When
//                                   WITHA is false A may be the storage of B.
//   N      int              in      order of B and A, N >= 1.
//   WITHA  bool             in      true: carry the column transformations
//                                   over to A.
//   IERR   int              out     0 success; 1 when a singular value did not
//                                   converge within kMaxSweeps QR sweeps (B
//                                   and A are then left as they are), or
//                                   when N > 1 and B holds an entry that is
//                                   not finite (B and A untouched; of order
//                                   1 the value's magnitude is returned, Inf
//                                   and NaN included).
//   LDA    int              in      leading dimension of A and B, >= N.
//
// Method: Householder reduction of B to lower bidiagonal form (right
// reflectors on rows, left reflectors on columns), then implicitly shifted QR
// sweeps with the classic tests for negligible entries. The bidiagonal form is
// kept in B: d_k = B(k, k), e_k = B(k + 1, k). Only the column (right-hand)
// transformations reach A: the right reflectors, the rotations that split at a
// negligible diagonal entry and the second rotation of each QR step.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round1.h"

namespace dravik {
namespace {

// QR sweeps allowed for one singular value before giving up; the counter
// restarts whenever a value converges.
constexpr int kMaxSweeps = 50;

struct Rotation {
  double c;
  double s;
  double r;
};

// Plane rotation taking (a, b) to (r, 0) with r >= 0; no sign convention.
Rotation Rot(double a, double b) {
  const double scale = std::fabs(a) + std::fabs(b);
  if (scale == 0.0) return {1.0, 0.0, 0.0};
  const double as = a / scale;
  const double bs = b / scale;
  const double r = scale * std::sqrt(as * as + bs * bs);
  return {a / r, b / r, r};
}

// Rotates columns x and y of the N x N matrix a:
// (x, y) <- (c x - s y, s x + c y).
void RotateColumns(const Matrix1<double>& a, int n, int x, int y, double c,
                   double s) {
  for (int i = 1; i <= n; ++i) {
    const double t = c * a(i, x) - s * a(i, y);
    a(i, y) = s * a(i, x) + c * a(i, y);
    a(i, x) = t;
  }
}

// Reduces b to lower bidiagonal form, applying the right reflectors to a.
void Bidiagonalize(const Matrix1<double>& b, const Matrix1<double>& a, int n,
                   bool with_a) {
  for (int i = 1; i <= n - 1; ++i) {
    // Right reflector on row i: annihilates B(i, i+1..n).
    double s = 0.0;
    for (int k = i; k <= n; ++k) s += b(i, k) * b(i, k);
    if (s != 0.0) {
      double sig = std::sqrt(s);
      if (b(i, i) < 0.0) sig = -sig;
      b(i, i) += sig;
      const double beta = b(i, i) * sig;
      for (int j = i + 1; j <= n; ++j) {
        double t = 0.0;
        for (int k = i; k <= n; ++k) t += b(j, k) * b(i, k);
        t /= beta;
        for (int k = i; k <= n; ++k) b(j, k) -= b(i, k) * t;
      }
      if (with_a) {
        for (int j = 1; j <= n; ++j) {
          double t = 0.0;
          for (int k = i; k <= n; ++k) t += a(j, k) * b(i, k);
          t /= beta;
          for (int k = i; k <= n; ++k) a(j, k) -= b(i, k) * t;
        }
      }
      b(i, i) = -sig;
    }
    // Left reflector on column i: annihilates B(i+2..n, i). Not needed for
    // the last pair of columns, whose subdiagonal entry is already the only
    // one.
    if (i == n - 1) continue;
    s = 0.0;
    for (int k = i + 1; k <= n; ++k) s += b(k, i) * b(k, i);
    if (s == 0.0) continue;
    double sig = std::sqrt(s);
    if (b(i + 1, i) < 0.0) sig = -sig;
    b(i + 1, i) += sig;
    const double beta = b(i + 1, i) * sig;
    for (int j = i + 1; j <= n; ++j) {
      double t = 0.0;
      for (int k = i + 1; k <= n; ++k) t += b(k, j) * b(k, i);
      t /= beta;
      for (int k = i + 1; k <= n; ++k) b(k, j) -= b(k, i) * t;
    }
    b(i + 1, i) = -sig;
  }
}

}  // namespace

void DIAGON(double* B, double* A, const int& N, const bool& WITHA, int& IERR,
            const int& LDA) {
  const Matrix1<double> b(B, LDA);
  const Matrix1<double> a(A, LDA);
  const int n = N;
  const bool with_a = WITHA;

  if (n == 1) {
    if (b(1, 1) < 0.0) {
      b(1, 1) = -b(1, 1);
      if (with_a) a(1, 1) = -a(1, 1);
    }
    IERR = 0;
    return;
  }

  // An infinite entry passes every test for a negligible entry and makes
  // the rotations of the deflations NaN, without a sweep being counted: the
  // iteration would never end.
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(b(i, j))) {
        IERR = 1;
        return;
      }
    }
  }

  Bidiagonalize(b, a, n, with_a);

  auto d = [&b](int k) -> double& { return b(k, k); };
  auto e = [&b](int k) -> double& { return b(k + 1, k); };

  int m = n;
  int iter = 0;
  // Deflations and splits are not sweeps; each makes an entry zero, so
  // between two converged values there are at most n of them. Entries near
  // the overflow threshold make the tests and rotations Inf or NaN, which
  // can repeat a deflation without end: every pass of the loop counts
  // against this bound as well.
  const long pass_limit = static_cast<long>(n) * (kMaxSweeps + n + 1);
  long passes = 0;
  while (m != 0) {
    if (iter >= kMaxSweeps || ++passes > pass_limit) {
      IERR = 1;
      return;
    }
    // Largest l below m whose subdiagonal entry e_l is negligible (0: none).
    int l = 0;
    for (int ll = 1; ll <= m; ++ll) {
      l = m - ll;
      if (l == 0) break;
      const double test = std::fabs(d(l)) + std::fabs(d(l + 1));
      if (test + std::fabs(e(l)) == test) {
        e(l) = 0.0;
        break;
      }
    }

    enum class Case { kDeflate, kSplit, kSweep, kConverged };
    Case kase;
    if (l == m - 1) {
      kase = Case::kConverged;
    } else {
      // Look for a negligible diagonal entry among d_(l+1)..d_m.
      int ls = m;
      for (; ls >= l + 1; --ls) {
        double test = 0.0;
        if (ls != m) test += std::fabs(e(ls));
        if (ls != l + 1) test += std::fabs(e(ls - 1));
        if (test + std::fabs(d(ls)) == test) {
          d(ls) = 0.0;
          break;
        }
      }
      if (ls == l) {
        kase = Case::kSweep;
      } else if (ls == m) {
        kase = Case::kDeflate;
      } else {
        kase = Case::kSplit;
        l = ls;
      }
    }
    ++l;

    switch (kase) {
      case Case::kDeflate: {
        // d_m is negligible: chase e_(m-1) up with row rotations.
        double f = e(m - 1);
        e(m - 1) = 0.0;
        for (int k = m - 1; k >= l; --k) {
          const Rotation g = Rot(d(k), f);
          d(k) = g.r;
          if (k != l) {
            f = -g.s * e(k - 1);
            e(k - 1) = g.c * e(k - 1);
          }
        }
        break;
      }
      case Case::kSplit: {
        // d_(l-1) is negligible: chase e_(l-1) down with column rotations.
        double f = e(l - 1);
        e(l - 1) = 0.0;
        for (int k = l; k <= m; ++k) {
          const Rotation g = Rot(d(k), f);
          d(k) = g.r;
          if (with_a) RotateColumns(a, n, l - 1, k, g.c, g.s);
          if (k != m) {
            f = -g.s * e(k);
            e(k) = g.c * e(k);
          }
        }
        break;
      }
      case Case::kSweep: {
        // One implicitly shifted QR sweep on rows and columns l..m.
        const double scale = std::fabs(d(m)) + std::fabs(d(m - 1)) +
                             std::fabs(e(m - 1)) + std::fabs(d(l)) +
                             std::fabs(e(l));
        const double sm = d(m) / scale;
        const double smm1 = d(m - 1) / scale;
        const double emm1 = e(m - 1) / scale;
        const double sl = d(l) / scale;
        const double el = e(l) / scale;
        const double bb = ((smm1 + sm) * (smm1 - sm) + emm1 * emm1) / 2.0;
        const double cc = (sm * emm1) * (sm * emm1);
        double shift = 0.0;
        if (bb != 0.0 || cc != 0.0) {
          shift = std::sqrt(bb * bb + cc);
          if (bb < 0.0) shift = -shift;
          shift = cc / (bb + shift);
        }
        double f = (sl + sm) * (sl - sm) - shift;
        double g = sl * el;
        for (int k = l; k <= m - 1; ++k) {
          Rotation rot = Rot(f, g);
          if (k != l) e(k - 1) = rot.r;
          f = rot.c * d(k) + rot.s * e(k);
          e(k) = rot.c * e(k) - rot.s * d(k);
          g = rot.s * d(k + 1);
          d(k + 1) = rot.c * d(k + 1);
          rot = Rot(f, g);
          d(k) = rot.r;
          f = rot.c * e(k) + rot.s * d(k + 1);
          d(k + 1) = -rot.s * e(k) + rot.c * d(k + 1);
          if (with_a) RotateColumns(a, n, k + 1, k, rot.c, rot.s);
          if (k != m - 1) {
            g = rot.s * e(k + 1);
            e(k + 1) = rot.c * e(k + 1);
          }
        }
        e(m - 1) = f;
        ++iter;
        break;
      }
      case Case::kConverged:
        if (d(m) < 0.0) d(m) = -d(m);
        iter = 0;
        --m;
        break;
    }
  }
  IERR = 0;
}

}  // namespace dravik
