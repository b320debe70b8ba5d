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

#include "base/exception.h"
#include "store/brennik.h"

namespace dravik {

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
  if (!m_Factors.HasRow(k) && local.m.hi != 0.0) {
    int32_t* list = nullptr;
    const int32_t count = LiveValueColumns(k, list);
    m_Factors.Compress(list, count);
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
  auto A = [&s](int32_t p, int32_t q) -> double& { return s.UncheckedA(p, q); };
  auto B = [&s](int32_t p, int32_t q) -> double& { return s.UncheckedB(p, q); };
  if (cj == 0.0) {
    for (; c != nullptr && c->m_nIndex < k; c = c->m_pNext) {
      const int32_t t = c->m_nIndex;
      A(t, k) = ci * A(i, t);
      if (with_b) B(t, k) = ci * B(i, t);
    }
    if (c == nullptr || c->m_nIndex != k) {
      throw CException("dravik:internal", "i!=t in CBrennik.");
    }
    A(k, k) = v + (ci * ci) * A(i, i);
    if (with_b) B(k, k) = (ci * ci) * B(i, i);
    for (c = c->m_pNext; c != nullptr; c = c->m_pNext) {
      const int32_t t = c->m_nIndex;
      A(k, t) = ci * A(i, t);
      if (with_b) B(k, t) = ci * B(i, t);
    }
    return;
  }
  for (; c != nullptr && c->m_nIndex < k; c = c->m_pNext) {
    const int32_t t = c->m_nIndex;
    A(t, k) = cj * A(j, t) + ci * A(i, t);
    if (with_b) B(t, k) = cj * B(j, t) + ci * B(i, t);
  }
  if (c == nullptr || c->m_nIndex != k) {
    throw CException("dravik:internal", "i!=t in CBrennik::update.");
  }
  A(k, k) = (cj * (ci * 2.0)) * A(i, j) +
            (v + ((cj * cj) * A(j, j) + (ci * ci) * A(i, i)));
  if (with_b) {
    B(k, k) = (cj * (ci * 2.0)) * B(i, j) +
              ((cj * cj) * B(j, j) + (ci * ci) * B(i, i));
  }
  for (c = c->m_pNext; c != nullptr; c = c->m_pNext) {
    const int32_t t = c->m_nIndex;
    A(k, t) = cj * A(j, t) + ci * A(i, t);
    if (with_b) B(k, t) = cj * B(j, t) + ci * B(i, t);
  }
}

}  // namespace dravik
