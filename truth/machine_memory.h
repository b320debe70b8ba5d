// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The machine's memory, for the checks that refuse a replay or a search
// before it allocates more than the machine holds: zeroing or filling such
// a block would page the machine to a halt, and GNU MPFR ends the process
// when an allocation fails.
#ifndef DRAVIK_TRUTH_MACHINE_MEMORY_H
#define DRAVIK_TRUTH_MACHINE_MEMORY_H

#include <cmath>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "truth_graph.h"

namespace dravik::truth {

// The physical memory in bytes; infinite when the system does not say.
inline double PhysicalBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return HUGE_VAL;
  return static_cast<double>(pages) * static_cast<double>(page);
}

// Throws Failure `id` when `bytes` exceed the physical memory: "<what> needs
// N GB; this machine has M GB<hint>".
inline void RequireMemory(double bytes, const char* id, const std::string& what,
                          const char* hint = "") {
  const double have = PhysicalBytes();
  if (!(bytes > have)) return;
  char text[96];
  std::snprintf(text, sizeof text, " needs %.3g GB; this machine has %.3g GB",
                bytes / 1e9, have / 1e9);
  throw Failure{id, what + text + hint};
}

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_MACHINE_MEMORY_H
