// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The machine's memory, for the checks that refuse a replay or a search
// before it allocates more than the machine holds: zeroing or filling such
// a block would page the machine to a halt, and GNU MPFR ends the process
// when an allocation fails.
#ifndef DRAVIK_TRUTH_MACHINE_MEMORY_H
#define DRAVIK_TRUTH_MACHINE_MEMORY_H

#include <cmath>

#include <unistd.h>

namespace dravik::truth {

// The physical memory in bytes; infinite when the system does not say.
inline double PhysicalBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return HUGE_VAL;
  return static_cast<double>(pages) * static_cast<double>(page);
}

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_MACHINE_MEMORY_H
