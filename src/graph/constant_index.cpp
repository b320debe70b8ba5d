// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/constant_index.h"

#include <cstring>
#include <utility>

namespace dravik {
namespace {

constexpr int64_t kFirstSlots = 64;

uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

uint64_t Hash(double value) {
  uint64_t h = Bits(value);
  // A 64-bit finaliser: nearby values (1, 2, 3 ...) differ in their high
  // bits only, so their bits are mixed before the low ones pick a slot.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

}  // namespace

void CConstantIndex::Forget() {
  m_slots.Reset(0);
  m_nSlots = 0;
  m_nFilled = 0;
  m_nCovered = 0;
}

void CConstantIndex::Cover(const double* cons, int32_t count) {
  if (count < m_nCovered) Forget();
  while (m_nCovered < count) Add(cons);
}

int32_t CConstantIndex::Find(const double* cons, double value) const {
  if (m_nSlots == 0) return 0;
  const uint64_t bits = Bits(value);
  const uint64_t mask = static_cast<uint64_t>(m_nSlots) - 1;
  for (uint64_t s = Hash(value) & mask;; s = (s + 1) & mask) {
    const int32_t number = m_slots[static_cast<size_t>(s)];
    if (number == 0) return 0;
    if (Bits(cons[number - 1]) == bits) return number;
  }
}

void CConstantIndex::Add(const double* cons) {
  const int32_t number = m_nCovered + 1;
  const double value = cons[number - 1];
  m_nCovered = number;
  // A value of the same bits as an earlier constant is found as that one:
  // only the first of each is held.
  if (Find(cons, value) != 0) return;
  if (2 * (m_nFilled + 1) > m_nSlots) Grow(cons);
  Place(cons, number);
  ++m_nFilled;
}

void CConstantIndex::Place(const double* cons, int32_t number) {
  const uint64_t mask = static_cast<uint64_t>(m_nSlots) - 1;
  uint64_t s = Hash(cons[number - 1]) & mask;
  while (m_slots[static_cast<size_t>(s)] != 0) s = (s + 1) & mask;
  m_slots[static_cast<size_t>(s)] = number;
}

void CConstantIndex::Grow(const double* cons) {
  const int64_t slots = m_nSlots == 0 ? kFirstSlots : 2 * m_nSlots;
  HostArray<int32_t> old = std::move(m_slots);
  const int64_t old_slots = m_nSlots;
  m_slots.Reset(static_cast<size_t>(slots));
  std::memset(m_slots.get(), 0, static_cast<size_t>(slots) * sizeof(int32_t));
  m_nSlots = slots;
  for (int64_t s = 0; s < old_slots; ++s) {
    const int32_t number = old[static_cast<size_t>(s)];
    if (number != 0) Place(cons, number);
  }
}

}  // namespace dravik
