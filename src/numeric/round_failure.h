// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The failure numbers NERR of the error-measure routines (round1.h,
// round2.h). They are the routines' own: the analysis maps each to a
// failure code of the module by name (analysis/routine_failure.h), never by
// arithmetic on the numbers.
#ifndef DRAVIK_NUMERIC_ROUND_FAILURE_H
#define DRAVIK_NUMERIC_ROUND_FAILURE_H

#include "base/elementary.h"
#include "base/operator_table.h"

namespace dravik::nerr {

enum : int {
  kNone = 0,
  // The graph divides by a value that is zero at the data point.
  kDivisionByZero = 1,
  // The graph takes the square root of a value that is not positive.
  kSquareRootOfNegative = 2,
  // GETER1/GETER2: the measure's denominator is zero.
  kGeter = 3,
  // OMEGA1/OMEGA2: fewer operations than outputs, or SQUARE failed.
  kOmega = 4,
  // OMEGA1/OMEGA2: DIAGON reached its sweep limit, or the data factor is
  // numerically singular.
  kDiagon = 5,
  // CONDIT: the condition number cannot be formed at the point.
  kCondit = 6,
  // An elementary function meets an operand outside its domain.
  kOutsideDomain = 7,
  // An elementary function's result overflows.
  kOverflow = 8,
  // The square root of 0: its value exists, its derivative is infinite.
  kSquareRootOfZero = 9,
  // ROUND1_STREAM: the caller's poll asked the sweep to stop.
  kStopped = 10,
  // ROUND1_STREAM: its work space holds fewer slots than the sweep needs.
  kSlots = 11,
};

// The failure number of an operation evaluated outside its domain.
inline int OperandFailure(OperandCheck check) {
  switch (check) {
    case OperandCheck::kZeroDivisor:
      return kDivisionByZero;
    case OperandCheck::kNonPositiveRadicand:
      return kSquareRootOfNegative;
    case OperandCheck::kZeroRadicand:
      return kSquareRootOfZero;
    case OperandCheck::kInDomain:
      break;
  }
  return kNone;
}

// The failure number of an elementary function's evaluation.
inline int ElementaryFailure(ElementaryStatus status) {
  switch (status) {
    case ElementaryStatus::kDomain:
      return kOutsideDomain;
    case ElementaryStatus::kOverflow:
      return kOverflow;
    case ElementaryStatus::kOk:
      break;
  }
  return kNone;
}

}  // namespace dravik::nerr

#endif  // DRAVIK_NUMERIC_ROUND_FAILURE_H
