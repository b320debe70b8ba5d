// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "numeric/factor_form.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "numeric/binary_exponent.h"
#include "numeric/fold_factor.h"

namespace dravik {
namespace {

// Position of entry (i, j), 1-based, of a column-major array.
inline std::ptrdiff_t At(int i, int j, int ld) {
  return static_cast<std::ptrdiff_t>(i - 1) +
         static_cast<std::ptrdiff_t>(j - 1) * ld;
}

inline DoubleDouble Load(const double* h, const double* l, std::ptrdiff_t p) {
  return {h[p], l[p]};
}

inline void Store(double* h, double* l, std::ptrdiff_t p, DoubleDouble v) {
  h[p] = v.hi;
  l[p] = v.lo;
}

inline DoubleDouble Negated(DoubleDouble a) { return {-a.hi, -a.lo}; }

}  // namespace

// The routines whose time matters are compiled twice, for processors with
// a fused multiply-add instruction (the error-free product is then one
// instruction, not a library call) and for the rest; the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DRAVIK_FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define DRAVIK_FMA_CLONES
#endif

DRAVIK_FMA_CLONES void FACTOR_COMBINE(const int& N, const DoubleDouble& CI, const double* XH,
                    const double* XL, const DoubleDouble& CJ,
                    const double* YH, const double* YL, double* ZH,
                    double* ZL, double& SQUARES) {
  double squares = 0.0;
  if (CJ.hi == 0.0 && CJ.lo == 0.0) {
    for (int r = 0; r < N; ++r) {
      const DoubleDouble z = Product(CI, DoubleDouble{XH[r], XL[r]});
      ZH[r] = z.hi;
      ZL[r] = z.lo;
      squares += z.hi * z.hi;
    }
  } else {
    for (int r = 0; r < N; ++r) {
      const DoubleDouble z = Sum(Product(CI, DoubleDouble{XH[r], XL[r]}),
                                 Product(CJ, DoubleDouble{YH[r], YL[r]}));
      ZH[r] = z.hi;
      ZL[r] = z.lo;
      squares += z.hi * z.hi;
    }
  }
  SQUARES = squares;
}

namespace {

// The exact rounding a x + b y - z of one entry of a combination made in
// double-double (all operands pairs), to within a unit of itself plus
// 2^-150 (|a| |x| + |b| |y|): the products of the high parts and their
// errors (error-free), the four cross products (error-free), the low
// parts' product rounded (a unit of a term of order u^2); the terms of
// order 1 and of order u are added by error-free sums, whose errors (of
// order u^2) and the rest are added in double. Every identity is exact
// without underflow; the callers' entries are of order 1.
DRAVIK_DD_INLINE double EntryRounding(DoubleDouble a, DoubleDouble x,
                                      DoubleDouble b, DoubleDouble y,
                                      DoubleDouble z) {
  const DoubleDouble p = TwoProduct(a.hi, x.hi);
  const DoubleDouble q = TwoProduct(b.hi, y.hi);
  const DoubleDouble s = TwoSum(p.hi, q.hi);
  const DoubleDouble t = TwoSum(s.hi, -z.hi);
  const DoubleDouble c1 = TwoProduct(a.hi, x.lo);
  const DoubleDouble c2 = TwoProduct(a.lo, x.hi);
  const DoubleDouble c3 = TwoProduct(b.hi, y.lo);
  const DoubleDouble c4 = TwoProduct(b.lo, y.hi);
  double low = t.lo + (a.lo * x.lo + b.lo * y.lo) +
               ((c1.lo + c2.lo) + (c3.lo + c4.lo));
  double acc = t.hi;
  const double terms[8] = {s.lo, p.lo, q.lo, c1.hi, c2.hi, c3.hi, c4.hi, -z.lo};
  for (double v : terms) {
    const DoubleDouble e = TwoSum(acc, v);
    acc = e.hi;
    low += e.lo;
  }
  return acc + low;
}

// The same for one term, a x - z.
DRAVIK_DD_INLINE double ProductRounding(DoubleDouble a, DoubleDouble x,
                                        DoubleDouble z) {
  const DoubleDouble p = TwoProduct(a.hi, x.hi);
  const DoubleDouble t = TwoSum(p.hi, -z.hi);
  const DoubleDouble c1 = TwoProduct(a.hi, x.lo);
  const DoubleDouble c2 = TwoProduct(a.lo, x.hi);
  double low = t.lo + a.lo * x.lo + (c1.lo + c2.lo);
  double acc = t.hi;
  const double terms[4] = {p.lo, c1.hi, c2.hi, -z.lo};
  for (double v : terms) {
    const DoubleDouble e = TwoSum(acc, v);
    acc = e.hi;
    low += e.lo;
  }
  return acc + low;
}

// The rounding of one entry of CI x + CJ y: nothing where both entries
// are zero, one product's where one is.
DRAVIK_DD_INLINE double CombinedRounding(DoubleDouble a, DoubleDouble x,
                                         DoubleDouble b, DoubleDouble y,
                                         DoubleDouble z) {
  if (y.hi == 0.0 && y.lo == 0.0) {
    return x.hi == 0.0 && x.lo == 0.0 ? 0.0 : ProductRounding(a, x, z);
  }
  if (x.hi == 0.0 && x.lo == 0.0) return ProductRounding(b, y, z);
  return EntryRounding(a, x, b, y, z);
}

// Squares of roundings are summed times 2^500: roundings from 2^-1000 to
// 2^-30 (the entries are of order 1, at most 2^65 after cancellation)
// keep normal squares.
constexpr double kRoundingUp = 0x1p500;
constexpr double kRoundingDown = 0x1p-500;

}  // namespace

DRAVIK_FMA_CLONES void FACTOR_COMBINE_RESIDUAL(
    const int& N, const DoubleDouble& CI, const double* XH, const double* XL,
    const DoubleDouble& CJ, const double* YH, const double* YL, double* ZH,
    double* ZL, double& SQUARES, double& RESIDUAL) {
  double squares = 0.0;
  double rounding = 0.0;
  if (CJ.hi == 0.0 && CJ.lo == 0.0) {
    for (int r = 0; r < N; ++r) {
      const DoubleDouble x{XH[r], XL[r]};
      const DoubleDouble z = Product(CI, x);
      const double e =
          (x.hi == 0.0 && x.lo == 0.0 ? 0.0 : ProductRounding(CI, x, z)) *
          kRoundingUp;
      ZH[r] = z.hi;
      ZL[r] = z.lo;
      squares += z.hi * z.hi;
      rounding += e * e;
    }
  } else {
    for (int r = 0; r < N; ++r) {
      const DoubleDouble x{XH[r], XL[r]};
      const DoubleDouble y{YH[r], YL[r]};
      const DoubleDouble z = Sum(Product(CI, x), Product(CJ, y));
      const double e = CombinedRounding(CI, x, CJ, y, z) * kRoundingUp;
      ZH[r] = z.hi;
      ZL[r] = z.lo;
      squares += z.hi * z.hi;
      rounding += e * e;
    }
  }
  SQUARES = squares;
  // Each computed rounding within a unit of itself (the sum of squares and
  // its root add a few more), roundings below 2^-1000 lost to the squares.
  RESIDUAL = std::sqrt(rounding) * kRoundingDown * (1.0 + 0x1p-48) +
             0x1p-1000 * static_cast<double>(N);
}

DRAVIK_FMA_CLONES void FACTOR_QR(const int& M, const int& NCOL, const int* LIST, double* FH,
               double* FL, const int& LDF, int& RANK) {
  RANK = 0;
  for (int p = 1; p <= NCOL; ++p) {
    if (RANK == M) return;
    const int c = LIST != nullptr ? LIST[p - 1] : p;
    const int r = RANK + 1;
    // The column below the rows already used, times 2^-e.
    int32_t e = 0;
    auto column = [&](int i) {
      const DoubleDouble x = Load(FH, FL, At(i, c, LDF));
      if (e == 0) return x;
      return DoubleDouble{TimesPowerOfTwo(x.hi, -e), TimesPowerOfTwo(x.lo, -e)};
    };
    // s = its squared length.
    auto squares = [&] {
      DoubleDouble s{0.0, 0.0};
      for (int i = r; i <= M; ++i) {
        const DoubleDouble x = column(i);
        s = Sum(s, Product(x, x));
      }
      return s;
    };
    DoubleDouble s = squares();
    // A column far from 1 beside the others (a functional of an output of
    // 1e3 in the units of one of 1e164) is taken times a power of two that
    // makes its largest entry of order 1: where its squares underflow, s
    // has few bits or none, and the reflector made from it was not
    // orthogonal (it moved the other columns by a few per cent). The
    // reflector of the scaled column is the same one; powers of two are
    // exact, so elsewhere nothing changes.
    if (!(s.hi >= 0x1p-800 && s.hi <= 0x1p800)) {
      double largest = 0.0;
      for (int i = r; i <= M; ++i) {
        largest = std::max(largest, std::fabs(FH[At(i, c, LDF)]));
      }
      if (largest > 0.0 && std::isfinite(largest)) {
        e = BinaryExponent(largest);
        s = squares();
      }
    }
    if (s.hi == 0.0) continue;
    RANK = r;
    // The reflector H = I - v v^T / beta maps the column to alpha e_r; the
    // sign of alpha is the opposite of x_r's, so v_r = x_r - alpha and
    // beta = s - x_r alpha are sums of terms of one sign (all of them
    // times 2^-e, 2^-2e for beta, which H does not see).
    const DoubleDouble xr = column(r);
    const DoubleDouble norm = SquareRoot(s);
    const DoubleDouble alpha = xr.hi >= 0.0 ? Negated(norm) : norm;
    const DoubleDouble beta = Sum(s, Negated(Product(xr, alpha)));
    const DoubleDouble vr = Sum(xr, Negated(alpha));
    for (int q = p + 1; q <= NCOL; ++q) {
      const int d = LIST != nullptr ? LIST[q - 1] : q;
      DoubleDouble t = Product(vr, Load(FH, FL, At(r, d, LDF)));
      for (int i = r + 1; i <= M; ++i) {
        t = Sum(t, Product(column(i), Load(FH, FL, At(i, d, LDF))));
      }
      if (t.hi == 0.0) continue;
      const DoubleDouble f = Negated(Divide(t, beta));
      Store(FH, FL, At(r, d, LDF),
            Sum(Load(FH, FL, At(r, d, LDF)), Product(f, vr)));
      for (int i = r + 1; i <= M; ++i) {
        Store(FH, FL, At(i, d, LDF),
              Sum(Load(FH, FL, At(i, d, LDF)), Product(f, column(i))));
      }
    }
    Store(FH, FL, At(r, c, LDF),
          {TimesPowerOfTwo(alpha.hi, e), TimesPowerOfTwo(alpha.lo, e)});
    for (int i = r + 1; i <= M; ++i) Store(FH, FL, At(i, c, LDF), {0.0, 0.0});
  }
}

DRAVIK_FMA_CLONES void FACTOR_MERGE(const int& M, const int& NCOL, const int* LIST, double* FH,
                  double* FL, const int& LDF, int* IWORK, int& USED) {
  // IWORK(r): the number of listed columns that use row r, then (for a row
  // used by one column) that column's first such row is marked by -1.
  for (int r = 0; r < M; ++r) IWORK[r] = 0;
  for (int p = 0; p < NCOL; ++p) {
    const double* h = FH + At(1, LIST[p], LDF);
    for (int r = 0; r < M; ++r) IWORK[r] += h[r] != 0.0 ? 1 : 0;
  }
  for (int p = 0; p < NCOL; ++p) {
    double* h = FH + At(1, LIST[p], LDF);
    double* l = FL + At(1, LIST[p], LDF);
    int first = -1;
    DoubleDouble s{0.0, 0.0};
    for (int r = 0; r < M; ++r) {
      if (IWORK[r] != 1 || h[r] == 0.0) continue;
      const DoubleDouble x{h[r], l[r]};
      s = Sum(s, Product(x, x));
      if (first < 0) {
        first = r;
      } else {
        h[r] = l[r] = 0.0;
        IWORK[r] = 0;
      }
    }
    if (first < 0) continue;
    const DoubleDouble length = SquareRoot(s);
    h[first] = length.hi;
    l[first] = length.lo;
  }
  // Rows still in use move up over the unused ones.
  int used = 0;
  for (int r = 0; r < M; ++r) {
    if (IWORK[r] == 0) continue;
    if (used != r) {
      for (int p = 0; p < NCOL; ++p) {
        double* h = FH + At(1, LIST[p], LDF);
        double* l = FL + At(1, LIST[p], LDF);
        h[used] = h[r];
        l[used] = l[r];
      }
    }
    ++used;
  }
  for (int p = 0; p < NCOL; ++p) {
    double* h = FH + At(1, LIST[p], LDF);
    double* l = FL + At(1, LIST[p], LDF);
    for (int r = used; r < M; ++r) h[r] = l[r] = 0.0;
  }
  USED = used;
}

void ERROR_MERGE(const int& M, const int& NCOL, const int* LIST, double* ER,
                 double* ED, const int& LDE, int* IWORK, int& BLOCK,
                 int& USED) {
  // A sum of n nonnegative doubles (or of squares, and its root) is off by
  // less than (n + 2) u of itself; the factor rounds it up past that for
  // any n of a basis.
  constexpr double kUp = 1.0 + 0x1p-30;
  auto column = [&](double* e, int p) { return e + At(1, LIST[p], LDE); };
  for (int r = 0; r < M; ++r) IWORK[r] = 0;
  for (int p = 0; p < NCOL; ++p) {
    const double* r_col = column(ER, p);
    const double* d_col = ED != nullptr ? column(ED, p) : nullptr;
    for (int r = 0; r < M; ++r) {
      const bool used = r_col[r] != 0.0 || (d_col != nullptr && d_col[r] != 0.0);
      IWORK[r] += used ? 1 : 0;
    }
  }
  for (int p = 0; p < NCOL; ++p) {
    double* r_col = column(ER, p);
    double* d_col = ED != nullptr ? column(ED, p) : nullptr;
    // First the block (squares), then the plain rows (absolute values).
    for (int part = 0; part < 2; ++part) {
      const int from = part == 0 ? 0 : BLOCK;
      const int to = part == 0 ? BLOCK : M;
      int first = -1;
      int count = 0;
      double sr = 0.0;
      double sd = 0.0;
      for (int r = from; r < to; ++r) {
        if (IWORK[r] != 1) continue;
        if (r_col[r] == 0.0 && (d_col == nullptr || d_col[r] == 0.0)) continue;
        const double a = std::fabs(r_col[r]);
        const double b = d_col != nullptr ? std::fabs(d_col[r]) : 0.0;
        sr = part == 0 ? std::hypot(sr, a) : sr + a;
        sd = part == 0 ? std::hypot(sd, b) : sd + b;
        ++count;
        if (first < 0) {
          first = r;
        } else {
          r_col[r] = 0.0;
          if (d_col != nullptr) d_col[r] = 0.0;
          IWORK[r] = 0;
        }
      }
      if (count < 2) continue;
      r_col[first] = sr * kUp;
      if (d_col != nullptr) d_col[first] = sd * kUp;
    }
  }
  int used = 0;
  int block = 0;
  for (int r = 0; r < M; ++r) {
    if (IWORK[r] == 0) continue;
    if (used != r) {
      for (int p = 0; p < NCOL; ++p) {
        double* r_col = column(ER, p);
        r_col[used] = r_col[r];
        if (ED != nullptr) {
          double* d_col = column(ED, p);
          d_col[used] = d_col[r];
        }
      }
    }
    if (r < BLOCK) ++block;
    ++used;
  }
  for (int p = 0; p < NCOL; ++p) {
    double* r_col = column(ER, p);
    for (int r = used; r < M; ++r) r_col[r] = 0.0;
    if (ED != nullptr) {
      double* d_col = column(ED, p);
      for (int r = used; r < M; ++r) d_col[r] = 0.0;
    }
  }
  BLOCK = block;
  USED = used;
}

namespace {
// Rows folded into the factor at a time.
constexpr int kErrorChunk = 64;
}  // namespace

long long ErrorQRWork(long long columns) {
  return columns * columns + columns * kErrorChunk +
         FoldFactorWork(columns, kErrorChunk);
}

void ERROR_QR(const int& M, const int& NCOL, const int* LIST, double* ER,
              double* ED, const int& LDE, double* WORK, int& RANK) {
  const int total = ED != nullptr ? 2 * NCOL : NCOL;
  auto column = [&](int p) {
    return p < NCOL ? ER + At(1, LIST[p], LDE)
                    : ED + At(1, LIST[p - NCOL], LDE);
  };
  RANK = 0;
  if (total == 0 || M == 0) return;
  // R (total x total, upper triangular) = the factor of the rows so far;
  // each chunk of rows becomes the columns of W and is folded into it.
  const std::ptrdiff_t c = total;
  double* r = WORK;
  double* w = r + c * c;
  double* t = w + c * kErrorChunk;
  for (std::ptrdiff_t i = 0; i < c * c; ++i) r[i] = 0.0;
  for (int from = 0; from < M; from += kErrorChunk) {
    const int count = std::min(kErrorChunk, M - from);
    for (int p = 0; p < total; ++p) {
      const double* x = column(p) + from;
      for (int k = 0; k < count; ++k) w[p + k * c] = x[k];
    }
    FOLD_FACTOR(r, total, total, w, total, count, t);
  }
  // Row i of R is a new row; rows zero in every column are dropped.
  int rank = 0;
  for (int i = 0; i < total; ++i) {
    bool any = false;
    for (int p = i; p < total && !any; ++p) any = r[i + p * c] != 0.0;
    if (!any) continue;
    for (int p = 0; p < total; ++p) column(p)[rank] = p >= i ? r[i + p * c] : 0.0;
    ++rank;
  }
  for (int p = 0; p < total; ++p) {
    double* x = column(p);
    for (int i = rank; i < M; ++i) x[i] = 0.0;
  }
  RANK = rank;
}

int FACTOR_SOLVE(const int& M, const int& KU, const double* UH,
                 const double* UL, const int& LDU, const int& KV, double* VH,
                 double* VL, const int& LDV, double* WORK, double& COND) {
  if (KU < M) return 1;
  for (int j = 1; j <= M; ++j) {
    if (UH[At(j, j, LDU)] == 0.0) return 1;
  }
  // Row i of X solves X(i, :) U = V(i, :), column by column; X(i, j)
  // replaces V(i, j), which no later column of the row reads.
  for (int i = 1; i <= KV; ++i) {
    for (int j = 1; j <= M; ++j) {
      DoubleDouble t = Load(VH, VL, At(i, j, LDV));
      for (int k = 1; k < j; ++k) {
        t = Sum(t, Negated(Product(Load(VH, VL, At(i, k, LDV)),
                                   Load(UH, UL, At(k, j, LDU)))));
      }
      Store(VH, VL, At(i, j, LDV), Divide(t, Load(UH, UL, At(j, j, LDU))));
    }
  }
  // ||S^-1 U^-1||_F in double: row i of U^-1 solves y U = e_i (WORK holds
  // y), and its entries are weighted by the length of column i of U.
  double sum = 0.0;
  for (int i = 1; i <= M; ++i) {
    double length = 0.0;
    for (int k = 1; k <= i; ++k) {
      length = std::hypot(length, UH[At(k, i, LDU)]);
    }
    for (int j = i; j <= M; ++j) {
      double t = j == i ? 1.0 : 0.0;
      for (int k = i; k < j; ++k) t -= WORK[k - 1] * UH[At(k, j, LDU)];
      WORK[j - 1] = t / UH[At(j, j, LDU)];
      const double w = length * WORK[j - 1];
      sum += w * w;
    }
  }
  COND = std::sqrt(sum);
  return 0;
}

void FACTOR_GRAM(const int& M, const int& K, const double* XH,
                 const double* XL, const int& LDX, double* G) {
  for (int q = 1; q <= M; ++q) {
    for (int p = 1; p <= q; ++p) {
      DoubleDouble s{0.0, 0.0};
      for (int i = 1; i <= K; ++i) {
        s = Sum(s, Product(Load(XH, XL, At(i, p, LDX)),
                           Load(XH, XL, At(i, q, LDX))));
      }
      G[static_cast<std::ptrdiff_t>(p - 1) +
        static_cast<std::ptrdiff_t>(q) * (q - 1) / 2] = s.hi + s.lo;
    }
  }
}

int FACTOR_TOPVEC(const int& M, const double* G, const double& LAMBDA,
                  double* A, double* W) {
  const int m = M;
  const double shift = LAMBDA * (1.0 + 1e-8);
  auto g = [G](int p, int q) {  // 0-based, any order
    if (p > q) std::swap(p, q);
    return G[p + static_cast<std::ptrdiff_t>(q) * (q + 1) / 2];
  };
  auto a = [A, m](int i, int j) -> double& {
    return A[i + static_cast<std::ptrdiff_t>(j) * m];
  };
  // Lower Cholesky factor L of s I - G (column-major lower triangle).
  for (int j = 0; j < m; ++j) {
    double d = shift - g(j, j);
    for (int k = 0; k < j; ++k) d -= a(j, k) * a(j, k);
    if (!(d > 0.0)) return 1;
    a(j, j) = std::sqrt(d);
    for (int i = j + 1; i < m; ++i) {
      double t = -g(i, j);
      for (int k = 0; k < j; ++k) t -= a(i, k) * a(j, k);
      a(i, j) = t / a(j, j);
    }
  }
  // Start from the column of G with the largest diagonal entry: its part
  // along the wanted eigenvector is LAMBDA times that vector's entry there.
  int top = 0;
  for (int p = 1; p < m; ++p) {
    if (g(p, p) > g(top, top)) top = p;
  }
  for (int p = 0; p < m; ++p) W[p] = g(p, top);
  for (int step = 0; step < 3; ++step) {
    // W <- (L L^T)^-1 W, then unit length.
    for (int i = 0; i < m; ++i) {
      double t = W[i];
      for (int k = 0; k < i; ++k) t -= a(i, k) * W[k];
      W[i] = t / a(i, i);
    }
    for (int i = m - 1; i >= 0; --i) {
      double t = W[i];
      for (int k = i + 1; k < m; ++k) t -= a(k, i) * W[k];
      W[i] = t / a(i, i);
    }
    double norm = 0.0;
    for (int p = 0; p < m; ++p) norm = std::hypot(norm, W[p]);
    if (!(norm > 0.0) || !std::isfinite(norm)) return 1;
    for (int p = 0; p < m; ++p) W[p] /= norm;
  }
  return 0;
}

}  // namespace dravik
