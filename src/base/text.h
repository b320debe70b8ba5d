// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts on the host allocator.
#ifndef DRAVIK_BASE_TEXT_H
#define DRAVIK_BASE_TEXT_H

#include <cstddef>

#include "base/memory.h"

namespace dravik {

// A persistent copy of `text`, owned by the result; empty for null.
HostArray<char> CopyText(const char* text);
// A persistent copy of the first `length` characters of `text`, terminated.
HostArray<char> CopyText(const char* text, size_t length);

}  // namespace dravik

#endif  // DRAVIK_BASE_TEXT_H
