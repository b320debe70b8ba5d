// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// FOLD_FACTOR and FOLD_ABS_SUMS: the argument tables are in fold_factor.h.
#include "numeric/fold_factor.h"

#include <cmath>
#include <cstddef>


namespace dravik {

// Compiled for 256-bit vectors too (without fused multiply-add), chosen at
// load time where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void FOLD_FACTOR(double* R, const int& LDR, const int& M, const double* W,
                 const int& LDW, const int& COUNT, double* WORK) {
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

void FOLD_ABS_SUMS(double* SUMS, double* COMP, const int& M, const double* W,
                   const int& LDW, const int& COUNT) {
  const std::ptrdiff_t m = M;
  const std::ptrdiff_t ldw = LDW;
  for (int p = 0; p < COUNT; ++p) {
    const double* row = W + p * ldw;
    for (std::ptrdiff_t k = 0; k < m; ++k) {
      const double x = std::fabs(row[k]);
      const double t = SUMS[k] + x;
      COMP[k] += std::fabs(SUMS[k]) >= x ? (SUMS[k] - t) + x
                                         : (x - t) + SUMS[k];
      SUMS[k] = t;
    }
  }
}

}  // namespace dravik
