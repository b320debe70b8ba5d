// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CAnalysisContext: what an evaluation needs besides the runs: the extra
// results the caller asked for (the sensitivity and covariance matrices).
#ifndef DRAVIK_ANALYSIS_ANALYSIS_CONTEXT_H
#define DRAVIK_ANALYSIS_ANALYSIS_CONTEXT_H

#include <cstdint>

#include "store/matrix_context.h"

namespace dravik {

class CAnalysisContext : public CMatrixContext {
 public:
  // A zero-filled rows x cols matrix in the next free extra result (owned
  // by the caller's result list); null when none is free.
  virtual double* NextOutput(int32_t rows, int32_t cols) = 0;
  // Whether the classic analysis differentiates in plain double instead of
  // double-double (the user's choice).
  virtual bool PlainDerivatives() const = 0;
  // Whether it computes the values in double-double too (the number at the
  // exact data); wins over PlainDerivatives.
  virtual bool ExactData() const = 0;
  // A warning for the user with its identifier; dropped while a search or
  // an external objective drives the evaluations (reporting mode not 0).
  virtual void Warn(const char* id, const char* text) = 0;
  // Whether the user asked to stop (an interrupt): asked between the stages
  // of an evaluation and between the blocks of the classic sweep, so that a
  // long evaluation ends soon after. Must not throw.
  virtual bool StopRequested() = 0;

 protected:
  ~CAnalysisContext() = default;
};

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_ANALYSIS_CONTEXT_H
