// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The matrix update of one recorded operation.
//
// New column k is z = ci x + cj y with x in column i and y in column j, plus
// a local rounding error of variance v in A. Its entries with every live
// column t follow from bilinearity, A(t, k) = cj A(j, t) + ci A(i, t); the
// order of evaluation below is part of the result, so that runs of the same
// arithmetic give bit-identical matrices.
#include <cmath>
#include <cstddef>

#include "base/exception.h"
#include "store/brennik.h"

namespace dravik {

namespace {

// The loops of the update over the active list from its head `c`, for a
// store whose columns have S doubles per entry (B beside A when S is 2).
// Entry (p, q), p <= q, of A is element p of column q; each live column t
// is reached through its own record, so the entries with t are read and
// written without a lookup: (t, i) lies in column i when t <= i and in
// column t otherwise, and likewise for j and k. The arithmetic of every
// entry is that of the rule in the file comment, in the same order.
template <int S, bool WithB>
void UpdateLoop(CBrennikCol* c, wmatrix& s, int32_t k, int32_t i, double ci,
                double v, int32_t j, double cj) {
  static_assert(!WithB || S == 2, "B lies beside A only in the shared layout");
  CBrennikCol& zk = s.Column(k);
  const CBrennikCol& xi = s.Column(i);
  if (zk.m_nStride != S || xi.m_nStride != S) {
    throw CException("dravik:internal", "stride in CBrennik::update.");
  }
  double* const col_k = zk.m_pA;
  const double* const col_i = xi.m_pA;
  const ptrdiff_t row_i = static_cast<ptrdiff_t>(i - 1) * S;
  const ptrdiff_t row_k = static_cast<ptrdiff_t>(k - 1) * S;
  auto at_i = [&](const CBrennikCol* t) -> const double* {
    return t->m_nIndex <= i ? col_i + static_cast<ptrdiff_t>(t->m_nIndex - 1) * S
                            : t->m_pA + row_i;
  };
  if (cj == 0.0) {
    for (; c != nullptr && c->m_nIndex < k; c = c->m_pNext) {
      const double* a_i = at_i(c);
      double* a_k = col_k + static_cast<ptrdiff_t>(c->m_nIndex - 1) * S;
      a_k[0] = ci * a_i[0];
      if (WithB) a_k[1] = ci * a_i[1];
    }
    if (c == nullptr || c->m_nIndex != k) {
      throw CException("dravik:internal", "i!=t in CBrennik.");
    }
    double* a_kk = col_k + row_k;
    const double* a_ii = col_i + row_i;
    a_kk[0] = v + (ci * ci) * a_ii[0];
    if (WithB) a_kk[1] = (ci * ci) * a_ii[1];
    for (c = c->m_pNext; c != nullptr; c = c->m_pNext) {
      const double* a_i = at_i(c);
      double* a_k = c->m_pA + row_k;
      a_k[0] = ci * a_i[0];
      if (WithB) a_k[1] = ci * a_i[1];
    }
    return;
  }
  const CBrennikCol& yj = s.Column(j);
  if (yj.m_nStride != S) {
    throw CException("dravik:internal", "stride in CBrennik::update.");
  }
  const double* const col_j = yj.m_pA;
  const ptrdiff_t row_j = static_cast<ptrdiff_t>(j - 1) * S;
  auto at_j = [&](const CBrennikCol* t) -> const double* {
    return t->m_nIndex <= j ? col_j + static_cast<ptrdiff_t>(t->m_nIndex - 1) * S
                            : t->m_pA + row_j;
  };
  for (; c != nullptr && c->m_nIndex < k; c = c->m_pNext) {
    const double* a_i = at_i(c);
    const double* a_j = at_j(c);
    double* a_k = col_k + static_cast<ptrdiff_t>(c->m_nIndex - 1) * S;
    a_k[0] = cj * a_j[0] + ci * a_i[0];
    if (WithB) a_k[1] = cj * a_j[1] + ci * a_i[1];
  }
  if (c == nullptr || c->m_nIndex != k) {
    throw CException("dravik:internal", "i!=t in CBrennik::update.");
  }
  // A(i, j) lies in the column of the larger index.
  const double* a_ij = i <= j ? col_j + row_i : col_i + row_j;
  const double* a_ii = col_i + row_i;
  const double* a_jj = col_j + row_j;
  double* a_kk = col_k + row_k;
  a_kk[0] = (cj * (ci * 2.0)) * a_ij[0] +
            (v + ((cj * cj) * a_jj[0] + (ci * ci) * a_ii[0]));
  if (WithB) {
    a_kk[1] = (cj * (ci * 2.0)) * a_ij[1] +
              ((cj * cj) * a_jj[1] + (ci * ci) * a_ii[1]);
  }
  for (c = c->m_pNext; c != nullptr; c = c->m_pNext) {
    const double* a_i = at_i(c);
    const double* a_j = at_j(c);
    double* a_k = c->m_pA + row_k;
    a_k[0] = cj * a_j[0] + ci * a_i[0];
    if (WithB) a_k[1] = cj * a_j[1] + ci * a_i[1];
  }
}

}  // namespace

void CBrennik::LocalTermOnly(int32_t k, double v, bool with_b) {
  wmatrix& s = m_Store;
  for (int32_t t = s.First(); t != 0; t = s.Next(t)) {
    if (t == k) continue;
    s.EntryA(t, k) = 0.0;
    if (with_b) s.EntryB(t, k) = 0.0;
  }
  s.EntryA(k, k) = v;
  if (with_b) s.EntryB(k, k) = 0.0;
  s.Column(k).m_dMagA = std::sqrt(v);
  s.Column(k).m_dMagB = 0.0;
}

void CBrennik::UpdateFactors(int32_t k, int32_t i, int32_t j) {
  // The partials of this operation, as GeneralOperation made them from ci
  // and cj (with exponents a double may not hold).
  ScaledDD left = m_LeftPartial;
  ScaledDD right = m_RightPartial;
  if (left.m.hi == 0.0) {
    i = j;
    left = right;
    right = ScaledDD{};
  }
  const ScaledDD local = m_LocalDeviation;
  const bool rounding_full = !m_Factors.HasRow(k) && local.m.hi != 0.0;
  if (rounding_full || !m_Factors.HasErrorRow(k)) {
    int32_t* list = nullptr;
    const int32_t count = LiveValueColumns(k, list);
    if (rounding_full) m_Factors.Compress(list, count);
    if (!m_Factors.HasErrorRow(k)) m_Factors.CompressErrors(list, count);
  }
  if (left.m.hi == 0.0) {
    m_Factors.LocalOnly(k, local);
  } else {
    m_Factors.Combine(k, i, left, j, right, local);
  }
}

void CBrennik::UpdateColumns(int32_t k, int32_t i, double ci, double v,
                             int32_t j, double cj, bool with_b) {
  if (m_bFactorForm) UpdateFactors(k, i, j);
  if (ci == 0.0) {
    i = j;
    ci = cj;
    cj = 0.0;
    if (ci == 0.0) {
      // An operation on constants only: nothing but its own rounding error.
      LocalTermOnly(k, v, with_b);
      return;
    }
  }
  wmatrix& s = m_Store;
  // Every index the loops read is checked once here (an index outside the
  // store fails as any access does); the loops then walk the active list
  // and read the packed columns directly, as this is the analysis's
  // innermost loop. In single-matrix mode there is no B to read.
  CBrennikCol* c = s.ActiveHead();
  s.Column(k);
  s.Column(i);
  if (cj != 0.0) s.Column(j);
  if (with_b && s.Single()) ThrowColumnIndexFailure();
  {
    // Magnitudes of the new column (see CBrennikCol).
    const CBrennikCol& x = s.Column(i);
    const double mag_a = std::fabs(ci) * x.m_dMagA +
                         (cj != 0.0 ? std::fabs(cj) * s.Column(j).m_dMagA : 0.0);
    const double mag_b = std::fabs(ci) * x.m_dMagB +
                         (cj != 0.0 ? std::fabs(cj) * s.Column(j).m_dMagB : 0.0);
    CBrennikCol& z = s.Column(k);
    z.m_dMagA = std::sqrt(mag_a * mag_a + v);
    z.m_dMagB = mag_b;
  }
  if (s.Single()) {
    UpdateLoop<1, false>(c, s, k, i, ci, v, j, cj);
  } else if (with_b) {
    UpdateLoop<2, true>(c, s, k, i, ci, v, j, cj);
  } else {
    UpdateLoop<2, false>(c, s, k, i, ci, v, j, cj);
  }
}

}  // namespace dravik
