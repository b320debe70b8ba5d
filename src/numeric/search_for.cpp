// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SEARCH_FOR: the arrays of each search routine carved out of one block, in
// the order SearchWorkDoubles counts them (search_for.h).
#include "numeric/search_for.h"

#include <cstddef>

namespace dravik {

SearchEnd SEARCH_FOR(int METHOD, double* D, const int& N, double* WORK,
                     int* PTR, SearchObjective& objective, LineSink& sink) {
  const std::ptrdiff_t n = N;
  switch (METHOD) {
    case kMethodRosen: {
      double* P = WORK;
      double* DEL = P + n * n;
      double* DOLD = DEL + n;
      double* DSAVE = DOLD + n;
      double* BIGDEL = DSAVE + n;
      const int end =
          ROSEN_FOR(D, N, P, DEL, DOLD, DSAVE, BIGDEL, objective, sink);
      return end == kRosenStageLimit ? SearchEnd::kStageLimit
                                     : SearchEnd::kNoProgress;
    }
    case kMethodMds: {
      double* V = WORK;
      double* T = V + n * (n + 1);
      MDS_FOR(D, N, V, T, objective, sink);
      return SearchEnd::kNoProgress;
    }
    case kMethodNms: {
      double* VBAR = WORK;
      double* FCUR = VBAR + n;
      double* V = FCUR + n + 3;
      NMS_FOR(D, N, FCUR, V, VBAR, PTR, objective, sink);
      return SearchEnd::kNoProgress;
    }
    default:
      return SearchEnd::kNoProgress;
  }
}

}  // namespace dravik
