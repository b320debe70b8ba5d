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
  m_packed.Reset(0);
  m_nCapacity = 0;
  m_bSeparated = false;
  m_nSeparatedColumns = 0;
  m_nSeparatedEntries = 0;
  m_freeBits.Reset(0);
  m_nFreeCount = 0;
  m_nFreeHint = 1;
  AllocHead = nullptr;
}

void wmatrix::TakeStorage(wmatrix& other) {
  ReleaseStorage();
  m_cols = std::move(other.m_cols);
  m_packed = std::move(other.m_packed);
  m_nCapacity = other.m_nCapacity;
  m_bSeparated = other.m_bSeparated;
  m_nSeparatedColumns = other.m_nSeparatedColumns;
  m_nSeparatedEntries = other.m_nSeparatedEntries;
  m_freeBits = std::move(other.m_freeBits);
  m_nFreeCount = other.m_nFreeCount;
  m_nFreeHint = other.m_nFreeHint;
  AllocHead = other.AllocHead;
  // The source is left as an empty store, its layout state included.
  other.ReleaseStorage();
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

  const size_t stride = static_cast<size_t>(ArrayStride());
  size_t size = stride * TriangleSize(capacity);
  m_cols.Reset(static_cast<size_t>(capacity));
  m_packed.Reset(size);
  m_freeBits.Reset(FreeWords(capacity));

  int32_t kept = std::min({source.m_nRequired, source.m_nCapacity, capacity});
  // The array is copied as it is, in either layout: the separated outputs
  // lie in front of the shared columns that follow them.
  m_bSeparated = source.m_bSeparated;
  m_nSeparatedColumns = source.m_nSeparatedColumns;
  m_nSeparatedEntries = source.m_nSeparatedEntries;
  Require(!m_bSeparated || kept >= m_nSeparatedColumns,
          "wmatrix::BuildFrom drops separated outputs");
  size_t copied = stride * TriangleSize(kept);
  if (copied > 0) {
    std::memcpy(m_packed.get(), source.m_packed.get(), copied * sizeof(double));
  }
  std::fill(m_packed.get() + copied, m_packed.get() + size, 0.0);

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
  }
  PointColumns();

  // The kept columns stay on the list they were on, in the same order.
  CBrennikCol** active_tail = &AllocHead;
  auto append = [](CBrennikCol**& tail, CBrennikCol* column) {
    column->m_pNext = nullptr;
    *tail = column;
    tail = &column->m_pNext;
  };
  for (const CBrennikCol* c = source.AllocHead; c != nullptr; c = c->m_pNext) {
    if (c->m_nIndex <= kept) append(active_tail, &m_cols[c->m_nIndex - 1]);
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
  // Free: the kept columns that were free and everything above
  // m_nRequired, the columns without references.
  *active_tail = nullptr;
  RebuildFreeSet();
}

void wmatrix::PointColumns() {
  double* base = m_packed.get();
  const int32_t stride = ArrayStride();
  for (int32_t i = 1; i <= m_nCapacity; ++i) {
    CBrennikCol& column = m_cols[i - 1];
    if (m_bSeparated && i <= m_nSeparatedColumns) {
      column.m_nStride = 1;
      column.m_pA = base + PackedStart(i);
      column.m_pB = base + m_nSeparatedEntries + PackedStart(i);
    } else {
      // Column i starts after the 2 x i(i-1)/2 doubles of the columns
      // before it; behind separated outputs this is past their 2 m(m+1)/2.
      column.m_nStride = stride;
      column.m_pA = base + stride * PackedStart(i);
      column.m_pB = m_bSingle ? nullptr : column.m_pA + 1;
    }
  }
}

void wmatrix::Separate(int32_t m) {
  if (m_bSingle || m_nCapacity == 0) return;
  const size_t entries = TriangleSize(m);
  HostArray<double> b(entries);
  double* base = m_packed.get();
  for (size_t e = 0; e < entries; ++e) {
    b[e] = base[2 * e + 1];
    base[e] = base[2 * e];
  }
  std::copy(b.get(), b.get() + entries, base + entries);
  m_bSeparated = true;
  m_nSeparatedColumns = m;
  m_nSeparatedEntries = static_cast<int64_t>(entries);
  PointColumns();
}

void wmatrix::Rejoin() {
  if (!m_bSeparated) return;
  // The outputs' entries are not carried into the next run: it starts from
  // its inputs, whose entries Init writes, and writes every entry of a new
  // column with each live one.
  m_bSeparated = false;
  m_nSeparatedColumns = 0;
  m_nSeparatedEntries = 0;
  PointColumns();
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

size_t wmatrix::FreeWords(int32_t capacity) {
  return (static_cast<size_t>(capacity) + 63) / 64;
}

void wmatrix::MarkFree(int32_t k) {
  const size_t bit = static_cast<size_t>(k - 1);
  m_freeBits[bit / 64] |= uint64_t{1} << (bit % 64);
  ++m_nFreeCount;
  if (k < m_nFreeHint) m_nFreeHint = k;
}

int32_t wmatrix::TakeLowestFree() {
  if (m_nFreeCount == 0) return 0;
  // Every free column lies at or above the hint.
  const size_t words = FreeWords(m_nCapacity);
  for (size_t w = static_cast<size_t>(m_nFreeHint - 1) / 64; w < words; ++w) {
    const uint64_t bits = m_freeBits[w];
    if (bits == 0) continue;
    const int bit = __builtin_ctzll(bits);
    m_freeBits[w] = bits & (bits - 1);
    --m_nFreeCount;
    const int32_t k = static_cast<int32_t>(w * 64) + bit + 1;
    m_nFreeHint = k + 1;
    return k;
  }
  Require(false, "wmatrix: free columns counted but not found");
  return 0;
}

void wmatrix::RebuildFreeSet() {
  std::fill(m_freeBits.get(), m_freeBits.get() + FreeWords(m_nCapacity),
            uint64_t{0});
  m_nFreeCount = 0;
  m_nFreeHint = 1;
  for (int32_t i = m_nCapacity; i >= 1; --i) {
    if (m_cols[i - 1].m_nRefs <= 0) MarkFree(i);
  }
}

void wmatrix::RebuildListsByRefs() {
  CBrennikCol** active_tail = &AllocHead;
  for (int32_t i = 1; i <= m_nCapacity; ++i) {
    CBrennikCol* column = &m_cols[i - 1];
    if (column->m_nRefs <= 0) continue;
    *active_tail = column;
    active_tail = &column->m_pNext;
  }
  *active_tail = nullptr;
  RebuildFreeSet();
}

void wmatrix::ResetLists() {
  Rejoin();
  for (int32_t i = 1; i <= m_nCapacity; ++i) m_cols[i - 1].m_nRefs = 0;
  RebuildListsByRefs();
  m_nRequired = 0;
}

void wmatrix::Init(const double* data, int32_t n, double scale) {
  m_pData = data;
  m_nData = n;
  m_dScale = scale;
  Rejoin();
  int32_t b = std::min(n, m_nCapacity);
  for (int32_t i = 1; i <= b; ++i) {
    CBrennikCol& column = m_cols[i - 1];
    column.m_nRefs += 1;
    column.m_dValue = data[i - 1];
    // An input has no rounding error and is independent of the other
    // inputs. Every column is cleared, constants included: a column that
    // was a constant keeps stale entries with columns that were not alive
    // beside it, and as an input those entries would be read.
    const ptrdiff_t stride = column.m_nStride;
    for (ptrdiff_t r = 0; r < i; ++r) column.m_pA[r * stride] = 0.0;
    column.m_dMagA = 0.0;
    column.m_dMagB = 0.0;
    if (!m_bSingle) {
      for (ptrdiff_t r = 0; r + 1 < i; ++r) column.m_pB[r * stride] = 0.0;
      double& diagonal = column.m_pB[(i - 1) * stride];
      diagonal = scale == 0.0 ? column.m_dValue * column.m_dValue : scale;
      column.m_dMagB = std::sqrt(diagonal);
    }
    column.m_nKind = kInputColumn;
  }
  if (b > 0) RebuildListsByRefs();
  m_nRequired = n;
}

int32_t wmatrix::Allocate() {
  const int32_t k = TakeLowestFree();
  if (k == 0) {
    // Made, live, by the growth at its first access.
    return ++m_nRequired;
  }
  CBrennikCol* column = &m_cols[k - 1];
  column->m_nRefs += 1;
  // k is the lowest free column, so columns 1..k-1 are all live and k goes
  // right after k - 1 on the active list.
  CBrennikCol* before = k > 1 ? &m_cols[k - 2] : nullptr;
  if (before == nullptr) {
    column->m_pNext = AllocHead;
    AllocHead = column;
  } else if (before->m_nRefs > 0) {
    column->m_pNext = before->m_pNext;
    before->m_pNext = column;
  } else {
    InsertSorted(AllocHead, column);
  }
  m_nRequired = std::max(m_nRequired, column->m_nIndex);
  return column->m_nIndex;
}

bool wmatrix::UnlinkActive(CBrennikCol& column) {
  // Its predecessor on the active list is the nearest live column below
  // it (live columns are those with references, all on that list).
  for (int32_t p = column.m_nIndex - 1; p >= 1; --p) {
    CBrennikCol& before = m_cols[p - 1];
    if (before.m_nRefs <= 0) continue;
    if (before.m_pNext != &column) break;
    before.m_pNext = column.m_pNext;
    column.m_pNext = nullptr;
    return true;
  }
  return Unlink(AllocHead, &column);
}

void wmatrix::ReleaseColumn(CBrennikCol& column) {
  if (column.m_nRefs <= 0) return;
  column.m_nRefs -= 1;
  if (column.m_nRefs == 0 && UnlinkActive(column)) {
    MarkFree(column.m_nIndex);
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
