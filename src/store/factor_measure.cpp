// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/factor_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/exception.h"
#include "base/failure_codes.h"
#include "numeric/binary_exponent.h"
#include "numeric/factor_form.h"

namespace dravik {
namespace {

constexpr double kUnit = 0x1p-53;

// The relative error `error` / `length` of a functional: 0 when it has no
// error, infinite when it has no length left to measure it against or the
// bound is not a number.
double RelativeError(double error, double length) {
  if (error == 0.0) return 0.0;
  const double r = error / length;
  return r >= 0.0 ? r : std::numeric_limits<double>::infinity();
}

// The error bound of a functional of `rows` entries whose entries are
// multiplied by 2^shift: scaled alike, and where they are scaled down,
// enlarged by what they may lose below the smallest normal double.
double ShiftedError(double error, int32_t shift, double length,
                    int32_t rows) {
  return TimesPowerOfTwo(error, shift) +
         (shift < 0 && length > 0.0
              ? kFactorUnderflowLoss * static_cast<double>(rows)
              : 0.0);
}

}  // namespace

void CFactorWork::EnsureOutputs(int32_t m) {
  if (m <= m_nOutputs) return;
  const size_t c = static_cast<size_t>(m);
  for (int a = 0; a < 2; ++a) {
    m_Slots[a].Reset(c);
    m_Values[a].Reset(c);
    m_Units[a].Reset(c);
    m_Length[a].Reset(c);
    m_Error[a].Reset(c);
  }
  m_Shift.Reset(c);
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
                         double* h, double* l, int which) {
  const CFactorStore& f = *side.store;
  const int32_t base = side.data ? f.Inputs() : f.Used();
  for (int32_t o = 0; o < m; ++o) {
    double* ch = h + static_cast<std::ptrdiff_t>(o) * rows;
    double* cl = l + static_cast<std::ptrdiff_t>(o) * rows;
    const int32_t k = side.slots[o];
    const double* sh = side.data ? f.DataHigh(k) : f.RoundingHigh(k);
    const double* sl = side.data ? f.DataLow(k) : f.RoundingLow(k);
    const int32_t e = side.data ? f.DataExponent(k) : f.RoundingExponent(k);
    const double length = side.data ? f.DataLength(k) : f.RoundingLength(k);
    const double error = side.data ? f.DataError(k) : f.RoundingError(k);
    const double extra = side.extra != nullptr ? side.extra[o] : 0.0;
    // The units of the larger of the functional and the extra direction.
    int32_t units = e;
    if (length > 0.0 && std::isfinite(length)) units = e + BinaryExponent(length);
    if (extra > 0.0 && std::isfinite(extra) &&
        (!(length > 0.0) || BinaryExponent(extra) > units)) {
      units = BinaryExponent(extra);
    }
    const int32_t shift = e - units;
    for (int32_t r = 0; r < base; ++r) {
      ch[r] = TimesPowerOfTwo(sh[r], shift);
      cl[r] = TimesPowerOfTwo(sl[r], shift);
    }
    std::fill(ch + base, ch + rows, 0.0);
    std::fill(cl + base, cl + rows, 0.0);
    const double row = TimesPowerOfTwo(extra, -units);
    if (side.extra != nullptr) ch[base + o] = row;
    Units(which)[o] = units;
    Length(which)[o] = std::hypot(TimesPowerOfTwo(length, shift), row);
    Error(which)[o] = ShiftedError(error, shift, length, rows);
  }
}

void CFactorWork::ShiftColumns(int32_t m, int32_t rows, const int32_t* shift,
                               double* h, double* l, int which) {
  for (int32_t o = 0; o < m; ++o) {
    const int32_t s = shift[o];
    if (s == 0) continue;
    double* ch = h + static_cast<std::ptrdiff_t>(o) * rows;
    double* cl = l + static_cast<std::ptrdiff_t>(o) * rows;
    for (int32_t r = 0; r < rows; ++r) {
      ch[r] = TimesPowerOfTwo(ch[r], s);
      cl[r] = TimesPowerOfTwo(cl[r], s);
    }
    const double length = Length(which)[o];
    Length(which)[o] = TimesPowerOfTwo(length, s);
    Error(which)[o] = ShiftedError(Error(which)[o], s, length, rows);
    Units(which)[o] -= s;
  }
}

int32_t CFactorWork::RowsOf(int32_t m, const FactorSide& side) {
  const int32_t base = side.data ? side.store->Inputs() : side.store->Used();
  return std::max<int32_t>(1, base + (side.extra != nullptr ? m : 0));
}

void CFactorWork::Gram(int32_t m, const FactorSide& side, double* out) {
  EnsureOutputs(m);
  const int32_t rows = RowsOf(m, side);
  EnsureMatrices(static_cast<std::ptrdiff_t>(rows) * m, 0, m);
  Gather(m, side, rows, m_VH.get(), m_VL.get(), 0);
  FACTOR_GRAM(m, rows, m_VH.get(), m_VL.get(), rows, m_G.get());
  const int32_t* units = Units(0);
  for (int32_t q = 0; q < m; ++q) {
    for (int32_t p = 0; p <= q; ++p) {
      const double g = TimesPowerOfTwo(
          m_G.get()[p + static_cast<std::ptrdiff_t>(q) * (q + 1) / 2],
          units[p] + units[q]);
      out[static_cast<std::ptrdiff_t>(p) * m + q] = g;
      out[static_cast<std::ptrdiff_t>(q) * m + p] = g;
    }
  }
}

double CFactorWork::Number(int32_t m, int32_t code, const FactorSide& n,
                           const FactorSide& d, CEigenWork& eigen,
                           double& accuracy) {
  Require(m >= 1 && code != 0 && code <= 5, "CFactorWork::Number: bad code");
  EnsureOutputs(m);
  const int32_t nrows = RowsOf(m, n);
  const int32_t drows = RowsOf(m, d);
  EnsureMatrices(static_cast<std::ptrdiff_t>(nrows) * m,
                 static_cast<std::ptrdiff_t>(drows) * m, m);
  Gather(m, n, nrows, m_VH.get(), m_VL.get(), 0);
  Gather(m, d, drows, m_UH.get(), m_UL.get(), 1);

  // Common units: for the generalized problem output o's N column goes to
  // the units of its D column (the pair scaled alike, which leaves lambda
  // unchanged), then all N columns by the largest ratio 2^top; the ratio
  // measures scale each side to its largest column.
  int32_t* shift = m_Shift.get();
  int32_t top = 0;
  int32_t bottom = 0;
  bool first = true;
  for (int32_t o = 0; o < m; ++o) {
    if (!(Length(0)[o] > 0.0)) continue;
    const int32_t t = code >= 1 ? Units(0)[o] - Units(1)[o] : Units(0)[o];
    if (first || t > top) top = t;
    first = false;
  }
  first = true;
  for (int32_t o = 0; o < m && code < 0; ++o) {
    if (!(Length(1)[o] > 0.0)) continue;
    if (first || Units(1)[o] > bottom) bottom = Units(1)[o];
    first = false;
  }
  for (int32_t o = 0; o < m; ++o) {
    shift[o] = code >= 1 ? Units(0)[o] - Units(1)[o] - top : Units(0)[o] - top;
  }
  ShiftColumns(m, nrows, shift, m_VH.get(), m_VL.get(), 0);
  if (code < 0) {
    for (int32_t o = 0; o < m; ++o) shift[o] = Units(1)[o] - bottom;
    ShiftColumns(m, drows, shift, m_UH.get(), m_UL.get(), 1);
  }

  // Relative errors the functionals carry into the reduction.
  auto ratio = [this](int which, int32_t o) {
    return RelativeError(Error(which)[o], Length(which)[o]);
  };
  double worst = 0.0;
  double worst_d = 0.0;
  for (int32_t o = 0; o < m; ++o) {
    worst = std::max(worst, ratio(0, o) + ratio(1, o));
    worst_d = std::max(worst_d, ratio(1, o));
  }

  int rank_n = 0;
  int rank_d = 0;
  FACTOR_QR(nrows, m, nullptr, m_VH.get(), m_VL.get(), nrows, rank_n);
  FACTOR_QR(drows, m, nullptr, m_UH.get(), m_UL.get(), drows, rank_d);
  const double dm = static_cast<double>(m);
  double number = 0.0;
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
    const double across_n = ErrorAcross(m, n, 0, true, drows);
    const double across_d = ErrorAcross(m, d, 1, true, drows);
    FACTOR_GRAM(m, rank_n, m_VH.get(), m_VL.get(), nrows, m_G.get());
    const std::ptrdiff_t packed =
        static_cast<std::ptrdiff_t>(m) * (m + 1) / 2;
    std::copy(m_G.get(), m_G.get() + packed, m_G2.get());
    const double lambda = eigen.LargestEigenvalue(m, m_G.get());
    // The bound along the eigenvector reads the errors of the N side as
    // absolute ones, so an output whose rounding functional is negligible
    // (or lost below the smallest double) counts as little as it weighs;
    // it needs the D side's relative errors to be small.
    if (worst_d < 0.5) {
      accuracy =
          std::min(accuracy, AlongEigenvector(m, drows, lambda) + kUnit * dm);
    }
    // The bound from the error columns (ErrorAcross gives A and B): for
    // every u with |U u| = 1 the exact functionals give
    // |V u| <= sqrt(lambda) + A and |U u| >= 1 - B, and at the computed
    // maximizer |V u| >= sqrt(lambda) - A, |U u| <= 1 + B; so the exact
    // number lies within (A / sqrt(lambda) + B) / (1 - B) of the computed
    // one, relative, without any assumption on the eigenvector. Both A and
    // B come from double triangular solves with U (relative error below
    // 4 m u cond), and the reduction in double-double adds a few units of
    // its roundoff per row through U^-1; the eigenvalue step in double
    // adds m u.
    const double root = std::sqrt(lambda);
    const double solve = 1.0 + 4.0 * dm * kUnit * std::max(1.0, cond);
    const double a_part = solve * across_n / root;
    const double b_part = solve * across_d;
    if (b_part < 0.5 && root > 0.0) {
      const double r = (a_part + b_part) / (1.0 - b_part);
      if (r < 0.5) {
        const double reduction = 8.0 * static_cast<double>(nrows + drows) *
                                 0x1p-104 * dm * std::max(1.0, cond);
        accuracy = std::min(accuracy, r / (1.0 - r) + reduction + kUnit * dm);
      }
    }
    number = TimesPowerOfTwo(std::sqrt(lambda), top);
  } else {
    // Each side's largest eigenvalue is the square of its largest singular
    // value sigma, which errors of Euclidean size e_o in the columns move
    // by at most sqrt(sum e_o^2) (the Frobenius norm of the change), while
    // sigma is at least the longest column.
    double longest[2] = {0.0, 0.0};
    double squares[2] = {0.0, 0.0};
    for (int which = 0; which < 2; ++which) {
      for (int32_t o = 0; o < m; ++o) {
        longest[which] = std::max(longest[which], Length(which)[o]);
        squares[which] += Error(which)[o] * Error(which)[o];
      }
    }
    auto relative = [&](int which) {
      return RelativeError(std::sqrt(squares[which]), longest[which]);
    };
    accuracy = std::min(worst, relative(0) + relative(1)) + kUnit * dm;
    // The same singular values move by at most the spectral norm of the
    // change of their columns, which the error columns bound
    // (ErrorAcross); the ratio of the two by (a + b) / (1 - b) relative.
    const double across_n = ErrorAcross(m, n, 0, false, 0);
    const double across_d = ErrorAcross(m, d, 1, false, 0);
    FACTOR_GRAM(m, rank_n, m_VH.get(), m_VL.get(), nrows, m_G.get());
    FACTOR_GRAM(m, rank_d, m_UH.get(), m_UL.get(), drows, m_G2.get());
    const double upper = eigen.LargestEigenvalue(m, m_G.get());
    const double lower = eigen.LargestEigenvalue(m, m_G2.get());
    RequireRatioDenominator(lower);
    if (upper > 0.0 && lower > 0.0) {
      const double a_part = across_n / std::sqrt(upper);
      const double b_part = across_d / std::sqrt(lower);
      if (b_part < 0.5) {
        const double r = (a_part + b_part) / (1.0 - b_part);
        if (r < 0.5) accuracy = std::min(accuracy, r / (1.0 - r) + kUnit * dm);
      }
    }
    number = TimesPowerOfTwo(std::sqrt(upper / lower), top - bottom);
  }
  if (!(worst_d < std::numeric_limits<double>::infinity()) ||
      !std::isfinite(number) || std::isnan(accuracy)) {
    accuracy = std::numeric_limits<double>::infinity();
  }
  return number;
}

double CFactorWork::Condition(int32_t m, const FactorSide& data,
                              const double* divisor, CEigenWork& eigen,
                              double& accuracy) {
  Require(m >= 1 && data.data && data.extra == nullptr,
          "CFactorWork::Condition: not the data side");
  EnsureOutputs(m);
  const int32_t rows = RowsOf(m, data);
  EnsureMatrices(static_cast<std::ptrdiff_t>(rows) * m, 0, m);
  Gather(m, data, rows, m_VH.get(), m_VL.get(), 0);
  // Row o over its divisor mu_o 2^d_o is 2^s_o (s_o = units - d_o) times
  // the gathered column over mu_o; all rows are taken in the units of the
  // largest, 2^top.
  int32_t* shift = m_Shift.get();
  int32_t top = 0;
  bool first = true;
  for (int32_t o = 0; o < m; ++o) {
    shift[o] = Units(0)[o] - BinaryExponent(divisor[o]);
    if (!(Length(0)[o] > 0.0)) continue;
    if (first || shift[o] > top) top = shift[o];
    first = false;
  }
  // The Gram matrix of the functionals in double-double, then each entry
  // over its two divisors in double: a relative error of 2 u per entry,
  // which moves the largest eigenvalue by at most 2 m u relative.
  FACTOR_GRAM(m, rows, m_VH.get(), m_VL.get(), rows, m_G.get());
  double* g = m_G.get();
  for (int32_t q = 0; q < m; ++q) {
    const double mq = TimesPowerOfTwo(divisor[q], -BinaryExponent(divisor[q]));
    for (int32_t p = 0; p <= q; ++p) {
      const double mp = TimesPowerOfTwo(divisor[p], -BinaryExponent(divisor[p]));
      double& entry = g[p + static_cast<std::ptrdiff_t>(q) * (q + 1) / 2];
      entry = TimesPowerOfTwo(entry / (mp * mq), shift[p] + shift[q] - 2 * top);
    }
  }
  // Functionals with relative errors r_o move the largest singular value
  // sigma by at most ||(r_o c_o)_o||_2 / sigma <= sqrt(sum r_o^2) relative
  // (first order; every scaled row c_o is at most sigma long).
  double squares = 0.0;
  for (int32_t o = 0; o < m; ++o) {
    const double r = RelativeError(Error(0)[o], Length(0)[o]);
    squares += r * r;
  }
  accuracy = std::sqrt(squares) + kUnit * 2.0 * static_cast<double>(m);
  const double sigma = std::sqrt(eigen.LargestEigenvalue(m, g));
  // From the error columns: the largest singular value moves by at most
  // the spectral norm of the change of the scaled rows, which is at most
  // max |E^T w| over unit w (ErrorAcross), exactly so; relative to the
  // exact value at most r / (1 - r).
  const double across = ErrorAcross(m, data, 0, false, 0, divisor, top);
  if (sigma > 0.0) {
    const double r = across / sigma;
    if (r < 0.5) {
      accuracy = std::min(accuracy, r / (1.0 - r) +
                                        kUnit * 2.0 * static_cast<double>(m));
    }
  }
  const double number = TimesPowerOfTwo(sigma, top);
  if (!std::isfinite(number)) {
    accuracy = std::numeric_limits<double>::infinity();
  }
  return number;
}

double CFactorWork::AlongEigenvector(int32_t m, int32_t drows, double lambda) {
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
  const double root = std::sqrt(lambda);
  double bound = 0.0;
  for (int32_t o = 0; o < m; ++o) {
    bound += std::fabs(w[o]) * (Error(0)[o] / root + Error(1)[o]);
  }
  // Twice the first-order value: room for the inexact eigenvector and the
  // second-order terms.
  return std::isfinite(bound) ? 2.0 * bound : kInfinite;
}

double CFactorWork::ErrorAcross(int32_t m, const FactorSide& side, int which,
                                bool triangular, int32_t drows,
                                const double* divisor, int32_t top) {
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  const CFactorStore& f = *side.store;
  const double* uh = m_UH.get();
  double* x = m_Work.get();
  // The error of the combination u is sum_r (row r of the error columns)
  // . u plus at most sum_o |u_o| slack_o, with the error columns in the
  // gathered units (2^(e_o - units_o) times the stored ones). With
  // u = U^-1 w, |w| = 1, row r contributes |x_r . w| <= |x_r|, x_r the
  // solution of x U = that row; the slacks are rows of their own.
  auto row_length = [&](auto entry) {
    if (!triangular) {
      double length = 0.0;
      for (int32_t j = 0; j < m; ++j) length = std::hypot(length, entry(j));
      return length;
    }
    for (int32_t j = 0; j < m; ++j) {
      double t = entry(j);
      for (int32_t k = 0; k < j; ++k) {
        t -= x[k] * uh[k + static_cast<std::ptrdiff_t>(j) * drows];
      }
      const double diagonal = uh[j + static_cast<std::ptrdiff_t>(j) * drows];
      if (diagonal == 0.0) return kInfinite;
      x[j] = t / diagonal;
    }
    double length = 0.0;
    for (int32_t j = 0; j < m; ++j) length = std::hypot(length, x[j]);
    return length;
  };
  int32_t* shift = m_Shift.get();
  for (int32_t o = 0; o < m; ++o) {
    const int32_t k = side.slots[o];
    shift[o] = (side.data ? f.DataExponent(k) : f.RoundingExponent(k)) -
               Units(which)[o];
    if (divisor != nullptr) {
      shift[o] += Units(which)[o] - BinaryExponent(divisor[o]) - top;
    }
  }
  auto scaled = [&](double entry, int32_t o) {
    const double e = TimesPowerOfTwo(entry, shift[o]);
    return divisor == nullptr
               ? e
               : e / TimesPowerOfTwo(divisor[o], -BinaryExponent(divisor[o]));
  };
  auto column = [&](int32_t o) {
    const int32_t k = side.slots[o];
    return side.data ? f.DataErrorColumn(k) : f.RoundingErrorColumn(k);
  };
  // The rotated block's rows count together: sqrt(K) times the length of
  // the block part, at most sqrt(K) times the root of the sum of |x_r|^2.
  double total = 0.0;
  double block = 0.0;
  for (int32_t r = 0; r < f.ErrorRows(); ++r) {
    bool any = false;
    for (int32_t o = 0; o < m && !any; ++o) any = column(o)[r] != 0.0;
    if (!any) continue;
    const double length =
        row_length([&](int32_t j) { return scaled(column(j)[r], j); });
    if (r < f.ErrorBlock()) {
      block = std::hypot(block, length);
    } else {
      total += length;
    }
  }
  total += f.ErrorBlockWeight() * block;
  for (int32_t o = 0; o < m; ++o) {
    const int32_t k = side.slots[o];
    const double slack = std::fabs(scaled(
        side.data ? f.DataErrorSlack(k) : f.RoundingErrorSlack(k), o));
    if (slack == 0.0) continue;
    total += row_length([&](int32_t j) { return j == o ? slack : 0.0; });
  }
  // Entries scaled below the smallest double, and the rounding of the
  // sums of lengths.
  total += kFactorUnderflowLoss * static_cast<double>(f.ErrorRows() + m);
  total *= 1.0 + 0x1p-30;
  return std::isfinite(total) ? total : kInfinite;
}

int64_t CFactorWork::AllocatedBytes() const {
  return 16 * (m_nVSize + m_nUSize) +
         8 * (2 * static_cast<int64_t>(m_nGramOrder) * (m_nGramOrder + 1) / 2 +
              static_cast<int64_t>(m_nGramOrder) * (m_nGramOrder + 2)) +
         76 * static_cast<int64_t>(m_nOutputs);
}

}  // namespace dravik
