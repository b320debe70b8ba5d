// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CSearchContext: what the objective of a search needs besides an
// evaluation: the analysis object, the reporting of failures under the
// user's reporting mode, and the stop and failure marks of the run.
#ifndef DRAVIK_SEARCH_SEARCH_CONTEXT_H
#define DRAVIK_SEARCH_SEARCH_CONTEXT_H

#include "analysis/analysis_context.h"

namespace dravik {

class CException;
class CRoundBase;

class CSearchContext : public CAnalysisContext {
 public:
  // The analysis object (owned by the context); null before one is made.
  virtual CRoundBase* Round() const = 0;
  // Decides what a failure of an evaluation becomes under the reporting
  // mode: +1 the evaluation failed, -1 the search must stop, 0 go on. May
  // issue a warning, print a report or throw a text record.
  virtual int Report(CException& failure) = 0;
  virtual void SetStopped() = 0;
  virtual void SetFailed() = 0;
  // While held, StopRequested answers false: the search's closing
  // evaluation, which puts the analysis back at the point returned, runs
  // to its end even when an interrupt is pending.
  virtual void HoldStops(bool held) = 0;

 protected:
  ~CSearchContext() = default;
};

}  // namespace dravik

#endif  // DRAVIK_SEARCH_SEARCH_CONTEXT_H
