// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/factor_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/exception.h"
#include "numeric/binary_exponent.h"
#include "numeric/factor_form.h"

namespace dravik {
namespace {

// Basis rows for c columns: twice as many as values can be alive, so that a
// compression (whose cost grows with the square of the live values) comes
// at most once in c new rounding errors.
int32_t WidthFor(int32_t c) { return 2 * c + 8; }
// Error rows for c columns: twice the basis rows, since the error columns
// of both functionals of c values may need 2 c rows after a rotation and
// a compression should leave at least half of them free.
int32_t ErrorWidthFor(int32_t c) { return 2 * WidthFor(c); }

// Unit roundoff of a double-double sum or product.
constexpr double kUnitDD = 0x1p-104;
// Relative error of a double product or sum, and a factor that rounds a
// bound of a few such operations up past their rounding.
constexpr double kUnitD = 0x1p-53;
constexpr double kRoundUp = 1.0 + 0x1p-30;

void CopyDoubles(double* to, const double* from, std::ptrdiff_t n) {
  if (n > 0) std::memcpy(to, from, static_cast<size_t>(n) * sizeof(double));
}

void ZeroDoubles(double* to, std::ptrdiff_t n) {
  if (n > 0) std::memset(to, 0, static_cast<size_t>(n) * sizeof(double));
}

// x 2^s: exact unless the result leaves the range of a double.
DoubleDouble Scale(DoubleDouble x, int32_t s) {
  return {TimesPowerOfTwo(x.hi, s), TimesPowerOfTwo(x.lo, s)};
}

bool IsZero(const ScaledDD& x) { return x.m.hi == 0.0 && x.m.lo == 0.0; }

// A functional whose stored length leaves [2^-kDrift, 2^kDrift] (after
// cancellation) is brought back to order 1.
constexpr int kDrift = 64;

}  // namespace

ScaledDD ToScaled(DoubleDouble x) {
  if (x.hi == 0.0 || !std::isfinite(x.hi)) return {x, 0, 0.0};
  const int32_t e = BinaryExponent(x.hi);
  return {Scale(x, -e), e};
}

CFactorStore::CFactorStore(const CFactorStore& other)
    : m_nColumns(other.m_nColumns),
      m_nHighest(other.m_nHighest),
      m_nWidth(other.m_nWidth),
      m_nErrorWidth(other.m_nErrorWidth),
      m_nUsed(other.m_nUsed),
      m_nErrorUsed(other.m_nErrorUsed),
      m_nErrorBlock(other.m_nErrorBlock),
      m_dErrorBlockRows(other.m_dErrorBlockRows),
      m_nInputs(other.m_nInputs),
      m_bWithData(other.m_bWithData) {
  const std::ptrdiff_t r = Offset(m_nColumns + 1, m_nWidth);
  const std::ptrdiff_t d = Offset(m_nColumns + 1, m_nInputs);
  m_RH.Reset(static_cast<size_t>(r));
  m_RL.Reset(static_cast<size_t>(r));
  m_Bounds.Reset(static_cast<size_t>(Offset(m_nColumns + 1, kBounds)));
  CopyDoubles(m_Bounds.get(), other.m_Bounds.get(),
              Offset(m_nColumns + 1, kBounds));
  const std::ptrdiff_t exps = Offset(m_nColumns + 1, kExps);
  m_Exps.Reset(static_cast<size_t>(exps));
  if (exps > 0) {
    std::memcpy(m_Exps.get(), other.m_Exps.get(),
                static_cast<size_t>(exps) * sizeof(int32_t));
  }
  CopyDoubles(m_RH.get(), other.m_RH.get(), r);
  CopyDoubles(m_RL.get(), other.m_RL.get(), r);
  const std::ptrdiff_t e = Offset(m_nColumns + 1, m_nErrorWidth);
  m_ER.Reset(static_cast<size_t>(e));
  CopyDoubles(m_ER.get(), other.m_ER.get(), e);
  if (m_bWithData) {
    m_ED.Reset(static_cast<size_t>(e));
    CopyDoubles(m_ED.get(), other.m_ED.get(), e);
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
  const int32_t ewidth = ErrorWidthFor(columns);
  HostArray<double> rh(static_cast<size_t>(Offset(columns + 1, width)));
  HostArray<double> rl(static_cast<size_t>(Offset(columns + 1, width)));
  HostArray<double> bounds(static_cast<size_t>(Offset(columns + 1, kBounds)));
  CopyDoubles(bounds.get(), m_Bounds.get(), Offset(m_nColumns + 1, kBounds));
  m_Bounds = std::move(bounds);
  HostArray<int32_t> exps(static_cast<size_t>(Offset(columns + 1, kExps)));
  const std::ptrdiff_t kept = Offset(m_nColumns + 1, kExps);
  if (kept > 0) {
    std::memcpy(exps.get(), m_Exps.get(), static_cast<size_t>(kept) * sizeof(int32_t));
  }
  m_Exps = std::move(exps);
  HostArray<double> dh, dl;
  HostArray<double> er(static_cast<size_t>(Offset(columns + 1, ewidth)));
  HostArray<double> ed;
  if (m_bWithData) {
    dh.Reset(static_cast<size_t>(Offset(columns + 1, m_nInputs)));
    dl.Reset(static_cast<size_t>(Offset(columns + 1, m_nInputs)));
    ed.Reset(static_cast<size_t>(Offset(columns + 1, ewidth)));
  }
  for (int32_t c = 1; c <= m_nColumns; ++c) {
    CopyDoubles(rh.get() + Offset(c, width), RH(c), m_nUsed);
    CopyDoubles(rl.get() + Offset(c, width), RL(c), m_nUsed);
    ZeroDoubles(rh.get() + Offset(c, width) + m_nUsed, width - m_nUsed);
    ZeroDoubles(rl.get() + Offset(c, width) + m_nUsed, width - m_nUsed);
    CopyDoubles(er.get() + Offset(c, ewidth), ER(c), m_nErrorUsed);
    ZeroDoubles(er.get() + Offset(c, ewidth) + m_nErrorUsed,
                ewidth - m_nErrorUsed);
    if (m_bWithData) {
      CopyDoubles(ed.get() + Offset(c, ewidth), ED(c), m_nErrorUsed);
      ZeroDoubles(ed.get() + Offset(c, ewidth) + m_nErrorUsed,
                  ewidth - m_nErrorUsed);
    }
  }
  m_ER = std::move(er);
  m_ED = std::move(ed);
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
  m_nErrorWidth = ewidth;
}

void CFactorStore::Begin(int32_t n, const double* data, double common,
                         bool with_data) {
  if (n != m_nInputs || with_data != m_bWithData) {
    // The data arrays are laid out for n inputs: made anew.
    m_nInputs = n;
    m_bWithData = with_data;
    m_DH.Reset(0);
    m_DL.Reset(0);
    m_ED.Reset(0);
    if (with_data) {
      m_DH.Reset(static_cast<size_t>(Offset(m_nColumns + 1, n)));
      m_DL.Reset(static_cast<size_t>(Offset(m_nColumns + 1, n)));
      m_ED.Reset(static_cast<size_t>(Offset(m_nColumns + 1, m_nErrorWidth)));
    }
  }
  m_nHighest = 0;
  Reserve(n);
  m_nUsed = 0;
  m_nErrorUsed = 0;
  m_nErrorBlock = 0;
  m_dErrorBlockRows = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    ZeroDoubles(RH(i), m_nWidth);
    ZeroDoubles(RL(i), m_nWidth);
    ZeroDoubles(ER(i), m_nErrorWidth);
    if (with_data) ZeroDoubles(ED(i), m_nErrorWidth);
    ZeroDoubles(Bound(i), kBounds);
    Exp(i)[kExpR] = 0;
    Exp(i)[kExpD] = 0;
    if (!with_data) continue;
    ZeroDoubles(DH(i), n);
    ZeroDoubles(DL(i), n);
    const ScaledDD d =
        ToScaled(common == 0.0 ? std::fabs(data[i - 1]) : common);
    DH(i)[i - 1] = d.m.hi;
    Exp(i)[kExpD] = d.e;
    Bound(i)[kLengthD] = d.m.hi;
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
  // units of double-double roundoff per row of the basis. That error is
  // made here, in each column alone: an error row of its own (or, without
  // room for them, the error columns' own bound).
  const double growth = 4.0 * kUnitDD * static_cast<double>(before);
  if (m_nErrorUsed + count > m_nErrorWidth) CompressErrors(live, count);
  const bool room = m_nErrorUsed + count <= m_nErrorWidth;
  for (int32_t p = 0; p < count; ++p) {
    double* b = Bound(live[p]);
    const double made = growth * b[kLengthR];
    b[kErrorR] += made;
    if (made == 0.0) continue;
    if (room) {
      // Every live column is zero in the free rows.
      ER(live[p])[m_nErrorUsed++] = made;
    } else {
      b[kSlackR] += made;
    }
  }
}

bool CFactorStore::HasErrorRow(int32_t k) {
  Reserve(k);
  return m_nErrorUsed < m_nErrorWidth;
}

void CFactorStore::CompressErrors(const int32_t* live, int32_t count) {
  int used = 0;
  int block = m_nErrorBlock;
  double* ed = m_bWithData ? m_ED.get() : nullptr;
  ERROR_MERGE(m_nErrorUsed, count, live, m_ER.get(), ed, m_nErrorWidth,
              RowBuffer(), block, used);
  m_nErrorUsed = used;
  m_nErrorBlock = block;
  if (4 * (m_nErrorWidth - used) >= m_nErrorWidth) return;
  // The rotation: every row joins the block. Its rounding in double moves
  // each column by a few units of roundoff per row of its length, which
  // counts with the block's weight; that goes to the slack.
  const int32_t total = m_bWithData ? 2 * count : count;
  m_dErrorBlockRows += static_cast<double>(used - block);
  const double moved = 8.0 * kUnitD * static_cast<double>(used + total) *
                       std::sqrt(m_dErrorBlockRows);
  for (int32_t p = 0; p < count; ++p) {
    double* b = Bound(live[p]);
    double lr = 0.0;
    double ld = 0.0;
    for (int32_t row = 0; row < used; ++row) {
      lr = std::hypot(lr, ER(live[p])[row]);
      if (m_bWithData) ld = std::hypot(ld, ED(live[p])[row]);
    }
    b[kSlackR] += moved * lr;
    b[kSlackD] += moved * ld;
  }
  // The factor and its work are needed only here (they grow with the
  // square of the live values): made for this rotation alone.
  int rank = 0;
  {
    HostArray<double> work(static_cast<size_t>(ErrorQRWork(total)));
    ERROR_QR(used, count, live, m_ER.get(), ed, m_nErrorWidth, work.get(),
             rank);
  }
  m_nErrorUsed = rank;
  m_nErrorBlock = rank;
  if (4 * (m_nErrorWidth - rank) >= m_nErrorWidth) return;
  // Too little freed even so: every live column's error rows go into its
  // own bound (the triangle inequality: what they add to a combination is
  // at most the weighted length of its block part).
  const double weight = std::sqrt(m_dErrorBlockRows) * kRoundUp;
  for (int32_t p = 0; p < count; ++p) {
    double* b = Bound(live[p]);
    double sr = 0.0;
    double sd = 0.0;
    double* r = ER(live[p]);
    double* d = ED(live[p]);
    for (int32_t row = 0; row < m_nErrorUsed; ++row) {
      sr = std::hypot(sr, r[row]);
      r[row] = 0.0;
      if (d != nullptr) {
        sd = std::hypot(sd, d[row]);
        d[row] = 0.0;
      }
    }
    b[kSlackR] += sr * weight;
    b[kSlackD] += sd * weight;
  }
  m_nErrorUsed = 0;
  m_nErrorBlock = 0;
  m_dErrorBlockRows = 0.0;
}

void CFactorStore::NewErrorRow(int32_t k, double r, double d) {
  ZeroDoubles(ER(k) + m_nErrorUsed, m_nErrorWidth - m_nErrorUsed);
  if (m_bWithData) ZeroDoubles(ED(k) + m_nErrorUsed, m_nErrorWidth - m_nErrorUsed);
  if (r == 0.0 && d == 0.0) return;
  Require(m_nErrorUsed < m_nErrorWidth, "CFactorStore: no free error row");
  ER(k)[m_nErrorUsed] = r;
  if (m_bWithData) ED(k)[m_nErrorUsed] = d;
  ++m_nErrorUsed;
}

int32_t* CFactorStore::RowBuffer() {
  if (m_nErrorWidth > m_nRowCap) {
    m_Rows.Reset(static_cast<size_t>(m_nErrorWidth));
    m_nRowCap = m_nErrorWidth;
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

double CFactorStore::CombineSide(int32_t rows, ScaledDD ci, const double* xh,
                                 const double* xl, const double* xb,
                                 int32_t ex, ScaledDD cj, const double* yh,
                                 const double* yl, const double* yb,
                                 int32_t ey, int length_at, ScaledDD extra,
                                 double* zh, double* zl, double* zb,
                                 int32_t* ez, const double* ex_col,
                                 const double* ey_col, double* ez_col,
                                 double* made) {
  const int error_at = length_at + 1;
  const int slack_at = length_at == kLengthR ? kSlackR : kSlackD;
  const bool two = !IsZero(cj);
  // zb may be xb or yb: the operands' bounds are read first.
  const double lx = xb[length_at];
  const double rx = xb[error_at];
  const double ly = two ? yb[length_at] : 0.0;
  const double ry = two ? yb[error_at] : 0.0;
  const double sx = xb[slack_at];
  const double sy = two ? yb[slack_at] : 0.0;
  // The new units: those of the largest term, so that the stored entries
  // stay of order 1.
  bool any = false;
  int32_t units = 0;
  auto consider = [&](double mantissa, int32_t exponent) {
    if (!(mantissa > 0.0) || !std::isfinite(mantissa)) return;
    const int32_t t = BinaryExponent(mantissa) + exponent;
    if (!any || t > units) units = t;
    any = true;
  };
  // An operand whose stored functional is zero may still carry an error
  // (its terms cancelled to exactly zero in double-double while the exact
  // functional is not zero): its error columns and bounds are carried on,
  // and their size stands in for its length in the choice of units.
  auto carried = [](double length, double error, double slack,
                    const double* col, int32_t n) {
    if (length > 0.0) return length;
    double sum = error + slack;
    for (int32_t r = 0; r < n; ++r) sum += std::fabs(col[r]);
    return sum;
  };
  const int32_t erows = m_nErrorUsed;
  const double kx = carried(lx, rx, sx, ex_col, erows);
  const double ky = two ? carried(ly, ry, sy, ey_col, erows) : 0.0;
  consider(std::fabs(ci.m.hi) * kx, ci.e + ex);
  if (two) consider(std::fabs(cj.m.hi) * ky, cj.e + ey);
  consider(std::fabs(extra.m.hi), extra.e);
  // An operand whose functional is zero adds nothing (its coefficient in
  // the new units need not be a double).
  const DoubleDouble a =
      lx > 0.0 ? Scale(ci.m, ci.e + ex - units) : DoubleDouble{0.0, 0.0};
  const DoubleDouble b = two && ly > 0.0 ? Scale(cj.m, cj.e + ey - units)
                                         : DoubleDouble{0.0, 0.0};
  const bool with_y = b.hi != 0.0 || b.lo != 0.0;
  double squares = 0.0;
  // The rounding this combination actually made (its Euclidean norm).
  double rounded = 0.0;
  if (a.hi == 0.0 && !with_y) {
    std::fill(zh, zh + rows, 0.0);
    std::fill(zl, zl + rows, 0.0);
  } else if (a.hi == 0.0) {
    FACTOR_COMBINE_RESIDUAL(rows, b, yh, yl, a, nullptr, nullptr, zh, zl,
                            squares, rounded);
  } else {
    FACTOR_COMBINE_RESIDUAL(rows, a, xh, xl, b, with_y ? yh : nullptr,
                            with_y ? yl : nullptr, zh, zl, squares, rounded);
  }
  const double fa = std::fabs(a.hi);
  const double fb = std::fabs(b.hi);
  // The coefficients that carry the operands' errors (also where their
  // functional is zero).
  const DoubleDouble ag =
      kx > 0.0 ? Scale(ci.m, ci.e + ex - units) : DoubleDouble{0.0, 0.0};
  const DoubleDouble bg = two && ky > 0.0 ? Scale(cj.m, cj.e + ey - units)
                                          : DoubleDouble{0.0, 0.0};
  const double ga = std::fabs(ag.hi);
  const double gb = std::fabs(bg.hi);
  // The inherited errors, the double-double rounding of the terms, the
  // partials' own errors. A term scaled below the smallest double
  // (negligible against the largest one) or an entry's product
  // underflowing loses at most kFactorUnderflowLoss per row (nothing when
  // there are no terms).
  // The error made here (the local part) is also what this step adds to
  // the error columns, in a row of its own.
  // The rounding is the one measured entry by entry (an exact product or
  // a sum of disjoint rows adds nothing), within 2^-148 of the terms; its
  // worst case 2 u_dd (|a| |x| + |b| |y|) is the bound where that is
  // smaller.
  const double terms_size = fa * lx + fb * ly;
  const double rounding =
      std::fmin(rounded + 0x1p-148 * terms_size, 2.0 * kUnitDD * terms_size);
  const double local =
      rounding + fa * ci.err * (lx + rx) + fb * cj.err * (ly + ry);
  double error = std::hypot(std::hypot(ga * rx, gb * ry), local);
  double step = local;
  if (lx > 0.0 || ly > 0.0) {
    error += kFactorUnderflowLoss * static_cast<double>(rows + 1);
    step += kFactorUnderflowLoss * static_cast<double>(rows + 1);
  }
  double length = std::sqrt(squares);
  if (squares < 0x1p-900) {
    // Terms that cancelled far (the data functionals of l / (x1 + l), l
    // cancelling, leave x1's 2^-974 in units of 1): the squares of the
    // entries underflow, and a length 0 would drop the functional from
    // every later combination. The length of the entries scaled to order 1
    // instead.
    double largest = 0.0;
    for (int32_t r = 0; r < rows; ++r) {
      largest = std::fmax(largest, std::fabs(zh[r]));
    }
    if (largest > 0.0) {
      const int32_t up = -BinaryExponent(largest);
      double scaled = 0.0;
      for (int32_t r = 0; r < rows; ++r) {
        const double t = TimesPowerOfTwo(zh[r], up);
        scaled += t * t;
      }
      length = TimesPowerOfTwo(std::sqrt(scaled), -up);
    }
  }
  double row = TimesPowerOfTwo(extra.m.hi, extra.e - units);
  error += row * extra.err;
  step += row * extra.err;
  // The error columns: the same combination, in double, with the high
  // parts of the coefficients. What that computation itself may miss (its
  // rounding, the low parts and the partials' errors, products below the
  // smallest double) adds to the slack, as do the operands' slacks.
  double terms = 0.0;
  if (ag.hi == 0.0 && bg.hi == 0.0) {
    std::fill(ez_col, ez_col + erows, 0.0);
  } else if (ag.hi == 0.0) {
    for (int32_t r = 0; r < erows; ++r) {
      ez_col[r] = bg.hi * ey_col[r];
      terms += std::fabs(ez_col[r]);
    }
  } else if (bg.hi == 0.0) {
    for (int32_t r = 0; r < erows; ++r) {
      ez_col[r] = ag.hi * ex_col[r];
      terms += std::fabs(ez_col[r]);
    }
  } else {
    for (int32_t r = 0; r < erows; ++r) {
      const double p = ag.hi * ex_col[r];
      const double q = bg.hi * ey_col[r];
      ez_col[r] = p + q;
      terms += std::fabs(p) + std::fabs(q);
    }
  }
  const double relative =
      2.0 * kUnitD + std::fmax(ci.err, two ? cj.err : 0.0) + kUnitDD;
  double slack = (ga * sx + gb * sy + relative * terms) * kRoundUp;
  if (terms > 0.0) {
    slack += kFactorUnderflowLoss * static_cast<double>(erows + 1);
  }
  const double total = std::hypot(length, row);
  if (total > 0.0 && std::isfinite(total) &&
      (total < TimesPowerOfTwo(1.0, -kDrift) ||
                      total > TimesPowerOfTwo(1.0, kDrift))) {
    // The terms cancelled far: the entries are scaled back up (exactly).
    const int32_t shift = -BinaryExponent(total);
    for (int32_t r = 0; r < rows; ++r) {
      zh[r] = TimesPowerOfTwo(zh[r], shift);
      zl[r] = TimesPowerOfTwo(zl[r], shift);
    }
    for (int32_t r = 0; r < erows; ++r) {
      ez_col[r] = TimesPowerOfTwo(ez_col[r], shift);
    }
    length = TimesPowerOfTwo(length, shift);
    error = TimesPowerOfTwo(error, shift);
    step = TimesPowerOfTwo(step, shift);
    slack = TimesPowerOfTwo(slack, shift);
    units -= shift;
    row = TimesPowerOfTwo(extra.m.hi, extra.e - units);
  }
  zb[length_at] = length;
  zb[error_at] = error;
  zb[slack_at] = slack;
  *ez = units;
  *made = step;
  return row;
}

void CFactorStore::Combine(int32_t k, int32_t i, ScaledDD ci, int32_t j,
                           ScaledDD cj, ScaledDD local) {
  const bool two = !IsZero(cj);
  Reserve(std::max(k, std::max(i, two ? j : 0)));
  // k may be i or j: the operands' exponents are read before they are
  // written.
  const int32_t xr = Exp(i)[kExpR];
  const int32_t xd = Exp(i)[kExpD];
  const int32_t yr = two ? Exp(j)[kExpR] : 0;
  const int32_t yd = two ? Exp(j)[kExpD] : 0;
  double* z = Bound(k);
  int32_t er = 0;
  int32_t ed = 0;
  double made_r = 0.0;
  double made_d = 0.0;
  const double row =
      CombineSide(m_nUsed, ci, RH(i), RL(i), Bound(i), xr, cj,
                  two ? RH(j) : nullptr, two ? RL(j) : nullptr,
                  two ? Bound(j) : nullptr, yr, kLengthR, local, RH(k),
                  RL(k), z, &er, ER(i), two ? ER(j) : nullptr, ER(k),
                  &made_r);
  if (m_bWithData) {
    CombineSide(m_nInputs, ci, DH(i), DL(i), Bound(i), xd, cj,
                two ? DH(j) : nullptr, two ? DL(j) : nullptr,
                two ? Bound(j) : nullptr, yd, kLengthD, ScaledDD{}, DH(k),
                DL(k), z, &ed, ED(i), two ? ED(j) : nullptr, ED(k), &made_d);
  } else {
    z[kLengthD] = 0.0;
    z[kErrorD] = 0.0;
    z[kSlackD] = 0.0;
  }
  Exp(k)[kExpR] = er;
  Exp(k)[kExpD] = ed;
  NewRow(k, row);
  if ((made_r != 0.0 || made_d != 0.0) && m_nErrorUsed >= m_nErrorWidth) {
    // No row (the caller did not compress): the error goes to the slack.
    z[kSlackR] += made_r;
    if (m_bWithData) z[kSlackD] += made_d;
    made_r = made_d = 0.0;
  }
  NewErrorRow(k, made_r, made_d);
}

void CFactorStore::LocalOnly(int32_t k, ScaledDD local) {
  Reserve(k);
  ZeroDoubles(RH(k), m_nUsed);
  ZeroDoubles(RL(k), m_nUsed);
  if (m_bWithData) {
    ZeroDoubles(DH(k), m_nInputs);
    ZeroDoubles(DL(k), m_nInputs);
    ZeroDoubles(ED(k), m_nErrorUsed);
  }
  ZeroDoubles(ER(k), m_nErrorUsed);
  ZeroDoubles(Bound(k), kBounds);
  const ScaledDD unit = ToScaled(local.m);
  Exp(k)[kExpR] = unit.m.hi != 0.0 ? unit.e + local.e : 0;
  Exp(k)[kExpD] = 0;
  Bound(k)[kErrorR] = unit.m.hi * local.err;
  NewRow(k, unit.m.hi);
  double made = unit.m.hi * local.err;
  if (made != 0.0 && m_nErrorUsed >= m_nErrorWidth) {
    Bound(k)[kSlackR] = made;
    made = 0.0;
  }
  NewErrorRow(k, made, 0.0);
}

void CFactorStore::Compose(const int32_t* live, const double* deviation,
                           int32_t count) {
  m_nUsed = 0;
  for (int32_t p = 0; p < count; ++p) {
    Reserve(live[p]);
    NewRow(live[p], 0.0);
    Bound(live[p])[kLengthR] = 0.0;
    Bound(live[p])[kErrorR] = 0.0;
    // The new rounding functionals are exact: their errors start anew.
    ZeroDoubles(ER(live[p]), m_nErrorWidth);
    Bound(live[p])[kSlackR] = 0.0;
    Exp(live[p])[kExpR] = 0;
  }
  // Every live column is zero now; each gets a row of its own.
  for (int32_t p = 0; p < count; ++p) {
    const ScaledDD d = ToScaled(deviation[p]);
    if (d.m.hi == 0.0) continue;
    RH(live[p])[m_nUsed] = d.m.hi;
    ++m_nUsed;
    Bound(live[p])[kLengthR] = d.m.hi;
    Exp(live[p])[kExpR] = d.e;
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
  int64_t doubles = columns * (2 * m_nWidth + m_nErrorWidth);
  if (m_bWithData) doubles += columns * (2 * m_nInputs + m_nErrorWidth);
  doubles += kBounds * columns;
  return 8 * doubles +
         4 * (static_cast<int64_t>(m_nListCap) + m_nRowCap + kExps * columns);
}

int64_t CFactorStore::UsedBytes() const {
  // The arrays of a store made for exactly the columns the run wrote.
  const int64_t columns = m_nHighest;
  int64_t doubles =
      columns * (2 * WidthFor(m_nHighest) + ErrorWidthFor(m_nHighest));
  if (m_bWithData) {
    doubles += columns * (2 * m_nInputs + ErrorWidthFor(m_nHighest));
  }
  doubles += kBounds * columns;
  return 8 * doubles + 4 * kExps * columns;
}

}  // namespace dravik
