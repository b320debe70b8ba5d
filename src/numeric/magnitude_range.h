// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether an array holds a nonzero finite magnitude outside a range of
// binary exponents: the scan after an evaluation that tells whether the
// terms the measures square can have left the normal doubles. It reads the
// exponent bits, without branches, so that it costs a pass over the array
// and nothing per element beyond a few integer operations.
#ifndef DRAVIK_NUMERIC_MAGNITUDE_RANGE_H
#define DRAVIK_NUMERIC_MAGNITUDE_RANGE_H

#include <cstdint>
#include <cstring>

namespace dravik {

// True when some X(I), I = 1..N, is neither zero nor infinite nor NaN and
// lies outside [2^LO, 2^(HI+1)) (subnormal numbers count as outside for
// any LO >= -1022). LO <= HI, both within [-1022, 1023].
inline bool OutsideMagnitudes(const double* x, int64_t n, int32_t lo,
                              int32_t hi) {
  const uint64_t first = static_cast<uint64_t>(lo + 1023);
  const uint64_t width = static_cast<uint64_t>(hi - lo);
  uint64_t outside = 0;
  for (int64_t i = 0; i < n; ++i) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x[i], sizeof bits);
    const uint64_t magnitude = bits & 0x7fffffffffffffffULL;
    const uint64_t biased = magnitude >> 52;
    // Unsigned wrap-around: a biased exponent below `first` becomes huge.
    const uint64_t out_of_range = (biased - first) > width ? 1 : 0;
    const uint64_t counted = (magnitude != 0 ? 1 : 0) & (biased != 0x7ff ? 1 : 0);
    outside |= out_of_range & counted;
  }
  return outside != 0;
}

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_MAGNITUDE_RANGE_H
