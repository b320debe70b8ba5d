// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Exponents and exact scalings by powers of two, inline: the factor form
// rescales its columns at every operation, where the library calls ilogb
// and ldexp would cost as much as the arithmetic they serve.
#ifndef DRAVIK_NUMERIC_BINARY_EXPONENT_H
#define DRAVIK_NUMERIC_BINARY_EXPONENT_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dravik {

// floor(log2 |x|) for x finite and not zero (std::ilogb's value).
inline int32_t BinaryExponent(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const int32_t biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
  if (biased != 0 && biased != 0x7ff) return biased - 1023;
  return static_cast<int32_t>(std::ilogb(x));
}

// x 2^s, rounded as std::ldexp rounds it (exactly, unless the result
// leaves the normal doubles).
inline double TimesPowerOfTwo(double x, int32_t s) {
  if (s >= -1022 && s <= 1023) {
    const uint64_t bits = static_cast<uint64_t>(s + 1023) << 52;
    double scale = 0.0;
    std::memcpy(&scale, &bits, sizeof scale);
    return x * scale;
  }
  return std::ldexp(x, s);
}

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_BINARY_EXPONENT_H
