// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CBrennikCol: the record of one column of the weight-matrix store.
//
// A column holds one live value of a run: its reference count, its kind and
// value, the link of the list (free or active) it is on, and the start of its
// packed column in A (and B) with the distance between its entries. The
// packed storage belongs to the store (wmatrix); a record only points into
// it, and those pointers are renewed whenever the store grows or changes its
// layout.
#ifndef DRAVIK_STORE_BRENNIK_COL_H
#define DRAVIK_STORE_BRENNIK_COL_H

#include <cstddef>
#include <cstdint>

namespace dravik {

// Kinds of a column; a positive kind k is declared output number k.
enum ColumnKind : int32_t {
  kOperationResult = -1,
  kConstantColumn = -2,  // also the state of a blank column
  kInputColumn = -3,
};

// Throws the code 17 record "Index out of range in CBrennikCol.".
[[noreturn]] void ThrowColumnIndexFailure();

struct CBrennikCol {
  int32_t m_nRefs;
  int32_t m_nIndex;  // own 1-based index = number of entries of the column
  int32_t m_nKind;
  // Doubles from one entry of the column to the next: 2 while the store
  // keeps A(p, q) and B(p, q) side by side, 1 otherwise.
  int32_t m_nStride;
  double m_dValue;
  // Size of the column's error functionals taken in absolute value: the
  // Euclidean norm of the rounding functional (for A) and of the data
  // functional (for B) if every combination added magnitudes instead of
  // signed terms. The diagonal entry A(k, k) is computed from terms as
  // large as m_dMagA^2; their ratio says how much of it cancelled.
  double m_dMagA;
  double m_dMagB;
  CBrennikCol* m_pNext;
  double* m_pA;
  double* m_pB;  // null in single-matrix mode

  // A blank column: no references, index 0, a constant of value 0.0, on no
  // list and without storage.
  void MakeBlank() {
    m_nRefs = 0;
    m_nIndex = 0;
    m_nKind = kConstantColumn;
    m_nStride = 1;
    m_dValue = 0.0;
    m_dMagA = 0.0;
    m_dMagB = 0.0;
    m_pNext = nullptr;
    m_pA = nullptr;
    m_pB = nullptr;
  }

  bool IsOutput() const { return m_nKind > 0; }
  bool IsConstant() const { return m_nKind == kConstantColumn; }

  // Entry r (1-based row) of the packed column of A or B.
  double& EntryA(int32_t r) { return Entry(m_pA, r); }
  double& EntryB(int32_t r) { return Entry(m_pB, r); }

 private:
  double& Entry(double* column, int32_t r) {
    if (column == nullptr || r < 1 || r > m_nIndex) ThrowColumnIndexFailure();
    return column[static_cast<ptrdiff_t>(r - 1) * m_nStride];
  }
};

}  // namespace dravik

#endif  // DRAVIK_STORE_BRENNIK_COL_H
