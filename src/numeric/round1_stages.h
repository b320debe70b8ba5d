// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stages of ROUND1_FOR that its accurate variant ROUND1_ACC shares:
// the forward evaluation, and the copy to the host matrices followed by the
// measure. Internal to the numerical routines of the classic analysis.
#ifndef DRAVIK_NUMERIC_ROUND1_STAGES_H
#define DRAVIK_NUMERIC_ROUND1_STAGES_H

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/index.h"

namespace dravik {

// NTOP values with a meaning of their own (see ROUND1_FOR).
inline constexpr int kNoSplit = 0;
inline constexpr int kNoRoundedOperation = -1;

// The factor that turns a node's value into its sensitivity to its own
// rounding error: the value, times the rule's multiple of the unit roundoff
// for an elementary code (the arithmetic codes have the multiple 1).
inline double RoundedValue(int code, double value) {
  const long long magnitude = OperatorMagnitude(code);
  return IsElementary(magnitude) ? value * RoundingMultiple(magnitude) : value;
}

// Forward evaluation of nodes nvary+1..nodes: values and local partial
// derivatives in double, each from its row of the operator table (the
// arithmetic rows expanded in place, the elementary ones through
// EvaluateElementary). Returns 0, or 1 for a zero divisor, 2 for the
// square root of a value < 0, 9 for the square root of 0, 7 for an
// elementary function outside its domain, 8 for one that overflows (nothing
// after the failing node is written). With `partials`, also the partials in
// double-double, four doubles per node from node 1 on: left high, left low,
// right high, right low (0 for one-operand nodes). With rootOfZero set, the
// square root of 0 is no failure: its value is the operand (0 with its
// sign) and its local derivative +Inf, for a caller that needs the values
// only.
int Round1Forward(const Vector1<double>& value,
                  const Vector1<const double>& cons,
                  const Vector1<const int>& nlop,
                  const Vector1<const int>& noper,
                  const Vector1<const int>& nrop, const Vector1<double>& wgtlft,
                  const Vector1<double>& wgtrgt, int nvary, int nodes,
                  double* partials = nullptr, bool rootOfZero = false);

// Forward evaluation at the exact data (the forward stage of ROUND1_EXACT):
// values and partials of every node in double-double from the data and
// constants, the high parts in value, wgtlft and wgtrgt, the low parts of
// the values in value_lo (NODES entries, node 1 first) and the partials, four
// per node as for Round1Forward, in `partials`. Returns 0 or the failure
// number of ROUND1_FOR.
int Round1ExactForward(const Vector1<double>& value, double* value_lo,
                       const Vector1<const double>& cons,
                       const Vector1<const int>& nlop,
                       const Vector1<const int>& noper,
                       const Vector1<const int>& nrop,
                       const Vector1<double>& wgtlft,
                       const Vector1<double>& wgtrgt, double* partials,
                       int nvary, int nodes);

// After both backward passes: fills the host matrices when ToCopy is set,
// then reduces DERIVS to RESULT with the measure NPICK (arguments as for
// ROUND1_FOR).
void Round1Finish(double* VALUE, double* DERIVS, double& RESULT, const int* NOP,
                  const int* NDXOUT, const int& NVARY, const int& NFIND,
                  const int& NPICK, int& NERR, int* NDCOL, const int& ToCopy,
                  double* A, double* B);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND1_STAGES_H
