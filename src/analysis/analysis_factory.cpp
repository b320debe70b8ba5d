// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/analysis_factory.h"

#include "analysis/round.h"
#include "base/memory.h"
#include "analysis/round_brennik.h"

namespace dravik {

HostPtr<CRoundBase> NewAnalysis(bool matrix, bool graph_driven, double* data,
                                int32_t n, int32_t measure, double threshold,
                                int32_t algorithms) {
  if (matrix) {
    return MakeHost<CRoundBrennik>(data, n, measure, threshold, algorithms,
                                   graph_driven);
  }
  return MakeHost<CRound>(data, n, measure, threshold, algorithms);
}

}  // namespace dravik
