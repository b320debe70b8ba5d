// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Double-double arithmetic: a number held as the unevaluated sum hi + lo of
// two doubles with |lo| <= ulp(hi)/2, about 106 significant bits. Used where
// the derivatives of a computation cancel so badly that double loses them.
//
// The error-free transformations are exact in IEEE round-to-nearest: TwoSum
// and FastTwoSum (the latter needs |a| >= |b| or a == 0) give the rounding
// error of a sum, TwoProduct that of a product through a fused multiply-add.
// Sum and Product drop terms of order 2^-106 relative to their operands (not
// to their result): under cancellation the result is accurate to 2^-106
// times the size of the operands, which is what a derivative sweep needs.
#ifndef DRAVIK_NUMERIC_DOUBLE_DOUBLE_H
#define DRAVIK_NUMERIC_DOUBLE_DOUBLE_H

#include <cmath>

// Forced inline so that a caller compiled for a processor with a fused
// multiply-add gets the instruction, not a library call.
#if defined(__GNUC__) || defined(__clang__)
#define DRAVIK_DD_INLINE inline __attribute__((always_inline))
#else
#define DRAVIK_DD_INLINE inline
#endif

namespace dravik {

struct DoubleDouble {
  double hi;
  double lo;
};

DRAVIK_DD_INLINE DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

DRAVIK_DD_INLINE DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DRAVIK_DD_INLINE DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

DRAVIK_DD_INLINE DoubleDouble Sum(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

DRAVIK_DD_INLINE DoubleDouble Product(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  const double e = std::fma(a.hi, b.lo, std::fma(a.lo, b.hi, p.lo));
  return FastTwoSum(p.hi, e);
}

DRAVIK_DD_INLINE DoubleDouble Product(DoubleDouble a, double b) {
  const DoubleDouble p = TwoProduct(a.hi, b);
  return FastTwoSum(p.hi, std::fma(a.lo, b, p.lo));
}

// Accumulating pairs: a backward sweep adds the contributions of a node's
// users into unevaluated sums hi + lo that are not renormalised after each
// addition (PairSum), so that |lo| may exceed ulp(hi)/2: hi is then not the
// rounded value; hi + lo, rounded once, is. TwoSum is exact for any pair, so
// the only roundings of a sum are those of its low parts, each within u of
// a sum of low parts and exact error terms: k contributions are summed to
// within about k u^2 times the sum of their magnitudes, as by k calls of
// Sum.
//
// A product's low part is formed with d.lo (PairProduct), so its rounding
// error is about u |d.lo w|: for a normalised d that is u^2 |d w|, but an
// unnormalised d.lo as large as a plain double sweep's error would carry
// that error on (on elimination with a pivot of 1e-12 at the exact data,
// 1e-4 relative instead of 1e-8). So a node's complete sum is made ready
// before it is multiplied on (PairReady): normalised where |lo| exceeds
// kPairSlack |hi| (PairDue), left as it is otherwise. A product of a ready
// pair then has an error of at most about 28 u^2 |d w| (PairProduct),
// against about 4 u^2 |d w| for Product of a normalised pair: under five
// bits of the 106. Most sums are ready (their low part holds a
// few rounding errors of the high parts' operations, within a few u of hi
// unless they cancel), so the renormalisation, and a FastTwoSum after every
// product and sum, leave the chain from one node's sensitivity to the next:
// there the high parts go through one multiply and one add, as in double.
inline constexpr double kPairSlack = 0x1p-50;  // 8 u

// d * w, the product's rounding error and d.lo * w.hi + d.hi * w.lo in the
// low part (d.lo * w.lo, of order u^2 |d w|, is dropped). The low part is
// e + (d.lo w.hi + d.hi w.lo), the exact error e added last: of the two
// multiply-adds on the way from d to the low part, only one waits for e
// (which waits for p), so the chain from one node's sensitivity to the
// next is a multiply-add shorter than with e innermost (measured: 3 to
// 14 % off the double-double sweep at 10 outputs on graphs without dead
// operations, in alternating runs). Its error for a ready d (|d.lo| <= kPairSlack |d.hi| =
// 8u |d.hi|, |w.lo| <= u |w.hi|), relative to |d w|: 8 u^2 for the dropped
// d.lo w.lo, u^2 for rounding d.hi w.lo, 9 u^2 for the multiply-add of
// terms up to 9u, 10 u^2 for the sum with e (up to u): 28 u^2 in all.
DRAVIK_DD_INLINE DoubleDouble PairProduct(DoubleDouble d, DoubleDouble w) {
  const double p = d.hi * w.hi;
  const double e = std::fma(d.hi, w.hi, -p);
  return {p, e + std::fma(d.lo, w.hi, d.hi * w.lo)};
}

// a + b: the rounding error of the high parts' sum goes into the low part
// with both low parts, without renormalising.
DRAVIK_DD_INLINE DoubleDouble PairSum(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return {s.hi, a.lo + (b.lo + s.lo)};
}

// An accumulating pair rounded to double.
DRAVIK_DD_INLINE double PairValue(DoubleDouble a) { return a.hi + a.lo; }

// Whether an accumulating pair is due to be normalised before it is
// multiplied on: |lo| > kPairSlack |hi| (so also hi = 0 with a nonzero lo;
// not a pair with a NaN part, which stays NaN either way).
DRAVIK_DD_INLINE bool PairDue(DoubleDouble a) {
  return std::fabs(a.lo) > kPairSlack * std::fabs(a.hi);
}

// An accumulating pair ready to be multiplied on: normalised (the same
// number) where PairDue, else as it is.
DRAVIK_DD_INLINE DoubleDouble PairReady(DoubleDouble a) {
  return PairDue(a) ? TwoSum(a.hi, a.lo) : a;
}

// a / b for doubles: the quotient q rounded, then the exact remainder
// a - q b (a fused multiply-add) divided by b.
DRAVIK_DD_INLINE DoubleDouble Quotient(double a, double b) {
  const double q = a / b;
  return FastTwoSum(q, std::fma(-q, b, a) / b);
}

// The low part of a local partial q = n / d rounded, given r = 1 / d
// rounded: the exact remainder n - q d (a fused multiply-add) times r
// instead of divided by d. The low part is at most u |q| and the product
// changes it by at most 2u of itself, so q + low is n / d to within about
// 2 u^2 |q|, as Quotient's pair is. The partials of a quotient are 1 / d
// and -(z / d) themselves, so a sweep that keeps only the rounded partials
// forms their low parts again from them without a division.
DRAVIK_DD_INLINE double QuotientLow(double n, double d, double q, double r) {
  return std::fma(-q, d, n) * r;
}

// a / b in double-double (b.hi != 0): a first quotient, then the quotient
// of the remainder a - q b, formed exactly enough, as its correction.
DRAVIK_DD_INLINE DoubleDouble Divide(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble r = Sum(a, Product(b, -q));
  return FastTwoSum(q, r.hi / b.hi);
}

// sqrt(a) in double-double (a.hi > 0): the root of the high part, corrected
// by one Newton step on the remainder a - s^2.
DRAVIK_DD_INLINE DoubleDouble SquareRoot(DoubleDouble a) {
  const double s = std::sqrt(a.hi);
  const DoubleDouble r = Sum(a, TwoProduct(-s, s));
  return FastTwoSum(s, r.hi / (2.0 * s));
}

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_DOUBLE_DOUBLE_H
