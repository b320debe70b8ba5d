// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/wmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/exception.h"
#include "base/memory.h"

namespace dravik {
namespace {

// Columns of headroom added whenever the store grows.
constexpr int32_t kHeadroom = 10;

// The capacity a store of `capacity` columns grows to when `required` are
// handed out: at least the headroom above the requirement, and at least a
// quarter more than before. Every growth copies the whole triangle, so a
// fixed step would copy a store of c columns about c / 10 times (c^3 / 60
// entries in all: minutes for a store of a few thousand columns); growing by
// a fixed fraction copies each entry a bounded number of times, at a
// triangle at most 1.25^2 times larger than needed.
int32_t GrownCapacity(int32_t capacity, int32_t required) {
  const int64_t by_fraction = static_cast<int64_t>(capacity) + capacity / 4;
  const int64_t by_headroom = static_cast<int64_t>(required) + kHeadroom;
  const int64_t grown = std::max(by_fraction, by_headroom);
  return grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
}

size_t TriangleSize(int32_t columns) {
  size_t c = static_cast<size_t>(columns);
  return c * (c + 1) / 2;
}

size_t PackedStart(int32_t column) {
  size_t j = static_cast<size_t>(column);
  return j * (j - 1) / 2;
}

}  // namespace

void ThrowStoreIndexFailure() {
  throw CException("dravik:index", "Index out of range in wmatrix.");
}

void ThrowColumnIndexFailure() {
  throw CException("dravik:index", "Index out of range in CBrennikCol.");
}

wmatrix::wmatrix(const wmatrix& source) {
  m_bSingle = source.m_bSingle;
  // Trimmed to the columns handed out; a source that still has to grow
  // gets the headroom its own growth would have given.
  int32_t capacity = source.m_nRequired;
  if (source.m_nCapacity < source.m_nRequired) {
    capacity = GrownCapacity(source.m_nCapacity, source.m_nRequired);
  }
  BuildFrom(source, capacity);
}

wmatrix::~wmatrix() { ReleaseStorage(); }

void wmatrix::ReleaseStorage() {
  m_cols.Reset(0);
  m_packedA.Reset(0);
  m_packedB.Reset(0);
  m_nCapacity = 0;
  UnallocHead = nullptr;
  AllocHead = nullptr;
}

void wmatrix::TakeStorage(wmatrix& other) {
  ReleaseStorage();
  m_cols = std::move(other.m_cols);
  m_packedA = std::move(other.m_packedA);
  m_packedB = std::move(other.m_packedB);
  m_nCapacity = other.m_nCapacity;
  UnallocHead = other.UnallocHead;
  AllocHead = other.AllocHead;
  other.m_nCapacity = 0;
  other.UnallocHead = nullptr;
  other.AllocHead = nullptr;
}

void wmatrix::SetSingle(bool single) {
  Require(m_nCapacity == 0, "wmatrix::SetSingle on a store with storage");
  m_bSingle = single;
}

int64_t wmatrix::BytesFor(int32_t columns) const {
  int64_t c = columns;
  int64_t divisor = m_bSingle ? 2 : 1;
  return 40 * c + 8 * ((c + 1) * c / divisor);
}

void wmatrix::BuildFrom(const wmatrix& source, int32_t capacity) {
  m_pData = source.m_pData;
  m_nData = source.m_nData;
  m_dScale = source.m_dScale;
  m_nRequired = source.m_nRequired;
  Require(capacity >= m_nRequired, "wmatrix::BuildFrom below m_nRequired");
  m_nCapacity = capacity;
  if (capacity == 0) return;

  size_t size = TriangleSize(capacity);
  m_cols.Reset(static_cast<size_t>(capacity));
  m_packedA.Reset(size);
  if (!m_bSingle) m_packedB.Reset(size);

  int32_t kept = std::min({source.m_nRequired, source.m_nCapacity, capacity});
  size_t copied = TriangleSize(kept);
  if (copied > 0) {
    std::memcpy(m_packedA.get(), source.m_packedA.get(), copied * sizeof(double));
    if (!m_bSingle) {
      std::memcpy(m_packedB.get(), source.m_packedB.get(), copied * sizeof(double));
    }
  }
  std::fill(m_packedA.get() + copied, m_packedA.get() + size, 0.0);
  if (!m_bSingle) std::fill(m_packedB.get() + copied, m_packedB.get() + size, 0.0);

  for (int32_t i = 1; i <= capacity; ++i) {
    CBrennikCol& column = m_cols[i - 1];
    column.MakeBlank();
    if (i <= kept) {
      const CBrennikCol& old = source.m_cols[i - 1];
      column.m_nRefs = old.m_nRefs;
      column.m_nKind = old.m_nKind;
      column.m_dValue = old.m_dValue;
      column.m_dMagA = old.m_dMagA;
      column.m_dMagB = old.m_dMagB;
    }
    column.m_nIndex = i;
    column.m_pA = m_packedA.get() + PackedStart(i);
    column.m_pB = m_bSingle ? nullptr : m_packedB.get() + PackedStart(i);
  }

  // The kept columns stay on the lists they were on, in the same order.
  CBrennikCol** active_tail = &AllocHead;
  CBrennikCol** free_tail = &UnallocHead;
  auto append = [](CBrennikCol**& tail, CBrennikCol* column) {
    column->m_pNext = nullptr;
    *tail = column;
    tail = &column->m_pNext;
  };
  for (const CBrennikCol* c = source.AllocHead; c != nullptr; c = c->m_pNext) {
    if (c->m_nIndex <= kept) append(active_tail, &m_cols[c->m_nIndex - 1]);
  }
  for (const CBrennikCol* c = source.UnallocHead; c != nullptr;
       c = c->m_pNext) {
    if (c->m_nIndex <= kept) append(free_tail, &m_cols[c->m_nIndex - 1]);
  }

  // Columns handed out but never made: the missing inputs first, then live
  // blank columns; everything above m_nRequired is free.
  int32_t inputs = std::min(m_nData, m_nRequired);
  for (int32_t i = kept + 1; i <= m_nRequired; ++i) {
    CBrennikCol& column = m_cols[i - 1];
    column.m_nRefs += 1;
    if (i <= inputs) {
      column.m_nKind = kInputColumn;
      column.m_dValue = m_pData[i - 1];
      column.m_dMagA = 0.0;
      column.m_dMagB = 0.0;
      if (!m_bSingle) {
        column.EntryB(i) =
            m_dScale == 0.0 ? column.m_dValue * column.m_dValue : m_dScale;
        column.m_dMagB = std::sqrt(column.EntryB(i));
      }
    }
    append(active_tail, &column);
  }
  for (int32_t i = m_nRequired + 1; i <= capacity; ++i) {
    append(free_tail, &m_cols[i - 1]);
  }
}

void wmatrix::Grow() {
  wmatrix grown;
  grown.m_bSingle = m_bSingle;
  grown.BuildFrom(*this, GrownCapacity(m_nCapacity, m_nRequired));
  TakeStorage(grown);
}

CBrennikCol& wmatrix::Column(int32_t k) {
  GrowIfNeeded();
  if (k < 1 || k > m_nCapacity) ThrowStoreIndexFailure();
  return m_cols[k - 1];
}

double& wmatrix::EntryA(int32_t i, int32_t j) {
  if (i > j) std::swap(i, j);
  GrowIfNeeded();
  if (j < 1 || j > m_nCapacity) ThrowStoreIndexFailure();
  return m_cols[j - 1].EntryA(i);
}

double& wmatrix::EntryB(int32_t i, int32_t j) {
  if (i > j) std::swap(i, j);
  GrowIfNeeded();
  if (j < 1 || j > m_nCapacity) ThrowStoreIndexFailure();
  return m_cols[j - 1].EntryB(i);
}

int32_t wmatrix::First() {
  GrowIfNeeded();
  return AllocHead != nullptr ? AllocHead->m_nIndex : 0;
}

int32_t wmatrix::Next(int32_t k) {
  const CBrennikCol* next = Column(k).m_pNext;
  return next != nullptr ? next->m_nIndex : 0;
}

void wmatrix::InsertSorted(CBrennikCol*& head, CBrennikCol* column) {
  CBrennikCol** link = &head;
  while (*link != nullptr && (*link)->m_nIndex < column->m_nIndex) {
    link = &(*link)->m_pNext;
  }
  column->m_pNext = *link;
  *link = column;
}

bool wmatrix::Unlink(CBrennikCol*& head, CBrennikCol* column) {
  for (CBrennikCol** link = &head; *link != nullptr;
       link = &(*link)->m_pNext) {
    if (*link == column) {
      *link = column->m_pNext;
      column->m_pNext = nullptr;
      return true;
    }
  }
  return false;
}

void wmatrix::RebuildListsByRefs() {
  CBrennikCol** active_tail = &AllocHead;
  CBrennikCol** free_tail = &UnallocHead;
  for (int32_t i = 1; i <= m_nCapacity; ++i) {
    CBrennikCol* column = &m_cols[i - 1];
    CBrennikCol**& tail = column->m_nRefs > 0 ? active_tail : free_tail;
    *tail = column;
    tail = &column->m_pNext;
  }
  *active_tail = nullptr;
  *free_tail = nullptr;
}

void wmatrix::ResetLists() {
  for (int32_t i = 1; i <= m_nCapacity; ++i) m_cols[i - 1].m_nRefs = 0;
  RebuildListsByRefs();
  m_nRequired = 0;
}

void wmatrix::Init(const double* data, int32_t n, double scale) {
  m_pData = data;
  m_nData = n;
  m_dScale = scale;
  int32_t b = std::min(n, m_nCapacity);
  for (int32_t i = 1; i <= b; ++i) {
    CBrennikCol& column = m_cols[i - 1];
    column.m_nRefs += 1;
    column.m_dValue = data[i - 1];
    // An input has no rounding error and is independent of the other
    // inputs. Every column is cleared, constants included: a column that
    // was a constant keeps stale entries with columns that were not alive
    // beside it, and as an input those entries would be read.
    std::fill(column.m_pA, column.m_pA + i, 0.0);
    column.m_dMagA = 0.0;
    column.m_dMagB = 0.0;
    if (!m_bSingle) {
      std::fill(column.m_pB, column.m_pB + (i - 1), 0.0);
      column.m_pB[i - 1] =
          scale == 0.0 ? column.m_dValue * column.m_dValue : scale;
      column.m_dMagB = std::sqrt(column.m_pB[i - 1]);
    }
    column.m_nKind = kInputColumn;
  }
  if (b > 0) RebuildListsByRefs();
  m_nRequired = n;
}

int32_t wmatrix::Allocate() {
  if (UnallocHead == nullptr) {
    // Made, live, by the growth at its first access.
    return ++m_nRequired;
  }
  CBrennikCol* column = UnallocHead;
  UnallocHead = column->m_pNext;
  column->m_nRefs += 1;
  InsertSorted(AllocHead, column);
  m_nRequired = std::max(m_nRequired, column->m_nIndex);
  return column->m_nIndex;
}

void wmatrix::ReleaseColumn(CBrennikCol& column) {
  if (column.m_nRefs <= 0) return;
  column.m_nRefs -= 1;
  if (column.m_nRefs == 0 && Unlink(AllocHead, &column)) {
    InsertSorted(UnallocHead, &column);
  }
}

void wmatrix::ClearColumn(int32_t k) {
  if (k > m_nCapacity) return;
  CBrennikCol& column = Column(k);
  column.m_dMagA = 0.0;
  column.m_dMagB = 0.0;
  if (column.m_nKind == kOperationResult || column.IsOutput()) {
    column.m_nKind = kConstantColumn;
    for (CBrennikCol* t = AllocHead; t != nullptr; t = t->m_pNext) {
      EntryA(k, t->m_nIndex) = 0.0;
      if (!m_bSingle) EntryB(k, t->m_nIndex) = 0.0;
    }
  } else if (column.m_nKind == kInputColumn) {
    column.m_nKind = kConstantColumn;
    if (m_bSingle) return;
    for (CBrennikCol* t = AllocHead; t != nullptr; t = t->m_pNext) {
      EntryB(k, t->m_nIndex) = 0.0;
    }
  }
}

void wmatrix::Reserve(int32_t n) {
  if (m_nCapacity >= n) return;
  m_nRequired = n;
  // Only storage is made here: the data point is bound by the Init that
  // follows, and the one bound now may belong to an earlier evaluation.
  m_pData = nullptr;
  m_nData = 0;
  Grow();
  ResetLists();
}

}  // namespace dravik
