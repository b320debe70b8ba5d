// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An evaluation the user stops: between its stages, and between the blocks
// of the classic sweep, the analysis asks its context whether to go on.
#ifndef DRAVIK_ANALYSIS_INTERRUPTION_H
#define DRAVIK_ANALYSIS_INTERRUPTION_H

#include "base/exception.h"
#include "numeric/round1_stream.h"

namespace dravik {

class CAnalysisContext;

// The failure of a stopped evaluation: "dravik:interrupted", "Evaluation
// stopped by the user."
[[noreturn]] void ThrowInterrupted();
bool IsInterruption(const CException& failure);

// Throws the failure above when the context's user asked to stop.
void StopIfRequested(CAnalysisContext& context);

// The poll the streamed sweep asks between its blocks: the context's answer.
Round1Poll PollOf(CAnalysisContext& context);

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_INTERRUPTION_H
