// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The refusal of a replay or a search that needs more than the machine's
// memory (base/physical_memory.h), before anything is allocated: GNU MPFR
// ends the process when an allocation fails.
#ifndef DRAVIK_TRUTH_MACHINE_MEMORY_H
#define DRAVIK_TRUTH_MACHINE_MEMORY_H

#include <cstdio>
#include <string>

#include "base/physical_memory.h"
#include "truth_graph.h"

namespace dravik::truth {

// Throws Failure `id` when `bytes` exceed the physical memory: "<what> needs
// N GB; this machine has M GB<hint>".
inline void RequireMemory(double bytes, const char* id, const std::string& what,
                          const char* hint = "") {
  const double have = PhysicalMemoryBytes();
  if (!(bytes > have)) return;
  char text[96];
  std::snprintf(text, sizeof text, " needs %.3g GB; this machine has %.3g GB",
                bytes / 1e9, have / 1e9);
  throw Failure{id, what + text + hint};
}

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_MACHINE_MEMORY_H
