// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/factor_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/exception.h"
#include "base/failure_codes.h"
#include "numeric/factor_form.h"

namespace dravik {
namespace {

constexpr double kUnit = 0x1p-53;

// Relative error of the functional of an output: its error bound over its
// length, an exact extra deviation counted in the length.
double Ratio(double error, double length, double extra) {
  const double kept = std::hypot(length, extra);
  if (error == 0.0) return 0.0;
  if (!(kept > 0.0)) return std::numeric_limits<double>::infinity();
  return error / kept;
}

}  // namespace

void CFactorWork::EnsureOutputs(int32_t m) {
  if (m <= m_nOutputs) return;
  const size_t c = static_cast<size_t>(m);
  for (int a = 0; a < 2; ++a) {
    m_Slots[a].Reset(c);
    m_Values[a].Reset(c);
  }
  m_Extra.Reset(c);
  m_nOutputs = m;
}

void CFactorWork::EnsureMatrices(std::ptrdiff_t n_size, std::ptrdiff_t d_size,
                                 int32_t m) {
  if (n_size > m_nVSize) {
    m_VH.Reset(static_cast<size_t>(n_size));
    m_VL.Reset(static_cast<size_t>(n_size));
    m_nVSize = n_size;
  }
  if (d_size > m_nUSize) {
    m_UH.Reset(static_cast<size_t>(d_size));
    m_UL.Reset(static_cast<size_t>(d_size));
    m_nUSize = d_size;
  }
  if (m > m_nGramOrder) {
    const size_t packed = static_cast<size_t>(m) * (static_cast<size_t>(m) + 1) / 2;
    m_G.Reset(packed);
    m_G2.Reset(packed);
    m_Work.Reset(static_cast<size_t>(m));
    m_Dense.Reset(static_cast<size_t>(m) * static_cast<size_t>(m));
    m_Vector.Reset(static_cast<size_t>(m));
    m_nGramOrder = m;
  }
}

void CFactorWork::Gather(int32_t m, const FactorSide& side, int32_t rows,
                         double* h, double* l) const {
  const CFactorStore& f = *side.store;
  const int32_t base = side.data ? f.Inputs() : f.Used();
  for (int32_t o = 0; o < m; ++o) {
    double* ch = h + static_cast<std::ptrdiff_t>(o) * rows;
    double* cl = l + static_cast<std::ptrdiff_t>(o) * rows;
    const int32_t k = side.slots[o];
    const double* sh = side.data ? f.DataHigh(k) : f.RoundingHigh(k);
    const double* sl = side.data ? f.DataLow(k) : f.RoundingLow(k);
    std::copy(sh, sh + base, ch);
    std::copy(sl, sl + base, cl);
    std::fill(ch + base, ch + rows, 0.0);
    std::fill(cl + base, cl + rows, 0.0);
    if (side.extra != nullptr) ch[base + o] = side.extra[o];
  }
}

int32_t CFactorWork::RowsOf(int32_t m, const FactorSide& side) {
  const int32_t base = side.data ? side.store->Inputs() : side.store->Used();
  return std::max<int32_t>(1, base + (side.extra != nullptr ? m : 0));
}

void CFactorWork::Gram(int32_t m, const FactorSide& side, double* out) {
  const int32_t rows = RowsOf(m, side);
  EnsureMatrices(static_cast<std::ptrdiff_t>(rows) * m, 0, m);
  Gather(m, side, rows, m_VH.get(), m_VL.get());
  FACTOR_GRAM(m, rows, m_VH.get(), m_VL.get(), rows, m_G.get());
  for (int32_t q = 0; q < m; ++q) {
    for (int32_t p = 0; p <= q; ++p) {
      const double g = m_G.get()[p + static_cast<std::ptrdiff_t>(q) * (q + 1) / 2];
      out[static_cast<std::ptrdiff_t>(p) * m + q] = g;
      out[static_cast<std::ptrdiff_t>(q) * m + p] = g;
    }
  }
}

double CFactorWork::Lambda(int32_t m, int32_t code, const FactorSide& n,
                           const FactorSide& d, CEigenWork& eigen,
                           double& accuracy) {
  Require(m >= 1 && code != 0 && code <= 5, "CFactorWork::Lambda: bad code");
  const int32_t nrows = RowsOf(m, n);
  const int32_t drows = RowsOf(m, d);
  EnsureMatrices(static_cast<std::ptrdiff_t>(nrows) * m,
                 static_cast<std::ptrdiff_t>(drows) * m, m);
  Gather(m, n, nrows, m_VH.get(), m_VL.get());
  Gather(m, d, drows, m_UH.get(), m_UL.get());

  // Relative errors the functionals carry into the reduction.
  double worst = 0.0;
  auto relative = [](const FactorSide& side, int32_t o) {
    const CFactorStore& f = *side.store;
    const int32_t k = side.slots[o];
    return Ratio(side.data ? f.DataError(k) : f.RoundingError(k),
                 side.data ? f.DataLength(k) : f.RoundingLength(k),
                 side.extra != nullptr ? side.extra[o] : 0.0);
  };
  for (int32_t o = 0; o < m; ++o) {
    worst = std::max(worst, relative(n, o) + relative(d, o));
  }

  int rank_n = 0;
  int rank_d = 0;
  FACTOR_QR(nrows, m, nullptr, m_VH.get(), m_VL.get(), nrows, rank_n);
  FACTOR_QR(drows, m, nullptr, m_UH.get(), m_UL.get(), drows, rank_d);
  const double dm = static_cast<double>(m);
  double lambda = 0.0;
  if (code >= 1) {
    double cond = 0.0;
    if (FACTOR_SOLVE(m, rank_d, m_UH.get(), m_UL.get(), drows, rank_n,
                     m_VH.get(), m_VL.get(), nrows, m_Work.get(), cond) != 0) {
      accuracy = std::numeric_limits<double>::infinity();
      throw CException(kCholeskyFailure);
    }
    // First order: relative errors of size r in the functionals move the
    // eigenvalue by at most about 2 r ||(U S)^-1||_F relative, the number
    // (its square root) by half of that; the eigenvalue step in double
    // adds m u.
    accuracy = worst * std::max(1.0, cond) + kUnit * dm;
    FACTOR_GRAM(m, rank_n, m_VH.get(), m_VL.get(), nrows, m_G.get());
    const std::ptrdiff_t packed =
        static_cast<std::ptrdiff_t>(m) * (m + 1) / 2;
    std::copy(m_G.get(), m_G.get() + packed, m_G2.get());
    lambda = eigen.LargestEigenvalue(m, m_G.get());
    if (std::isfinite(worst)) {
      accuracy = std::min(accuracy, AlongEigenvector(m, n, d, drows, lambda) +
                                        kUnit * dm);
    }
  } else {
    accuracy = worst + kUnit * dm;
    FACTOR_GRAM(m, rank_n, m_VH.get(), m_VL.get(), nrows, m_G.get());
    FACTOR_GRAM(m, rank_d, m_UH.get(), m_UL.get(), drows, m_G2.get());
    const double top = eigen.LargestEigenvalue(m, m_G.get());
    const double bottom = eigen.LargestEigenvalue(m, m_G2.get());
    RequireRatioDenominator(bottom);
    lambda = top / bottom;
  }
  if (!std::isfinite(worst)) accuracy = std::numeric_limits<double>::infinity();
  return lambda;
}

double CFactorWork::Condition(int32_t m, const FactorSide& data,
                              const double* divisor, CEigenWork& eigen,
                              double& accuracy) {
  Require(m >= 1 && data.data && data.extra == nullptr,
          "CFactorWork::Condition: not the data side");
  const int32_t rows = RowsOf(m, data);
  EnsureMatrices(static_cast<std::ptrdiff_t>(rows) * m, 0, m);
  Gather(m, data, rows, m_VH.get(), m_VL.get());
  // The Gram matrix of the functionals in double-double, then each entry
  // over its two divisors in double: a relative error of 2 u per entry,
  // which moves the largest eigenvalue by at most 2 m u relative.
  FACTOR_GRAM(m, rows, m_VH.get(), m_VL.get(), rows, m_G.get());
  double* g = m_G.get();
  for (int32_t q = 0; q < m; ++q) {
    for (int32_t p = 0; p <= q; ++p) {
      g[p + static_cast<std::ptrdiff_t>(q) * (q + 1) / 2] /=
          divisor[p] * divisor[q];
    }
  }
  // Functionals with relative errors r_o move the largest singular value
  // sigma by at most ||(r_o c_o)_o||_2 / sigma <= sqrt(sum r_o^2) relative
  // (first order; every scaled row c_o is at most sigma long).
  double squares = 0.0;
  const CFactorStore& f = *data.store;
  for (int32_t o = 0; o < m; ++o) {
    const int32_t k = data.slots[o];
    const double r = Ratio(f.DataError(k), f.DataLength(k), 0.0);
    squares += r * r;
  }
  accuracy = std::sqrt(squares) + kUnit * 2.0 * static_cast<double>(m);
  return std::sqrt(eigen.LargestEigenvalue(m, g));
}

double CFactorWork::AlongEigenvector(int32_t m, const FactorSide& n,
                                     const FactorSide& d, int32_t drows,
                                     double lambda) {
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  if (!(lambda > 0.0) || !std::isfinite(lambda)) return kInfinite;
  double* w = m_Vector.get();
  if (FACTOR_TOPVEC(m, m_G2.get(), lambda, m_Dense.get(), w) != 0) {
    return kInfinite;
  }
  // The maximizer u of |V u| / |U u| with |U u| = 1: U u = w, U the data
  // side's triangular factor (its high parts; u need not be exact).
  const double* uh = m_UH.get();
  for (int32_t i = m - 1; i >= 0; --i) {
    double t = w[i];
    for (int32_t k = i + 1; k < m; ++k) {
      t -= uh[i + static_cast<std::ptrdiff_t>(k) * drows] * w[k];
    }
    const double diagonal = uh[i + static_cast<std::ptrdiff_t>(i) * drows];
    if (diagonal == 0.0) return kInfinite;
    w[i] = t / diagonal;
  }
  // With |V u| = sqrt(lambda) there, errors dV and dU of the functionals
  // move the number by at most |dV u| / sqrt(lambda) + |dU u| relative
  // (first order), and |dV u| <= sum |u_o| |dV_o|: each output's error
  // bound counts with the weight the maximizing combination gives it.
  auto error = [](const FactorSide& side, int32_t o) {
    const CFactorStore& f = *side.store;
    const int32_t k = side.slots[o];
    return side.data ? f.DataError(k) : f.RoundingError(k);
  };
  const double root = std::sqrt(lambda);
  double bound = 0.0;
  for (int32_t o = 0; o < m; ++o) {
    bound += std::fabs(w[o]) * (error(n, o) / root + error(d, o));
  }
  // Twice the first-order value: room for the inexact eigenvector and the
  // second-order terms.
  return std::isfinite(bound) ? 2.0 * bound : kInfinite;
}

int64_t CFactorWork::AllocatedBytes() const {
  return 16 * (m_nVSize + m_nUSize) +
         8 * (2 * static_cast<int64_t>(m_nGramOrder) * (m_nGramOrder + 1) / 2 +
              static_cast<int64_t>(m_nGramOrder) * (m_nGramOrder + 2)) +
         20 * static_cast<int64_t>(m_nOutputs);
}

}  // namespace dravik
