// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// wmatrix: the store of the two packed symmetric matrices of the matrix
// analysis, over recycled columns.
//
// Column k of the store holds one live value; A(p, q) and B(p, q) are the
// inner products of the rounding-error and the data-perturbation functionals
// of the values in columns p and q. Both matrices follow LAPACK's upper
// packed order (entry (i, j), i <= j, is entry e = i + j(j-1)/2, 1-based).
// While a run records, the two matrices share one array: A's entry e and
// B's entry e are the neighbours 2e - 1 and 2e, because every update reads
// and writes A(p, q) and B(p, q) together, and most of its reads are spread
// over the columns, each in its own cache line (side by side, one line
// serves both matrices). Compact then separates the outputs' entries: the
// leading m(m+1)/2 elements are packed A of the m outputs and the next
// m(m+1)/2 packed B, to be handed to LAPACK in place. The next run (Init,
// ResetLists) returns to the shared layout. In single-matrix mode the array
// holds A alone, in packed order.
//
// Each column is either live (it has references) and on the active list,
// linked in increasing index order, or free, a bit in the free set. A
// released column is handed out again lowest index first, so the store
// stays as small as the largest number of values alive at once; both
// hand-out and release cost about a constant, not a walk of the list. The
// store owns its column records, the packed array and the free set (host
// blocks in HostArray: they survive between host calls); it refers to the
// data point of the current evaluation without owning it.
//
// Growth: Allocate may hand out an index above the capacity (m_nRequired
// grows); the next access by index grows the store to m_nRequired + 10
// columns or by a quarter, whichever is more, keeping every entry, and
// makes the missing columns live. Growth
// reallocates the column records, so a CBrennikCol reference obtained before
// any access that may grow must not be used after it.
#ifndef DRAVIK_STORE_WMATRIX_H
#define DRAVIK_STORE_WMATRIX_H

#include <cstddef>
#include <cstdint>

#include "base/memory.h"
#include "store/brennik_col.h"

namespace dravik {

// Throws the code 17 record "Index out of range in wmatrix.".
[[noreturn]] void ThrowStoreIndexFailure();

class wmatrix {
 public:
  // An empty store: capacity 0, both lists empty, two-matrix mode.
  wmatrix() = default;
  // A copy trimmed to the source's m_nRequired columns (plus the growth
  // headroom when the source still had to grow), with the same lists,
  // values and entries.
  wmatrix(const wmatrix& source);
  wmatrix& operator=(const wmatrix&) = delete;
  ~wmatrix();

  // Single-matrix mode keeps A only; chosen while the store is empty.
  void SetSingle(bool single);
  bool Single() const { return m_bSingle; }
  int32_t Capacity() const { return m_nCapacity; }
  int32_t Required() const { return m_nRequired; }
  const double* Data() const { return m_pData; }
  int32_t DataCount() const { return m_nData; }
  // Refers to another data point (not copied) from here on: the one the
  // store was made over by Init may no longer exist.
  void BindData(const double* data, int32_t n) {
    m_pData = data;
    m_nData = n;
  }

  // Column record k (1-based), after growing when needed.
  CBrennikCol& Column(int32_t k);
  // Storage of A(i, j) and B(i, j), either order of the pair.
  double& EntryA(int32_t i, int32_t j);
  double& EntryB(int32_t i, int32_t j);

  // Walk of the active list in increasing index order; 0 ends it.
  int32_t First();
  int32_t Next(int32_t k);

  // For the inner loop of the matrix update: the head of the active list
  // (after growing when needed), and A(p, q) and B(p, q) without checks.
  // Only for indices already checked through Column, and only until the
  // next call that may grow the store.
  CBrennikCol* ActiveHead() {
    GrowIfNeeded();
    return AllocHead;
  }
  double& UncheckedA(int32_t p, int32_t q) {
    const CBrennikCol& c = m_cols[(p <= q ? q : p) - 1];
    return c.m_pA[static_cast<ptrdiff_t>((p <= q ? p : q) - 1) * c.m_nStride];
  }
  double& UncheckedB(int32_t p, int32_t q) {
    const CBrennikCol& c = m_cols[(p <= q ? q : p) - 1];
    return c.m_pB[static_cast<ptrdiff_t>((p <= q ? p : q) - 1) * c.m_nStride];
  }

  // Every column free with no references, m_nRequired 0, the shared layout;
  // kinds and values stay as they are, and so do the entries, except those
  // of outputs that Compact separated (no run reads them again).
  void ResetLists();
  // Makes columns 1..n the inputs of an evaluation over `data` (referred
  // to, not copied); B gets the variance `scale` on its diagonal, or the
  // datum squared when scale is 0.0. Expects the lists as ResetLists leaves
  // them.
  void Init(const double* data, int32_t n, double scale);
  // A new live column for a value; its index.
  int32_t Allocate();
  // Drops one reference; at none the column becomes free.
  void ReleaseColumn(CBrennikCol& column);
  // Turns new column k into a constant: its entries with live columns are
  // cleared as its former kind requires.
  void ClearColumn(int32_t k);
  // Makes room for n columns before a replay (lists reset when it grows).
  void Reserve(int32_t n);
  // Frees every live column that is not an output and moves the outputs to
  // columns 1..m; in single-matrix mode output k ends in column k. In
  // two-matrix mode the outputs' A and B are then separated (see above). A
  // second call before the next run changes nothing.
  void Compact();

  // After Compact: start of packed A and B of the outputs; null when there
  // is no storage (or no B). Before, A's start of the shared array, B null.
  double* PackedA() const {
    return m_nCapacity > 0 ? m_packed.get() : nullptr;
  }
  double* PackedB() const {
    return m_nCapacity > 0 && !m_bSingle && m_bSeparated
               ? m_packed.get() + m_nSeparatedEntries
               : nullptr;
  }

  // Bytes of the records and triangles for the capacity, and for the
  // columns handed out.
  int64_t AllocatedBytes() const { return BytesFor(m_nCapacity); }
  int64_t UsedBytes() const { return BytesFor(m_nRequired); }

 private:
  int64_t BytesFor(int32_t columns) const;
  void GrowIfNeeded() {
    if (m_nRequired > m_nCapacity) Grow();
  }
  void Grow();
  // Fills this empty store with `capacity` columns holding the source's
  // first min(required, capacity) columns.
  void BuildFrom(const wmatrix& source, int32_t capacity);
  void ReleaseStorage();
  void TakeStorage(wmatrix& other);
  // Doubles per entry of the array: 1 in single-matrix mode, else 2.
  int32_t ArrayStride() const { return m_bSingle ? 1 : 2; }
  // Sets every column record's pointers and stride for the present layout.
  void PointColumns();
  // Separates the m outputs' entries after compaction (two-matrix mode).
  void Separate(int32_t m);
  // Back to the shared layout for a new run.
  void Rejoin();
  // Sorted insertion and removal on a list by walking it; Unlink answers
  // whether the column was on it.
  static void InsertSorted(CBrennikCol*& head, CBrennikCol* column);
  static bool Unlink(CBrennikCol*& head, CBrennikCol* column);
  // Removal from the active list through the column's nearest live
  // neighbour below (a walk of the list only when that is not its
  // predecessor); whether the column was on it.
  bool UnlinkActive(CBrennikCol& column);
  // The free set: one bit per column, the lowest found from a hint below
  // which no column is free.
  static size_t FreeWords(int32_t capacity);
  void MarkFree(int32_t k);
  // Takes the lowest free column off the set; 0 when none is free.
  int32_t TakeLowestFree();
  // The free set from the references: every column without one.
  void RebuildFreeSet();
  // Rebuilds the active list and the free set from the live flag of each
  // column (refs >= 1).
  void RebuildListsByRefs();
  // Compaction: moves the output of rank r (old index old_index[r-1]) to
  // column r, given that the outputs of lower rank are already in place.
  void MoveColumnDown(int32_t rank, const int32_t* old_index);
  // Exchanges columns q and o of the m leading ones, with rows and columns
  // q and o of A.
  void SwapSymmetric(int32_t q, int32_t o, int32_t m);
  void OrderByOutputNumber(int32_t m);

  HostArray<CBrennikCol> m_cols;
  int32_t m_nCapacity = 0;
  int32_t m_nRequired = 0;
  CBrennikCol* AllocHead = nullptr;
  // Free columns: bit (k - 1) % 64 of word (k - 1) / 64 is set for a free
  // column k; m_nFreeHint is at most the lowest free column.
  HostArray<uint64_t> m_freeBits;
  int32_t m_nFreeCount = 0;
  int32_t m_nFreeHint = 1;
  bool m_bSingle = false;
  const double* m_pData = nullptr;
  int32_t m_nData = 0;
  double m_dScale = 0.0;
  // Both matrices (see the layout above): ArrayStride() doubles for each
  // entry of the triangle of m_nCapacity columns.
  HostArray<double> m_packed;
  // After Compact in two-matrix mode: the m_nSeparatedColumns outputs'
  // A and B lie apart, m_nSeparatedEntries = m(m+1)/2 each.
  bool m_bSeparated = false;
  int32_t m_nSeparatedColumns = 0;
  int64_t m_nSeparatedEntries = 0;
};

}  // namespace dravik

#endif  // DRAVIK_STORE_WMATRIX_H
