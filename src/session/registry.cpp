// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/registry.h"

#include <cstring>

#include "session/context.h"
#include "base/memory.h"

namespace dravik::registry {
namespace {

// Contexts sorted by identity; identities only grow, so new ones are appended.
struct Table {
  CDravik** contexts = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  uint32_t next = 1;
  // The context found last: recording calls of a run all name the same one.
  CDravik* last = nullptr;
};

Table g_table;

int32_t Position(uint32_t identity) {
  int32_t low = 0;
  int32_t high = g_table.count - 1;
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    uint32_t at = g_table.contexts[mid]->Identity();
    if (at == identity) return mid;
    if (at < identity) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

}  // namespace

void Add(CDravik* context) {
  if (g_table.count == g_table.capacity) {
    int32_t capacity = g_table.capacity == 0 ? 16 : 2 * g_table.capacity;
    CDravik** grown = NewArray<CDravik*>(static_cast<size_t>(capacity));
    if (g_table.count > 0) {
      std::memcpy(grown, g_table.contexts,
                  static_cast<size_t>(g_table.count) * sizeof(CDravik*));
    }
    DeleteArray(g_table.contexts);
    g_table.contexts = grown;
    g_table.capacity = capacity;
  }
  // Identity 0 is never handed out: an all-zero handle is always invalid.
  if (g_table.next == 0) g_table.next = 1;
  context->SetIdentity(g_table.next++);
  g_table.contexts[g_table.count++] = context;
}

CDravik* Create() {
  HostPtr<CDravik> context = MakeHost<CDravik>();
  Add(context.get());
  return context.release();
}

void Destroy(CDravik* context) {
  Remove(context);
  Delete(context);
}

CDravik* Find(uint32_t identity) {
  if (g_table.last != nullptr && g_table.last->Identity() == identity) {
    return g_table.last;
  }
  int32_t at = Position(identity);
  if (at < 0) return nullptr;
  g_table.last = g_table.contexts[at];
  return g_table.last;
}

void Remove(const CDravik* context) {
  if (g_table.last == context) g_table.last = nullptr;
  int32_t at = Position(context->Identity());
  if (at < 0 || g_table.contexts[at] != context) return;
  std::memmove(g_table.contexts + at, g_table.contexts + at + 1,
               static_cast<size_t>(g_table.count - at - 1) * sizeof(CDravik*));
  --g_table.count;
}

void DestroyAll() {
  g_table.last = nullptr;
  while (g_table.count > 0) {
    CDravik* context = g_table.contexts[g_table.count - 1];
    --g_table.count;
    Delete(context);
  }
  DeleteArray(g_table.contexts);
  g_table.capacity = 0;
}

}  // namespace dravik::registry
