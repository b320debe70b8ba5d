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

// Blocks of the streamed sweep between two questions to the context: a
// block is a few dozen nodes, a question a few calls, so that asking at
// every block would cost a few per cent of a sweep with one output.
inline constexpr int kSweepPollBlocks = 16;

// The poll the streamed sweep asks between its blocks: the context's answer
// at the first block and every kSweepPollBlocks-th after it.
class CSweepPoll {
 public:
  explicit CSweepPoll(CAnalysisContext& context)
      : m_Context(context), m_Poll{&GoOn, this} {}
  CSweepPoll(const CSweepPoll&) = delete;
  CSweepPoll& operator=(const CSweepPoll&) = delete;
  const Round1Poll* Get() const { return &m_Poll; }

 private:
  static int GoOn(void* state);

  CAnalysisContext& m_Context;
  int m_nCountdown = 0;
  Round1Poll m_Poll;
};

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_INTERRUPTION_H
