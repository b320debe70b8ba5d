// The matrix update of one recorded operation.
//
// New column k is z = ci x + cj y with x in column i and y in column j, plus
// a local rounding error of variance v in A. Its entries with every live
// column t follow from bilinearity, A(t, k) = cj A(j, t) + ci A(i, t); the
// order of evaluation below is part of the result, so that runs of the same
// arithmetic give bit-identical matrices.
#include "gateway/exception.h"
#include "matrix/brennik.h"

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
}

void CBrennik::UpdateColumns(int32_t k, int32_t i, double ci, double v,
                             int32_t j, double cj, bool with_b) {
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
  int32_t t = s.First();
  if (cj == 0.0) {
    for (; t != 0 && t < k; t = s.Next(t)) {
      s.EntryA(t, k) = ci * s.EntryA(i, t);
      if (with_b) s.EntryB(t, k) = ci * s.EntryB(i, t);
    }
    if (t != k) throw CException("dravik:internal", "i!=t in CBrennik.");
    s.EntryA(k, k) = v + (ci * ci) * s.EntryA(i, i);
    if (with_b) s.EntryB(k, k) = (ci * ci) * s.EntryB(i, i);
    for (t = s.Next(k); t != 0; t = s.Next(t)) {
      s.EntryA(k, t) = ci * s.EntryA(i, t);
      if (with_b) s.EntryB(k, t) = ci * s.EntryB(i, t);
    }
    return;
  }
  for (; t != 0 && t < k; t = s.Next(t)) {
    s.EntryA(t, k) = cj * s.EntryA(j, t) + ci * s.EntryA(i, t);
    if (with_b) s.EntryB(t, k) = cj * s.EntryB(j, t) + ci * s.EntryB(i, t);
  }
  if (t != k) {
    throw CException("dravik:internal", "i!=t in CBrennik::update.");
  }
  s.EntryA(k, k) = (cj * (ci * 2.0)) * s.EntryA(i, j) +
                   (v + ((cj * cj) * s.EntryA(j, j) + (ci * ci) * s.EntryA(i, i)));
  if (with_b) {
    s.EntryB(k, k) = (cj * (ci * 2.0)) * s.EntryB(i, j) +
                     ((cj * cj) * s.EntryB(j, j) + (ci * ci) * s.EntryB(i, i));
  }
  for (t = s.Next(k); t != 0; t = s.Next(t)) {
    s.EntryA(k, t) = cj * s.EntryA(j, t) + ci * s.EntryA(i, t);
    if (with_b) s.EntryB(k, t) = cj * s.EntryB(j, t) + ci * s.EntryB(i, t);
  }
}

}  // namespace dravik
