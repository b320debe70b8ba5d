// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes the analysis object of the selected kind.
#ifndef DRAVIK_ANALYSIS_ANALYSIS_FACTORY_H
#define DRAVIK_ANALYSIS_ANALYSIS_FACTORY_H

#include <cstdint>

#include "base/memory.h"

namespace dravik {

class CRoundBase;

// A CRoundBrennik when `matrix` is set (replaying the graph when
// `graph_driven` is set too), otherwise a CRound. The data point is referred
// to, not copied. The object lives on the host allocator (a context keeps it
// between host calls).
HostPtr<CRoundBase> NewAnalysis(bool matrix, bool graph_driven, double* data,
                                int32_t n, int32_t measure, double threshold,
                                int32_t algorithms);

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_ANALYSIS_FACTORY_H
