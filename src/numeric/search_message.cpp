// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// PrintSearchMessage: prints one termination message of a search;
// SearchEndName: the text of each way a search ends.
//
// Arguments:
//   message  const char*, NUL-terminated, read. The message text; characters
//            beyond kLineLength are dropped.
//   sink     LineSink, written. Receives the line.
//
// The text is assigned to a kLineLength-character line the way a
// fixed-length string is assigned (copied, the rest filled with blanks) and
// printed as a single line through KIIR.
#include <algorithm>
#include <cstring>

#include "numeric/maxim.h"

namespace dravik {

void PrintSearchMessage(const char* message, LineSink& sink) {
  char line[1][kLineLength];
  std::memset(line[0], ' ', sizeof line[0]);
  const size_t copied =
      std::min(std::strlen(message), static_cast<size_t>(kLineLength));
  std::memcpy(line[0], message, copied);
  const int count = 1;
  KIIR(line, count, kLineLength, sink);
}

const char* SearchEndName(SearchEnd end) {
  switch (end) {
    case SearchEnd::kNoProgress:
      return "no progress";
    case SearchEnd::kStageLimit:
      return "stage limit";
    case SearchEnd::kEvaluationLimit:
      return "evaluation limit";
    case SearchEnd::kThreshold:
      return "threshold passed";
    case SearchEnd::kFailed:
      return "failed";
    case SearchEnd::kStoppedByUser:
      return "stopped by the user";
  }
  return "no progress";
}

}  // namespace dravik
