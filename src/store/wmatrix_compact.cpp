// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Compaction of the store after a run: the outputs move to the leading
// columns so that the leading packed triangle is their matrix.
#include <cstddef>
#include <utility>

#include "base/exception.h"
#include "base/memory.h"
#include "store/wmatrix.h"

namespace dravik {

void wmatrix::MoveColumnDown(int32_t rank, const int32_t* old_index) {
  CBrennikCol& to = m_cols[rank - 1];
  CBrennikCol& from = m_cols[old_index[rank - 1] - 1];
  // Entry (s, rank) of the new column is entry (old s, old rank) of the old
  // one. Every old row index is at least its new one, so reading ahead of
  // the writes keeps the move in place.
  // Both columns are in the shared layout, so they have the same stride.
  const ptrdiff_t stride = to.m_nStride;
  for (int32_t s = 1; s <= rank; ++s) {
    const ptrdiff_t from_row = old_index[s - 1] - 1;
    to.m_pA[(s - 1) * stride] = from.m_pA[from_row * stride];
    if (!m_bSingle) to.m_pB[(s - 1) * stride] = from.m_pB[from_row * stride];
  }
  to.m_nKind = from.m_nKind;
  to.m_dValue = from.m_dValue;
  to.m_dMagA = from.m_dMagA;
  to.m_dMagB = from.m_dMagB;
  to.m_nRefs = from.m_nRefs;
  from.m_nRefs = 0;
  from.m_nKind = kOperationResult;
}

void wmatrix::SwapSymmetric(int32_t q, int32_t o, int32_t m) {
  CBrennikCol& a = m_cols[q - 1];
  CBrennikCol& b = m_cols[o - 1];
  std::swap(a.m_nKind, b.m_nKind);
  std::swap(a.m_dValue, b.m_dValue);
  std::swap(a.m_dMagA, b.m_dMagA);
  std::swap(a.m_dMagB, b.m_dMagB);
  for (int32_t t = 1; t <= m; ++t) {
    if (t == q || t == o) continue;
    std::swap(EntryA(q, t), EntryA(o, t));
  }
  std::swap(EntryA(q, q), EntryA(o, o));
}

void wmatrix::OrderByOutputNumber(int32_t m) {
  int32_t swaps = 0;
  for (int32_t q = 1; q <= m; ++q) {
    while (m_cols[q - 1].m_nKind != q) {
      int32_t o = m_cols[q - 1].m_nKind;
      // Outputs are numbered 1..m without repetition, so every exchange
      // puts one output in its final column.
      Require(o >= 1 && o <= m && swaps < m,
              "wmatrix::Compact: output numbers are not 1..m");
      SwapSymmetric(q, o, m);
      ++swaps;
    }
  }
}

void wmatrix::Compact() {
  GrowIfNeeded();
  // Compacted already: the outputs are in place and separated.
  if (m_bSeparated) return;
  int32_t m = 0;
  for (CBrennikCol* c = AllocHead; c != nullptr; c = c->m_pNext) {
    if (c->IsOutput()) ++m;
  }
  // The old indices of the outputs, released on every way out.
  HostArray<int32_t> outputs(static_cast<size_t>(m));
  int32_t rank = 0;
  for (CBrennikCol* c = AllocHead; c != nullptr; c = c->m_pNext) {
    if (c->IsOutput()) {
      outputs[rank++] = c->m_nIndex;
    } else {
      c->m_nRefs = 0;
    }
  }
  for (int32_t r = 1; r <= m; ++r) {
    if (outputs[r - 1] != r) MoveColumnDown(r, outputs.get());
  }
  // Only the outputs, now columns 1..m, stay live.
  for (int32_t i = m + 1; i <= m_nCapacity; ++i) m_cols[i - 1].m_nRefs = 0;
  RebuildListsByRefs();
  if (m_bSingle) {
    OrderByOutputNumber(m);
  } else {
    Separate(m);
  }
}

}  // namespace dravik
