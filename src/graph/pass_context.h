// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CPassContext: what a recording pass needs from whoever runs the user's
// algorithms.
//
// The graph layer records an algorithm without knowing how it is run: the
// session's context implements this interface by calling the algorithm
// through the host with a fresh handle. Layers above extend the interface
// by what they add (store/matrix_context.h, analysis/analysis_context.h,
// search/search_context.h), so each layer is handed only what it uses.
#ifndef DRAVIK_GRAPH_PASS_CONTEXT_H
#define DRAVIK_GRAPH_PASS_CONTEXT_H

#include "base/memory.h"

namespace dravik {

class CGraphRecorder;
class CConstraintList;

class CPassContext {
 public:
  // Runs algorithm 1 or 2 once; a failure deferred by one of its recording
  // calls is thrown here with its own code.
  virtual void RunAlgorithm(int algorithm) = 0;

  // Throws the failure a recording call deferred, if there is one (a
  // host-driven pass ends after the algorithm has returned to the host).
  virtual void RethrowPending() = 0;

  // The recorder the recording calls of a running pass go to; null outside
  // a pass.
  virtual CGraphRecorder* Recorder() const = 0;
  // Takes ownership of `recorder` and releases the one installed before
  // (null only releases).
  virtual void InstallRecorder(HostPtr<CGraphRecorder> recorder) = 0;

  // The constraint list the constraint calls of a run go to (not owned;
  // null when none is linked).
  virtual CConstraintList* Constraints() const = 0;
  virtual void LinkConstraints(CConstraintList* list) = 0;

 protected:
  ~CPassContext() = default;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_PASS_CONTEXT_H
