// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/interruption.h"

#include <cstring>

#include "analysis/analysis_context.h"

namespace dravik {
namespace {

constexpr const char kInterruptedId[] = "dravik:interrupted";

int GoOn(void* state) {
  return static_cast<CAnalysisContext*>(state)->StopRequested() ? 0 : 1;
}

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

Round1Poll PollOf(CAnalysisContext& context) { return {&GoOn, &context}; }

}  // namespace dravik
