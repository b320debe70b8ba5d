// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// FOLD_FACTOR, FOLD_FACTOR_UNBLOCKED and FOLD_ABS_SUMS: the argument tables
// are in fold_factor.h.
//
// FOLD_FACTOR is the blocked form of FOLD_FACTOR_UNBLOCKED. The rows are
// copied transposed (zero rows left out, the columns padded with zeros to a
// multiple of four entries), so that column K of the rows, the part of
// reflector K below R, is contiguous. The columns are taken in panels of
// kFoldPanel: the reflectors of a panel are found column by column as in the
// unblocked form, updating the panel's own columns only; then they are
// gathered into one block reflector I - V T V' (T upper triangular, built
// as LAPACK's DLARFT does for forward columnwise reflectors; the part of V
// in R is the identity) and applied to the trailing columns, four at a time:
//   Z = R(panel rows, cols) + X' W(:, cols),  Z = T' Z,
//   R(panel rows, cols) -= Z,  W(:, cols) -= X Z
// with X the panel's reflectors. Every loop over the rows runs in vectors of
// four doubles (GCC's vector extension; without 256-bit vectors the compiler
// splits them into halves, lane by lane the same operations), so the sums
// are formed in one fixed order on every processor.
#include "numeric/fold_factor.h"

#include <cmath>
#include <cstddef>
#include <cstring>


namespace dravik {

// Both routines are compiled for 256-bit vectors too (without fused
// multiply-add, so that the numbers do not depend on the processor), chosen
// at load time where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DRAVIK_FOLD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DRAVIK_FOLD_CLONES
#endif

DRAVIK_FOLD_CLONES
void FOLD_FACTOR_UNBLOCKED(double* R, const int& LDR, const int& M,
                           const double* W, const int& LDW, const int& COUNT,
                           double* WORK) {
  const int m = M;
  const int count = COUNT;
  const std::ptrdiff_t ldr = LDR;
  const std::ptrdiff_t ldw = LDW;
  double* r = R;
  double* t = WORK;
  // The rows transposed, so that every column below is contiguous.
  const std::ptrdiff_t n = count;
  for (int p = 0; p < count; ++p) {
    for (int k = 0; k < m; ++k) t[p + k * n] = W[k + p * ldw];
  }
  for (int k = 0; k < m; ++k) {
    double* x = t + k * n;
    double scale = 0.0;
    for (int p = 0; p < count; ++p) {
      const double a = std::fabs(x[p]);
      if (a > scale) scale = a;
    }
    if (scale == 0.0) continue;
    double& rkk = r[k + static_cast<std::ptrdiff_t>(k) * ldr];
    const double alpha = rkk;
    scale = std::fmax(scale, std::fabs(alpha));
    if (!std::isfinite(scale)) {
      // An overflowed sensitivity: the column's norm is infinite (NaN for
      // a NaN entry) and no reflector exists; the number is then not finite.
      double sum = alpha * alpha;
      for (int p = 0; p < count; ++p) sum += x[p] * x[p];
      rkk = std::sqrt(sum);
      continue;
    }
    // The squares need no scaling unless they could overflow or underflow.
    double norm = 0.0;
    if (scale > 1e-140 && scale < 1e140) {
      double ss = alpha * alpha;
      for (int p = 0; p < count; ++p) ss += x[p] * x[p];
      norm = std::sqrt(ss);
    } else {
      double ss = (alpha / scale) * (alpha / scale);
      for (int p = 0; p < count; ++p) {
        const double q = x[p] / scale;
        ss += q * q;
      }
      norm = scale * std::sqrt(ss);
    }
    const double beta = alpha >= 0.0 ? -norm : norm;
    const double tau = (beta - alpha) / beta;
    const double f = 1.0 / (alpha - beta);
    for (int p = 0; p < count; ++p) x[p] *= f;
    rkk = beta;
    for (int j = k + 1; j < m; ++j) {
      double* y = t + j * n;
      double& rkj = r[k + static_cast<std::ptrdiff_t>(j) * ldr];
      double dot = rkj;
      for (int p = 0; p < count; ++p) dot += x[p] * y[p];
      const double g = tau * dot;
      rkj -= g;
      for (int p = 0; p < count; ++p) y[p] -= g * x[p];
    }
  }
}

namespace {

// Columns of one panel: a block reflector of this many columns is applied
// to the trailing columns at once (8 was measured fastest from 10 to 100
// columns, against 4, 12, 16, 24 and 32).
constexpr int kFoldPanel = 8;

// The vector helpers below are always inlined, so the calling convention of
// a 256-bit vector (which differs with and without such registers) never
// applies to them.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double V4 __attribute__((vector_size(32)));
// A V4 at any double's address.
typedef double V4u __attribute__((vector_size(32), aligned(8), may_alias));

#define DRAVIK_FOLD_INLINE inline __attribute__((always_inline))

DRAVIK_FOLD_INLINE V4 Load(const double* p) {
  return *reinterpret_cast<const V4u*>(p);
}
DRAVIK_FOLD_INLINE void Store(double* p, const V4& v) {
  *reinterpret_cast<V4u*>(p) = v;
}
DRAVIK_FOLD_INLINE V4 Splat(double a) { return V4{a, a, a, a}; }
DRAVIK_FOLD_INLINE double Lanes(V4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

// The largest absolute value of x(0..n-1), n a multiple of 4; a NaN among
// them is the answer.
DRAVIK_FOLD_INLINE double MaxAbs(const double* x, std::ptrdiff_t n) {
  V4 s = Splat(0.0);
  for (std::ptrdiff_t p = 0; p < n; p += 4) {
    const V4 v = Load(x + p);
    const V4 a = v < 0.0 ? -v : v;
    s = ((a > s) | (a != a)) ? a : s;
  }
  double r = 0.0;
  for (int l = 0; l < 4; ++l) {
    if (s[l] > r || s[l] != s[l]) r = s[l];
  }
  return r;
}

// Sum of x(p) * y(p), n a multiple of 4, in two vectors of partial sums.
DRAVIK_FOLD_INLINE double Dot(const double* x, const double* y,
                              std::ptrdiff_t n) {
  V4 s0 = Splat(0.0);
  V4 s1 = Splat(0.0);
  std::ptrdiff_t p = 0;
  for (; p + 8 <= n; p += 8) {
    s0 += Load(x + p) * Load(y + p);
    s1 += Load(x + p + 4) * Load(y + p + 4);
  }
  if (p < n) s0 += Load(x + p) * Load(y + p);
  return Lanes(s0 + s1);
}

// y -= g x, n a multiple of 4.
DRAVIK_FOLD_INLINE void SubScaled(double* y, double g, const double* x,
                                  std::ptrdiff_t n) {
  const V4 gv = Splat(g);
  for (std::ptrdiff_t p = 0; p < n; p += 4) {
    Store(y + p, Load(y + p) - gv * Load(x + p));
  }
}

// x *= f, n a multiple of 4.
DRAVIK_FOLD_INLINE void Scale(double* x, double f, std::ptrdiff_t n) {
  const V4 fv = Splat(f);
  for (std::ptrdiff_t p = 0; p < n; p += 4) Store(x + p, Load(x + p) * fv);
}

// The reflector of column k: (alpha = R(k, k), x) is reflected onto
// (beta, 0); x is overwritten by the reflector's part below R (its entry in
// R is 1) and the return is its tau (0: none, x zero). Where the column
// holds an infinity or a NaN no reflector exists: R(k, k) becomes the
// column's norm (not finite) and the column is left out.
DRAVIK_FOLD_INLINE double Reflect(double& rkk, double* x, std::ptrdiff_t n) {
  double scale = MaxAbs(x, n);
  if (scale == 0.0) return 0.0;
  const double alpha = rkk;
  if (!std::isfinite(scale) || !std::isfinite(alpha)) {
    rkk = std::sqrt(alpha * alpha + Dot(x, x, n));
    std::memset(x, 0, sizeof(double) * static_cast<std::size_t>(n));
    return 0.0;
  }
  scale = std::fmax(scale, std::fabs(alpha));
  // The squares need no scaling unless they could overflow or underflow.
  double norm = 0.0;
  if (scale > 1e-140 && scale < 1e140) {
    norm = std::sqrt(alpha * alpha + Dot(x, x, n));
  } else {
    const double a = alpha / scale;
    double ss = a * a;
    for (std::ptrdiff_t p = 0; p < n; ++p) {
      const double q = x[p] / scale;
      ss += q * q;
    }
    norm = scale * std::sqrt(ss);
  }
  const double beta = alpha >= 0.0 ? -norm : norm;
  const double tau = (beta - alpha) / beta;
  Scale(x, 1.0 / (alpha - beta), n);
  rkk = beta;
  return tau;
}

// Rows i..i+I-1 of Z (kFoldPanel x C): Z(i, c) = R(k0 + i, j + c) +
// x(i)' w(c), x(i) the panel's reflector i and w(c) column c of the rows.
template <int C, int I>
DRAVIK_FOLD_INLINE void InnerProducts(double (*z)[C], const double* r,
                                      std::ptrdiff_t ldr, const double* x,
                                      const double* w, std::ptrdiff_t ld,
                                      std::ptrdiff_t n, int k0, int i, int j) {
  V4 a[I][C];
#pragma GCC unroll 4
  for (int q = 0; q < I; ++q) {
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) a[q][c] = Splat(0.0);
  }
  for (std::ptrdiff_t p = 0; p < n; p += 4) {
    V4 u[I];
#pragma GCC unroll 4
    for (int q = 0; q < I; ++q) u[q] = Load(x + (i + q) * ld + p);
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) {
      const V4 y = Load(w + c * ld + p);
#pragma GCC unroll 4
      for (int q = 0; q < I; ++q) a[q][c] += u[q] * y;
    }
  }
#pragma GCC unroll 4
  for (int q = 0; q < I; ++q) {
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) {
      z[i + q][c] = r[k0 + i + q + (j + c) * ldr] + Lanes(a[q][c]);
    }
  }
}

// Rows p..p+4V-1 of the C columns w: W -= X Z, X the kb reflectors.
template <int C, int V>
DRAVIK_FOLD_INLINE void SubProduct(double* w, const double* x,
                                   std::ptrdiff_t ld, std::ptrdiff_t p, int kb,
                                   const double (*z)[C]) {
  V4 a[V][C];
#pragma GCC unroll 4
  for (int v = 0; v < V; ++v) {
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) a[v][c] = Load(w + c * ld + p + 4 * v);
  }
  for (int i = 0; i < kb; ++i) {
    V4 u[V];
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) u[v] = Load(x + i * ld + p + 4 * v);
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) {
      const V4 g = Splat(z[i][c]);
#pragma GCC unroll 4
      for (int v = 0; v < V; ++v) a[v][c] -= u[v] * g;
    }
  }
#pragma GCC unroll 4
  for (int v = 0; v < V; ++v) {
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) Store(w + c * ld + p + 4 * v, a[v][c]);
  }
}

// The block reflector of panel columns k0..k0+kb-1 (their reflectors in t)
// applied to the C columns j..j+C-1 of R and of the rows; tf is T
// (kFoldPanel x kFoldPanel, column-major).
template <int C>
DRAVIK_FOLD_INLINE void ApplyPanel(double* r, std::ptrdiff_t ldr, double* t,
                                   std::ptrdiff_t ld, std::ptrdiff_t n, int k0,
                                   int kb, const double* tf, int j) {
  const double* x = t + k0 * ld;
  double* w = t + j * ld;
  double z[kFoldPanel][C];
  // Z = R(panel rows, cols) + X' W(:, cols), two reflectors at a time.
  int i = 0;
  for (; i + 2 <= kb; i += 2) {
    InnerProducts<C, 2>(z, r, ldr, x, w, ld, n, k0, i, j);
  }
  if (i < kb) InnerProducts<C, 1>(z, r, ldr, x, w, ld, n, k0, i, j);
  // Z = T' Z (from the last row up, so that each row reads rows not yet
  // overwritten), then R -= Z.
  for (i = kb - 1; i >= 0; --i) {
#pragma GCC unroll 4
    for (int c = 0; c < C; ++c) {
      double sum = 0.0;
      for (int l = 0; l <= i; ++l) sum += tf[l + i * kFoldPanel] * z[l][c];
      z[i][c] = sum;
      r[k0 + i + (j + c) * ldr] -= sum;
    }
  }
  // W(:, cols) -= X Z, twelve rows at a time (then eight or four).
  std::ptrdiff_t p = 0;
  for (; p + 12 <= n; p += 12) SubProduct<C, 3>(w, x, ld, p, kb, z);
  if (p + 8 <= n) {
    SubProduct<C, 2>(w, x, ld, p, kb, z);
    p += 8;
  }
  if (p < n) SubProduct<C, 1>(w, x, ld, p, kb, z);
}

}  // namespace

DRAVIK_FOLD_CLONES
void FOLD_FACTOR(double* R, const int& LDR, const int& M, const double* W,
                 const int& LDW, const int& COUNT, double* WORK) {
  const int m = M;
  const std::ptrdiff_t ldr = LDR;
  const std::ptrdiff_t ldw = LDW;
  double* t = WORK;
  const std::ptrdiff_t ld = FoldFactorRows(COUNT);
  // The nonzero rows transposed: row p of the block is entry p of every
  // column of t. A zero row changes nothing.
  std::ptrdiff_t rows = 0;
  for (int q = 0; q < COUNT; ++q) {
    const double* row = W + q * ldw;
    bool zero = true;
    for (int k = 0; k < m; ++k) zero = zero && row[k] == 0.0;
    if (zero) continue;
    for (int k = 0; k < m; ++k) t[rows + k * ld] = row[k];
    ++rows;
  }
  if (rows == 0) return;
  const std::ptrdiff_t n = FoldFactorRows(rows);
  for (int k = 0; k < m; ++k) {
    for (std::ptrdiff_t p = rows; p < n; ++p) t[p + k * ld] = 0.0;
  }
  double tf[kFoldPanel * kFoldPanel];
  double tau[kFoldPanel];
  for (int k0 = 0; k0 < m; k0 += kFoldPanel) {
    const int kb = m - k0 < kFoldPanel ? m - k0 : kFoldPanel;
    // The panel's reflectors, each applied to the panel's later columns.
    for (int i = 0; i < kb; ++i) {
      const int k = k0 + i;
      double* x = t + k * ld;
      tau[i] = Reflect(R[k + k * ldr], x, n);
      if (tau[i] == 0.0) continue;
      for (int j = k + 1; j < k0 + kb; ++j) {
        double* y = t + j * ld;
        double& rkj = R[k + j * ldr];
        const double g = tau[i] * (rkj + Dot(x, y, n));
        rkj -= g;
        SubScaled(y, g, x, n);
      }
    }
    bool reflected = false;
    for (int i = 0; i < kb; ++i) reflected = reflected || tau[i] != 0.0;
    if (!reflected) continue;
    if (k0 + kb >= m) break;
    // T of the panel: T(i, i) = tau(i), T(0..i-1, i) = -tau(i) T(0..i-1,
    // 0..i-1) V(:, 0..i-1)' v(i), where v(l)' v(i) = x(l)' x(i) (the parts
    // of distinct reflectors in R are distinct unit vectors).
    for (int i = 0; i < kb; ++i) {
      double* col = tf + i * kFoldPanel;
      const double* x_i = t + (k0 + i) * ld;
      col[i] = tau[i];
      double dots[kFoldPanel];
      for (int l = 0; l < i; ++l) {
        dots[l] = tau[i] == 0.0 ? 0.0 : Dot(t + (k0 + l) * ld, x_i, n);
      }
      for (int l = 0; l < i; ++l) {
        double sum = 0.0;
        for (int q = l; q < i; ++q) sum += tf[l + q * kFoldPanel] * dots[q];
        col[l] = -tau[i] * sum;
      }
    }
    int j = k0 + kb;
    for (; j + 4 <= m; j += 4) ApplyPanel<4>(R, ldr, t, ld, n, k0, kb, tf, j);
    switch (m - j) {
      case 3: ApplyPanel<3>(R, ldr, t, ld, n, k0, kb, tf, j); break;
      case 2: ApplyPanel<2>(R, ldr, t, ld, n, k0, kb, tf, j); break;
      case 1: ApplyPanel<1>(R, ldr, t, ld, n, k0, kb, tf, j); break;
      default: break;
    }
  }
}

namespace {

// One step of Neumaier's summation of |v| into (s, c), four entries at once.
DRAVIK_FOLD_INLINE void AddAbs(V4& s, V4& c, const V4& v) {
  const V4 x = v < 0.0 ? -v : v;
  const V4 t = s + x;
  const V4 as = s < 0.0 ? -s : s;
  c += as >= x ? (s - t) + x : (x - t) + s;
  s = t;
}

}  // namespace

// Entry by entry, so the entries taken four or eight at a time in vectors
// (the running sums held in registers over all rows) give the same numbers
// as one at a time.
DRAVIK_FOLD_CLONES
void FOLD_ABS_SUMS(double* SUMS, double* COMP, const int& M, const double* W,
                   const int& LDW, const int& COUNT) {
  const std::ptrdiff_t m = M;
  const std::ptrdiff_t ldw = LDW;
  std::ptrdiff_t k = 0;
  for (; k + 8 <= m; k += 8) {
    V4 s0 = Load(SUMS + k), s1 = Load(SUMS + k + 4);
    V4 c0 = Load(COMP + k), c1 = Load(COMP + k + 4);
    for (int p = 0; p < COUNT; ++p) {
      const double* row = W + p * ldw + k;
      AddAbs(s0, c0, Load(row));
      AddAbs(s1, c1, Load(row + 4));
    }
    Store(SUMS + k, s0);
    Store(SUMS + k + 4, s1);
    Store(COMP + k, c0);
    Store(COMP + k + 4, c1);
  }
  if (k + 4 <= m) {
    V4 s0 = Load(SUMS + k);
    V4 c0 = Load(COMP + k);
    for (int p = 0; p < COUNT; ++p) AddAbs(s0, c0, Load(W + p * ldw + k));
    Store(SUMS + k, s0);
    Store(COMP + k, c0);
    k += 4;
  }
  for (; k < m; ++k) {
    double s = SUMS[k];
    double c = COMP[k];
    for (int p = 0; p < COUNT; ++p) {
      const double x = std::fabs(W[k + p * ldw]);
      const double t = s + x;
      c += std::fabs(s) >= x ? (s - t) + x : (x - t) + s;
      s = t;
    }
    SUMS[k] = s;
    COMP[k] = c;
  }
}

}  // namespace dravik
