// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CConstantIndex: a hash index over the constants of the run being recorded.
//
// A recorded constant whose bits equal those of an earlier one of the same
// run shares that earlier one's number. Scanning the earlier constants made
// recording n distinct constants cost n^2 / 2 comparisons (a 400 x 400
// constant matrix times a vector: 1.3e10); the index answers the same
// question in expected constant time and gives exactly the numbers of that
// scan: the first constant of equal bits (+0 and -0 are two constants, a
// NaN finds an earlier NaN of the same bits).
//
// The index holds constant numbers only (1-based); the values are read from
// the constant storage that every call passes, so the storage may move
// (grow) without the index noticing. It covers the first Covered() entries
// of that storage: Cover brings it up to the run's count, and a count below
// what it covers (a new run) starts it afresh.
//
// Open addressing with linear probing over a power-of-two table that is at
// most half full. Owns its table, a host block (HostArray).
#ifndef DRAVIK_GRAPH_CONSTANT_INDEX_H
#define DRAVIK_GRAPH_CONSTANT_INDEX_H

#include <cstdint>

#include "base/memory.h"

namespace dravik {

class CConstantIndex {
 public:
  // Releases the table: the index covers no constant.
  void Forget();
  // Makes the index cover cons[0 .. count-1]: the entries past those it
  // covers are added in order; a count below what it covers starts over.
  void Cover(const double* cons, int32_t count);
  // The number (1-based) of the first covered constant whose bits equal
  // those of `value`; 0 when there is none.
  int32_t Find(const double* cons, double value) const;
  // Covers one more entry, cons[Covered()], already stored.
  void Add(const double* cons);

  int32_t Covered() const { return m_nCovered; }
  int64_t Bytes() const { return 4 * m_nSlots; }

 private:
  void Place(const double* cons, int32_t number);
  void Grow(const double* cons);

  HostArray<int32_t> m_slots;  // constant numbers, 0 for an empty slot
  int64_t m_nSlots = 0;        // a power of two, or 0
  int64_t m_nFilled = 0;       // distinct values held
  int32_t m_nCovered = 0;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_CONSTANT_INDEX_H
