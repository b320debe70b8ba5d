// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/factor_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/exception.h"
#include "numeric/factor_form.h"

namespace dravik {
namespace {

// Basis rows for c columns: twice as many as values can be alive, so that a
// compression (whose cost grows with the square of the live values) comes
// at most once in c new rounding errors.
int32_t WidthFor(int32_t c) { return 2 * c + 8; }

// Unit roundoff of a double-double sum or product.
constexpr double kUnitDD = 0x1p-104;

void CopyDoubles(double* to, const double* from, std::ptrdiff_t n) {
  if (n > 0) std::memcpy(to, from, static_cast<size_t>(n) * sizeof(double));
}

void ZeroDoubles(double* to, std::ptrdiff_t n) {
  if (n > 0) std::memset(to, 0, static_cast<size_t>(n) * sizeof(double));
}

}  // namespace

CFactorStore::CFactorStore(const CFactorStore& other)
    : m_nColumns(other.m_nColumns),
      m_nHighest(other.m_nHighest),
      m_nWidth(other.m_nWidth),
      m_nUsed(other.m_nUsed),
      m_nInputs(other.m_nInputs),
      m_bWithData(other.m_bWithData) {
  const std::ptrdiff_t r = Offset(m_nColumns + 1, m_nWidth);
  const std::ptrdiff_t d = Offset(m_nColumns + 1, m_nInputs);
  m_RH.Reset(static_cast<size_t>(r));
  m_RL.Reset(static_cast<size_t>(r));
  m_Bounds.Reset(static_cast<size_t>(Offset(m_nColumns + 1, kBounds)));
  CopyDoubles(m_Bounds.get(), other.m_Bounds.get(),
              Offset(m_nColumns + 1, kBounds));
  CopyDoubles(m_RH.get(), other.m_RH.get(), r);
  CopyDoubles(m_RL.get(), other.m_RL.get(), r);
  if (m_bWithData) {
    m_DH.Reset(static_cast<size_t>(d));
    m_DL.Reset(static_cast<size_t>(d));
    CopyDoubles(m_DH.get(), other.m_DH.get(), d);
    CopyDoubles(m_DL.get(), other.m_DL.get(), d);
  }
}

void CFactorStore::Reserve(int32_t k) {
  m_nHighest = std::max(m_nHighest, k);
  if (k <= m_nColumns) return;
  const int32_t columns = k + 10;
  const int32_t width = WidthFor(columns);
  HostArray<double> rh(static_cast<size_t>(Offset(columns + 1, width)));
  HostArray<double> rl(static_cast<size_t>(Offset(columns + 1, width)));
  HostArray<double> bounds(static_cast<size_t>(Offset(columns + 1, kBounds)));
  CopyDoubles(bounds.get(), m_Bounds.get(), Offset(m_nColumns + 1, kBounds));
  m_Bounds = std::move(bounds);
  HostArray<double> dh, dl;
  if (m_bWithData) {
    dh.Reset(static_cast<size_t>(Offset(columns + 1, m_nInputs)));
    dl.Reset(static_cast<size_t>(Offset(columns + 1, m_nInputs)));
  }
  for (int32_t c = 1; c <= m_nColumns; ++c) {
    CopyDoubles(rh.get() + Offset(c, width), RH(c), m_nUsed);
    CopyDoubles(rl.get() + Offset(c, width), RL(c), m_nUsed);
    ZeroDoubles(rh.get() + Offset(c, width) + m_nUsed, width - m_nUsed);
    ZeroDoubles(rl.get() + Offset(c, width) + m_nUsed, width - m_nUsed);
  }
  if (m_bWithData) {
    CopyDoubles(dh.get(), m_DH.get(), Offset(m_nColumns + 1, m_nInputs));
    CopyDoubles(dl.get(), m_DL.get(), Offset(m_nColumns + 1, m_nInputs));
    m_DH = std::move(dh);
    m_DL = std::move(dl);
  }
  m_RH = std::move(rh);
  m_RL = std::move(rl);
  m_nColumns = columns;
  m_nWidth = width;
}

void CFactorStore::Begin(int32_t n, const double* data, double scale,
                         bool with_data) {
  if (n != m_nInputs || with_data != m_bWithData) {
    // The data arrays are laid out for n inputs: made anew.
    m_nInputs = n;
    m_bWithData = with_data;
    m_DH.Reset(0);
    m_DL.Reset(0);
    if (with_data) {
      m_DH.Reset(static_cast<size_t>(Offset(m_nColumns + 1, n)));
      m_DL.Reset(static_cast<size_t>(Offset(m_nColumns + 1, n)));
    }
  }
  m_nHighest = 0;
  Reserve(n);
  m_nUsed = 0;
  for (int32_t i = 1; i <= n; ++i) {
    ZeroDoubles(RH(i), m_nWidth);
    ZeroDoubles(RL(i), m_nWidth);
    ZeroDoubles(Bound(i), kBounds);
    if (!with_data) continue;
    ZeroDoubles(DH(i), n);
    ZeroDoubles(DL(i), n);
    DH(i)[i - 1] = scale == 0.0 ? std::fabs(data[i - 1]) : std::sqrt(scale);
    Bound(i)[kLengthD] = DH(i)[i - 1];
  }
}

bool CFactorStore::HasRow(int32_t k) {
  Reserve(k);
  return m_nUsed < m_nWidth;
}

void CFactorStore::Compress(const int32_t* live, int32_t count) {
  // First the rows of one value each, merged per value: a pass over the
  // columns. Only when that frees less than a quarter of the basis, the
  // QR factorization (its cost grows with the square of the live values).
  int used = 0;
  int32_t* rows = RowBuffer();
  FACTOR_MERGE(m_nUsed, count, live, m_RH.get(), m_RL.get(), m_nWidth, rows,
               used);
  const int before = m_nUsed;
  m_nUsed = used;
  if (4 * (m_nWidth - used) < m_nWidth) {
    int rank = 0;
    FACTOR_QR(used, count, live, m_RH.get(), m_RL.get(), m_nWidth, rank);
    m_nUsed = rank;
  }
  // Both keep every length; their rounding moves each column by a few
  // units of double-double roundoff per row of the basis.
  const double growth = 4.0 * kUnitDD * static_cast<double>(before);
  for (int32_t p = 0; p < count; ++p) {
    double* b = Bound(live[p]);
    b[kErrorR] += growth * b[kLengthR];
  }
}

int32_t* CFactorStore::RowBuffer() {
  if (m_nWidth > m_nRowCap) {
    m_Rows.Reset(static_cast<size_t>(m_nWidth));
    m_nRowCap = m_nWidth;
  }
  return m_Rows.get();
}

void CFactorStore::NewRow(int32_t k, double local) {
  // Rows above the new one were left by earlier values in this column.
  ZeroDoubles(RH(k) + m_nUsed, m_nWidth - m_nUsed);
  ZeroDoubles(RL(k) + m_nUsed, m_nWidth - m_nUsed);
  if (local == 0.0) return;
  Require(m_nUsed < m_nWidth, "CFactorStore: no free basis row");
  RH(k)[m_nUsed] = local;
  ++m_nUsed;
  Bound(k)[kLengthR] = std::hypot(Bound(k)[kLengthR], local);
}

void CFactorStore::Combine(int32_t k, int32_t i, DoubleDouble ci, int32_t j,
                           DoubleDouble cj, double local) {
  const bool two = cj.hi != 0.0 || cj.lo != 0.0;
  Reserve(std::max(k, std::max(i, two ? j : 0)));
  const double a = std::fabs(ci.hi);
  const double b = two ? std::fabs(cj.hi) : 0.0;
  const double* x = Bound(i);
  const double* y = two ? Bound(j) : x;
  double* z = Bound(k);
  double squares = 0.0;
  FACTOR_COMBINE(m_nUsed, ci, RH(i), RL(i), cj, two ? RH(j) : nullptr,
                 two ? RL(j) : nullptr, RH(k), RL(k), squares);
  // k may be i or j: the bounds are read before they are written.
  const double error_r = std::hypot(std::hypot(a * x[kErrorR], b * y[kErrorR]),
                         2.0 * kUnitDD * (a * x[kLengthR] + b * y[kLengthR]));
  double error_d = 0.0;
  double length_d = 0.0;
  if (m_bWithData) {
    error_d = std::hypot(std::hypot(a * x[kErrorD], b * y[kErrorD]),
              2.0 * kUnitDD * (a * x[kLengthD] + b * y[kLengthD]));
    double data_squares = 0.0;
    FACTOR_COMBINE(m_nInputs, ci, DH(i), DL(i), cj, two ? DH(j) : nullptr,
                   two ? DL(j) : nullptr, DH(k), DL(k), data_squares);
    length_d = std::sqrt(data_squares);
  }
  z[kLengthR] = std::sqrt(squares);
  z[kErrorR] = error_r;
  z[kLengthD] = length_d;
  z[kErrorD] = error_d;
  NewRow(k, local);
}

void CFactorStore::LocalOnly(int32_t k, double local) {
  Reserve(k);
  ZeroDoubles(RH(k), m_nUsed);
  ZeroDoubles(RL(k), m_nUsed);
  if (m_bWithData) {
    ZeroDoubles(DH(k), m_nInputs);
    ZeroDoubles(DL(k), m_nInputs);
  }
  ZeroDoubles(Bound(k), kBounds);
  NewRow(k, local);
}

void CFactorStore::Compose(const int32_t* live, const double* deviation,
                           int32_t count) {
  m_nUsed = 0;
  for (int32_t p = 0; p < count; ++p) {
    Reserve(live[p]);
    NewRow(live[p], 0.0);
    Bound(live[p])[kLengthR] = 0.0;
    Bound(live[p])[kErrorR] = 0.0;
  }
  // Every live column is zero now; each gets a row of its own.
  for (int32_t p = 0; p < count; ++p) {
    if (deviation[p] == 0.0) continue;
    RH(live[p])[m_nUsed] = deviation[p];
    ++m_nUsed;
    Bound(live[p])[kLengthR] = deviation[p];
  }
}

const double* CFactorStore::RoundingHigh(int32_t k) const { return RH(k); }
const double* CFactorStore::RoundingLow(int32_t k) const { return RL(k); }
const double* CFactorStore::DataHigh(int32_t k) const { return DH(k); }
const double* CFactorStore::DataLow(int32_t k) const { return DL(k); }

int32_t* CFactorStore::ListBuffer(int32_t n) {
  if (n > m_nListCap) {
    m_List.Reset(static_cast<size_t>(n) + 10);
    m_nListCap = n + 10;
  }
  return m_List.get();
}

int64_t CFactorStore::AllocatedBytes() const {
  const int64_t columns = m_nColumns;
  int64_t doubles = 2 * columns * m_nWidth;
  if (m_bWithData) doubles += 2 * columns * m_nInputs;
  doubles += kBounds * columns;
  return 8 * doubles + 4 * (static_cast<int64_t>(m_nListCap) + m_nRowCap);
}

int64_t CFactorStore::UsedBytes() const {
  // The arrays of a store made for exactly the columns the run wrote.
  const int64_t columns = m_nHighest;
  int64_t doubles = 2 * columns * WidthFor(m_nHighest);
  if (m_bWithData) doubles += 2 * columns * m_nInputs;
  doubles += kBounds * columns;
  return 8 * doubles;
}

}  // namespace dravik
