// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/interruption.h"

#include <cstring>

#include "analysis/analysis_context.h"

namespace dravik {
namespace {

constexpr const char kInterruptedId[] = "dravik:interrupted";

}  // namespace

void ThrowInterrupted() {
  throw CException(kInterruptedId, "Evaluation stopped by the user.");
}

bool IsInterruption(const CException& failure) {
  return failure.Id() != nullptr &&
         std::strcmp(failure.Id(), kInterruptedId) == 0;
}

void StopIfRequested(CAnalysisContext& context) {
  if (context.StopRequested()) ThrowInterrupted();
}

int CSweepPoll::GoOn(void* state) {
  CSweepPoll& poll = *static_cast<CSweepPoll*>(state);
  if (poll.m_nCountdown-- > 0) return 1;
  poll.m_nCountdown = kSweepPollBlocks - 1;
  return poll.m_Context.StopRequested() ? 0 : 1;
}

}  // namespace dravik
