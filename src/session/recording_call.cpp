// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/recording_call.h"

#include "session/args.h"

namespace dravik {

const char* RecordingCallName(int32_t code) {
  static const char* const kNames[] = {
      "Recording call 0",  "Recording call 1",  "Recording call 2",
      "Recording call 3",  "Recording call 4",  "Recording call 5",
      "Recording call 6",  "Recording call 7",  "Recording call 8",
      "Recording call 9",  "Recording call 10", "Recording call 11",
      "Recording call 12", "Recording call 13", "Recording call 14",
      "Recording call 15", "Recording call 16", "Recording call 17",
      "Recording call 18", "Recording call 19", "Recording call 20",
      "Recording call 21", "Recording call 22", "Recording call 23",
      "Recording call 24", "Recording call 25", "Recording call 26",
      "Recording call 27", "Recording call 28"};
  constexpr int32_t kCount =
      static_cast<int32_t>(sizeof kNames / sizeof kNames[0]);
  return (code >= 0 && code < kCount) ? kNames[code] : "Recording call";
}

void SetScalarResult(RecordingCall& call, int slot, double value) {
  if (slot > 0 && call.result_count <= slot) return;
  SetResult(call.results[slot], host::CreateScalar(value));
}

}  // namespace dravik
