// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether an array holds a nonzero finite magnitude outside a range of
// binary exponents: the scan after an evaluation that tells whether the
// terms the measures square can have left the normal doubles. It works on
// the numbers' bits in integer vectors (the magnitudes of non-negative
// doubles order as their bit patterns do), without branches, so that it
// costs little more than reading the array.
#ifndef DRAVIK_NUMERIC_MAGNITUDE_RANGE_H
#define DRAVIK_NUMERIC_MAGNITUDE_RANGE_H

#include <cstdint>
#include <cstring>

namespace dravik {
namespace magnitude_detail {

typedef uint64_t U2 __attribute__((vector_size(16)));
// A U2 at any double's address.
typedef uint64_t U2u __attribute__((vector_size(16), aligned(8), may_alias));

constexpr uint64_t kMagnitude = 0x7fffffffffffffffULL;
constexpr uint64_t kInfinity = 0x7ff0000000000000ULL;

// Bit 63 set where the bits b of a double, a magnitude m in [0, 2^63) as
// a signed integer, lie in [1, low) (a nonzero below the range) or in
// (high, Inf's bits) (a finite number above it): the sign of a difference
// is the comparison, and both differences of a bound must be negative.
// Subtractions and logical operations on 64-bit lanes only, which the
// baseline vector instructions have (their comparisons of 64-bit lanes
// they have not).
template <typename T>
inline T OutsideBits(T b, uint64_t low, uint64_t high) {
  const T m = b & kMagnitude;
  const T t = m - 1;  // -1 (bit 63 set) for a zero
  const T below = (t - (low - 1)) & ~t;
  const T above = (high - m) & (m - kInfinity);
  return below | above;
}

}  // namespace magnitude_detail

// True when some X(I), I = 1..N, is neither zero nor infinite nor NaN and
// lies outside [2^LO, 2^(HI+1)) in magnitude (subnormal numbers count as
// outside for any LO >= -1022). LO <= HI, both within [-1022, 1023].
inline bool OutsideMagnitudes(const double* x, int64_t n, int32_t lo,
                              int32_t hi) {
  using magnitude_detail::OutsideBits;
  using magnitude_detail::U2;
  using magnitude_detail::U2u;
  // The bits of 2^LO and of the largest double below 2^(HI+1).
  const uint64_t low = static_cast<uint64_t>(lo + 1023) << 52;
  const uint64_t high = (static_cast<uint64_t>(hi + 1024) << 52) - 1;
  U2 a = {0, 0};
  U2 b = {0, 0};
  U2 c = {0, 0};
  U2 d = {0, 0};
  const int64_t whole = n - n % 8;
  for (int64_t i = 0; i < whole; i += 8) {
    a |= OutsideBits(*reinterpret_cast<const U2u*>(x + i), low, high);
    b |= OutsideBits(*reinterpret_cast<const U2u*>(x + i + 2), low, high);
    c |= OutsideBits(*reinterpret_cast<const U2u*>(x + i + 4), low, high);
    d |= OutsideBits(*reinterpret_cast<const U2u*>(x + i + 6), low, high);
  }
  a |= b | c | d;
  uint64_t outside = a[0] | a[1];
  for (int64_t k = whole; k < n; ++k) {
    uint64_t bits = 0;
    std::memcpy(&bits, x + k, sizeof bits);
    outside |= OutsideBits(bits, low, high);
  }
  return (outside >> 63) != 0;
}

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_MAGNITUDE_RANGE_H
