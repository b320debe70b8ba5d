// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the outputs' matrices out of a compacted store.
#include <cmath>
#include <limits>
#include <vector>

#include "base/exception.h"
#include "store/brennik.h"

namespace dravik {
namespace {

// Entry (o, p) and (p, o) of an m x m result, 1-based output numbers.
void SetSymmetric(double* out, int32_t m, int32_t o, int32_t p, double x) {
  out[(o - 1) * m + (p - 1)] = x;
  out[(p - 1) * m + (o - 1)] = x;
}

}  // namespace

namespace {

// ||M^-1||_F bounded by ||L^-1||_F^2 for the m x m symmetric matrix of
// entries entry(p, q) scaled to a unit diagonal, L its Cholesky factor:
// 1 / lambda_min of the scaled matrix at most. Infinite where the matrix
// is not positive definite in double.
template <typename Entry>
double ScaledInverseBound(std::size_t m, Entry entry) {
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  std::vector<double> b(m * m), d(m);
  for (std::size_t p = 0; p < m; ++p) {
    const double diagonal = entry(p, p);
    if (!(diagonal > 0.0)) return kInfinite;
    d[p] = 1.0 / std::sqrt(diagonal);
  }
  for (std::size_t p = 0; p < m; ++p) {
    for (std::size_t q = 0; q <= p; ++q) {
      b[p * m + q] = entry(p, q) * d[p] * d[q];
    }
  }
  // Lower Cholesky factor in place (row-major lower triangle).
  for (std::size_t j = 0; j < m; ++j) {
    double s = b[j * m + j];
    for (std::size_t k = 0; k < j; ++k) s -= b[j * m + k] * b[j * m + k];
    if (!(s > 0.0)) return kInfinite;
    b[j * m + j] = std::sqrt(s);
    for (std::size_t i = j + 1; i < m; ++i) {
      double t = b[i * m + j];
      for (std::size_t k = 0; k < j; ++k) t -= b[i * m + k] * b[j * m + k];
      b[i * m + j] = t / b[j * m + j];
    }
  }
  // ||B^-1||_F <= ||L^-1||_F^2, the sum of squares of L^-1's entries.
  double inverse = 0.0;
  std::vector<double> x(m);
  for (std::size_t col = 0; col < m; ++col) {
    for (std::size_t i = 0; i < m; ++i) {
      double t = i == col ? 1.0 : 0.0;
      for (std::size_t k = col; k < i; ++k) t -= b[i * m + k] * x[k];
      x[i] = i < col ? 0.0 : t / b[i * m + i];
      inverse += x[i] * x[i];
    }
  }
  return inverse;
}

}  // namespace

double CBrennik::CancellationEstimate() {
  constexpr double kUnit = 0x1p-53;
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  std::vector<int32_t> outputs;
  double common = 0.0;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    const CBrennikCol& column = m_Store.Column(t);
    if (!column.IsOutput()) continue;
    outputs.push_back(t);
    common = std::fmax(common, column.m_dValue * column.m_dValue);
  }
  const std::size_t m = outputs.size();
  if (m == 0) return 0.0;
  const bool single = m_Store.Single();
  // The output perturbation of "WKE"/"WKL" on B's diagonal is exact.
  auto exact_term = [&](const CBrennikCol& column) {
    if (!m_bOutputPerturbation || !(m_bNormwise || m_bElementwise)) return 0.0;
    return m_bNormwise ? common : column.m_dValue * column.m_dValue;
  };
  // Ratio of the size of the terms behind a diagonal entry to the entry.
  auto ratio = [](double mag, double diagonal, double exact) {
    const double terms = mag * mag + exact;
    const double kept = diagonal + exact;
    if (terms == 0.0) return 1.0;
    if (!(kept > 0.0)) return kInfinite;
    return terms / kept;
  };
  double worst = 0.0;
  for (int32_t t : outputs) {
    const CBrennikCol& column = m_Store.Column(t);
    // The condition codes read B alone.
    double r = m_bCondition && !single
                   ? 0.0
                   : ratio(column.m_dMagA, m_Store.EntryA(t, t), 0.0);
    if (!single) {
      r += ratio(column.m_dMagB, m_Store.EntryB(t, t), exact_term(column));
    }
    // A NaN entry (an infinite term times zero) says nothing is known.
    if (std::isnan(r)) return kInfinite;
    worst = std::fmax(worst, r);
  }
  // The largest eigenvalue of a positive semidefinite matrix moves by at
  // most the norm of the change, and entry errors of u r times the
  // diagonal's scale make a change of at most m u r times the largest
  // eigenvalue: no inverse of B enters.
  if (m_bCondition && !single) return kUnit * static_cast<double>(m) * worst;
  if (single || !std::isfinite(worst))
    return kUnit * static_cast<double>(m) * worst;
  // With B scaled to a unit diagonal, entry errors of relative size u * r
  // move the generalized eigenvalue by at most m u r / lambda_min(B scaled)
  // (first order). lambda_min is bounded below by 1 / ||B^-1||_F, from a
  // Cholesky factor of the scaled B.
  const double inverse = ScaledInverseBound(m, [&](std::size_t p, std::size_t q) {
    double entry = m_Store.EntryB(outputs[p], outputs[q]);
    if (p == q) entry += exact_term(m_Store.Column(outputs[p]));
    return entry;
  });
  return kUnit * static_cast<double>(m) * worst * inverse;
}

double CBrennik::InverseBoundOfA() {
  std::vector<int32_t> outputs;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    if (m_Store.Column(t).IsOutput()) outputs.push_back(t);
  }
  return ScaledInverseBound(outputs.size(), [&](std::size_t p, std::size_t q) {
    return m_Store.EntryA(outputs[p], outputs[q]);
  });
}

double CBrennik::LargestLiveSquare() {
  double largest = 0.0;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    double value = m_Store.Column(t).m_dValue;
    if (value * value > largest) largest = value * value;
  }
  return largest;
}

int32_t CBrennik::GetOutSize() {
  int32_t counter = 0;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    if (m_Store.Column(t).IsOutput()) ++counter;
  }
  if (counter != m_nOutputCounter) {
    throw CException("dravik:internal",
                     "counter != m_nOutputCounter in CBrennik::GetOutSize");
  }
  return counter;
}

void CBrennik::GetOutputValues(double* values) {
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    const CBrennikCol& column = m_Store.Column(t);
    if (column.IsOutput() && column.m_nKind <= m_nOutputCounter) {
      values[column.m_nKind - 1] = column.m_dValue;
    }
  }
}

void CBrennik::AddOutputPerturbation() {
  if (!m_bOutputPerturbation) return;
  double common = m_bNormwise ? LargestLiveSquare() : 0.0;
  if (!m_bNormwise && !m_bElementwise) return;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    double value = m_Store.Column(t).m_dValue;
    m_Store.EntryB(t, t) += m_bNormwise ? common : value * value;
  }
}

void CBrennik::NormalizeByOutputs() {
  if (!m_bCondition) return;
  if (m_bNormwise) {
    double d = LargestLiveSquare();
    for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
      for (int32_t s = m_Store.First(); s != 0 && s <= t; s = m_Store.Next(s)) {
        m_Store.EntryB(s, t) /= d;
      }
    }
  } else if (m_bElementwise) {
    for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
      for (int32_t s = m_Store.First(); s != 0 && s <= t; s = m_Store.Next(s)) {
        double vs = m_Store.Column(s).m_dValue;
        double vt = m_Store.Column(t).m_dValue;
        m_Store.EntryB(s, t) /= vs * vt;
      }
    }
  }
}

void CBrennik::GetMatrices(double* a_out, double* b_out) {
  FillMatrices(a_out, b_out, "i!=j in CBrennik::GetMatrices");
}

void CBrennik::FillMatrices(double* a_out, double* b_out, const char* failure) {
  const int32_t m = m_nOutputCounter;
  wmatrix& st = m_Store;
  // With the condition codes the result is B against the output squares.
  double largest =
      (m_bCondition && !m_bElementwise) ? LargestLiveSquare() : 0.0;
  for (int32_t s = st.First(); s != 0; s = st.Next(s)) {
    const int32_t o = st.Column(s).m_nKind;
    if (o <= 0) continue;
    Require(o <= m, "CBrennik::GetMatrices: output number above the count");
    int32_t t = st.First();
    for (; t != 0 && t != s; t = st.Next(t)) {
      const int32_t p = st.Column(t).m_nKind;
      if (p <= 0) continue;
      Require(p <= m, "CBrennik::GetMatrices: output number above the count");
      if (m_bCondition) {
        SetSymmetric(a_out, m, o, p, st.EntryB(t, s));
        if (b_out != nullptr) SetSymmetric(b_out, m, o, p, 0.0);
      } else {
        SetSymmetric(a_out, m, o, p, st.EntryA(t, s));
        if (b_out != nullptr) SetSymmetric(b_out, m, o, p, st.EntryB(t, s));
      }
    }
    if (t != s || st.Column(t).m_nKind != o) {
      throw CException("dravik:internal", failure);
    }
    const double value = st.Column(s).m_dValue;
    if (m_bCondition) {
      SetSymmetric(a_out, m, o, o, st.EntryB(s, s));
      if (b_out != nullptr) {
        SetSymmetric(b_out, m, o, o, m_bElementwise ? value * value : largest);
      }
    } else {
      SetSymmetric(a_out, m, o, o, st.EntryA(s, s));
      if (b_out != nullptr) SetSymmetric(b_out, m, o, o, st.EntryB(s, s));
    }
  }
}

}  // namespace dravik
