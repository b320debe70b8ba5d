// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SEARCH_FOR: runs the search routine a method code selects in one
// workspace block the caller owns, and the size of that block. The module's
// own searches and the searches over a host objective both lay out the
// routines' arrays through it, so the layout is written once.
#ifndef DRAVIK_NUMERIC_SEARCH_FOR_H
#define DRAVIK_NUMERIC_SEARCH_FOR_H

#include "base/protocol.h"
#include "numeric/maxim.h"

namespace dravik {

// Doubles of WORK that SEARCH_FOR needs for `method` (1-3) over n
// coordinates: Rosenbrock P(n,n), DEL, DOLD, DSAVE, BIGDEL; multidirectional
// V(n,n+1), T(n,n+1); simplex VBAR(n), FCUR(n+3), V(n,n+3). 0 for any other
// code. A template so that each caller counts in its own type (a driver in
// 64-bit integers, a size check in double, where no size can overflow).
template <typename Count>
Count SearchWorkDoubles(int method, Count n) {
  switch (method) {
    case kMethodRosen:
      return n * (n + 4);
    case kMethodMds:
      return 2 * n * (n + 1);
    case kMethodNms:
      return n * n + 5 * n + 3;
    default:
      return 0;
  }
}

// Integers of PTR that SEARCH_FOR needs: the simplex ordering, n + 1 for
// the Nelder-Mead search, none for the others.
template <typename Count>
Count SearchWorkIntegers(int method, Count n) {
  return method == kMethodNms ? n + 1 : 0;
}

// Arguments:
//   METHOD     int, read. 1 Rosenbrock (ROSEN_FOR), 2 multidirectional
//              (MDS_FOR), 3 Nelder-Mead (NMS_FOR); any other code runs
//              nothing and answers kNoProgress.
//   D          double[N], read and written as the routine takes it.
//   N          int, read. Number of coordinates.
//   WORK       double[SearchWorkDoubles(METHOD, N)], workspace.
//   PTR        int[SearchWorkIntegers(METHOD, N)], workspace (may be null
//              when that is 0).
//   objective  SearchObjective, called once per trial point.
//   sink       LineSink, written. Receives the termination message.
// Returns the routine's own ending: kStageLimit when the Rosenbrock search
// ran its last stage, kNoProgress otherwise (a stop flag included, which
// the objective records itself).
SearchEnd SEARCH_FOR(int METHOD, double* D, const int& N, double* WORK,
                     int* PTR, SearchObjective& objective, LineSink& sink);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_SEARCH_FOR_H
