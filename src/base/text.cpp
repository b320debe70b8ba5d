// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/text.h"

#include <cstring>

#include "base/memory.h"

namespace dravik {

HostArray<char> CopyText(const char* text) {
  if (text == nullptr) return HostArray<char>();
  return CopyText(text, std::strlen(text));
}

HostArray<char> CopyText(const char* text, size_t length) {
  HostArray<char> copy(length + 1);
  std::memcpy(copy.get(), text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace dravik
