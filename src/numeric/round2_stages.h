// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stages of ROUND2_FOR that its streamed variant ROUND2_STREAM shares:
// how a two-algorithm graph's codes are read, the poll between blocks, and
// the forward evaluation of one algorithm. Internal to the numerical
// routines of the compared classic analysis.
#ifndef DRAVIK_NUMERIC_ROUND2_STAGES_H
#define DRAVIK_NUMERIC_ROUND2_STAGES_H

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/round1_stream.h"

namespace dravik {

// Graphs of two algorithms hold no error-free marks, so their codes are read
// unsigned. Codes below that of the square root (0 and below included) and
// the binary elementary functions take a right operand.
inline bool Round2TakesRight(int code) {
  return code < kOpSqrt || (code >= kOpPow && code <= kOpHypot);
}

// Sensitivity factor of a node to its own rounding error (see ROUND1_FOR).
inline double Round2RoundedValue(int code, double value) {
  return IsElementary(code) ? value * RoundingMultiple(code) : value;
}

// Whether an operation of a two-algorithm graph is exact in the error model
// (codes of 0 and below add their operands and are rounded).
inline bool Round2Exact(int code) { return IsExactOperation(code > 0 ? code : 0); }

// Counts swept nodes and asks the caller's poll after every block of them.
class Round2BlockPoll {
 public:
  explicit Round2BlockPoll(const Round1Poll* poll) : m_pPoll(poll) {}
  // False when the poll, asked at the end of a block, said stop.
  bool GoOn() {
    if (m_pPoll == nullptr || ++m_nSwept < kStreamBlock) return true;
    m_nSwept = 0;
    return m_pPoll->go_on(m_pPoll->state) != 0;
  }

 private:
  const Round1Poll* m_pPoll;
  int m_nSwept = 0;
};

// Forward evaluation of the NOPS operations of one algorithm (round2_for.cpp):
// VALUE, WGTLFT and WGTRGT (operation-indexed, this algorithm's column) get
// the values and local derivatives; NLOP, NOPER, NROP and CONS are this
// algorithm's columns. Returns 0, a failure number of the operation (zero
// divisor, square root of a value <= 0, an elementary function outside its
// domain or overflowing; nothing after the failing operation is written), or
// nerr::kStopped when the poll said stop.
int Round2Forward(double* VALUE, double* WGTLFT, double* WGTRGT,
                  const double* D, const double* CONS, const int* NLOP,
                  const int* NOPER, const int* NROP, int NVARY, int NOPS,
                  Round2BlockPoll& poll);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND2_STAGES_H
