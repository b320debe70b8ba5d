// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The machine's physical memory, for the checks that refuse a search or a
// replay before it allocates more than the machine holds: zeroing or
// filling such a block would page the machine to a halt.
#ifndef DRAVIK_BASE_PHYSICAL_MEMORY_H
#define DRAVIK_BASE_PHYSICAL_MEMORY_H

#include <unistd.h>

#include <cmath>

namespace dravik {

// The physical memory in bytes; infinite when the system does not say.
inline double PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return HUGE_VAL;
  return static_cast<double>(pages) * static_cast<double>(page);
}

}  // namespace dravik

#endif  // DRAVIK_BASE_PHYSICAL_MEMORY_H
