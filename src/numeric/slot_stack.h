// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The handout of slots in a streamed backward sweep (ROUND1_STREAM,
// ROUND2_STREAM) and the count of how many a sweep holds at once
// (ROUND1_SLOTS, ROUND2_SLOTS): one rule for all four.
//
// An entry's slot is taken by its highest user (by the seeding, for an
// output) and given back to a stack of free slots once the entry is swept,
// after its operands have taken theirs; a new slot number is taken only
// when the stack is empty. So the slot an entry reads is never one it
// writes, and the largest number handed out is the number of slots the
// sweep holds at once.
//
// The bookkeeping is any struct with the fields of SlotCount below: the
// sweeps keep them among the rest of their state, so that the handout
// compiles to the same code as if it were written out in each sweep (a
// separate member struct was measured to slow the comparison's sweep).
#ifndef DRAVIK_NUMERIC_SLOT_STACK_H
#define DRAVIK_NUMERIC_SLOT_STACK_H

#include <climits>

#include "numeric/double_double.h"

namespace dravik {

// The slot of entry e, taken from the stack (or a new number) when e has
// none yet. A slot beyond s.capacity marks the sweep exhausted and reads as
// slot 1 (the sweep is then abandoned and its numbers not used).
template <class Slots>
DRAVIK_DD_INLINE int TakeSlot(Slots& s, int e) {
  int slot = s.slot_of[e - 1];
  if (slot != 0) return slot;
  slot = s.top > 0 ? s.free_slots[--s.top] : ++s.used;
  if (slot > s.capacity) {
    s.exhausted = true;
    slot = 1;
  }
  s.slot_of[e - 1] = slot;
  return slot;
}

// Gives back the slot of an entry that has been swept.
template <class Slots>
DRAVIK_DD_INLINE void GiveSlot(Slots& s, int slot) {
  s.free_slots[s.top++] = slot;
}

// The bookkeeping of a count.
struct SlotCount {
  int* slot_of;     // slot of entry e at slot_of[e - 1] (0: none yet)
  int* free_slots;  // stack of slots given back
  int top;          // slots on the stack
  int used;         // slot numbers handed out so far (1..used)
  int capacity;     // slots the work space holds
  bool exhausted;   // a slot beyond the capacity was asked for
};

// The number of slots a sweep over operations 1..NOPS holds at once, the
// operations read from operation-indexed columns: operation p's operands
// are nlop[p - 1] and, when kTakesRight(noper[p - 1]), nrop[p - 1], as node
// numbers (nvary + q for operation q; data items and constants take no
// slot). Output j is operation outputs[j] - out_base (others are skipped).
// iwork holds 2 * NOPS ints.
template <bool (*kTakesRight)(int)>
int CountSlots(int nops, const int* nlop, const int* noper, const int* nrop,
               int nvary, const int* outputs, int nfind, int out_base,
               int* iwork) {
  SlotCount s{iwork, iwork + nops, 0, 0, INT_MAX, false};
  for (int p = 1; p <= nops; ++p) s.slot_of[p - 1] = 0;
  for (int j = 0; j < nfind; ++j) {
    const int p = outputs[j] - out_base;
    if (p >= 1 && p <= nops) TakeSlot(s, p);
  }
  for (int p = nops; p >= 1; --p) {
    const int own = s.slot_of[p - 1];
    if (own == 0) continue;  // nothing uses operation p: the sweep passes it
    const int refs[2] = {nlop[p - 1],
                         kTakesRight(noper[p - 1]) ? nrop[p - 1] : 0};
    for (int ref : refs) {
      const int q = ref - nvary;
      if (q >= 1 && q < p) TakeSlot(s, q);
    }
    GiveSlot(s, own);
  }
  return s.used;
}

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_SLOT_STACK_H
