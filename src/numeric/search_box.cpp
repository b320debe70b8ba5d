// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// IN_BOX, BOX_EXCESS and KEEP_BEST: the box and the best point of a search.
//
// Arguments (all three):
//   X      double[N], read. The trial point.
//   N      int, read. Number of coordinates.
// IN_BOX and BOX_EXCESS:
//   LOWER  double[N], read. The lower bounds of the box.
//   UPPER  double[N], read. The upper bounds.
// KEEP_BEST:
//   VALUE           double, read. The objective at X.
//   PERMITTED       bool, read. No constraint forbids X.
//   XBEST           double[N], written when X is kept.
//   BEST            double, read and written. The objective at XBEST.
//   BEST_PERMITTED  bool, read and written. XBEST is permitted.
//   HAVE            bool, read and written. XBEST holds a kept point.
//
// Outside the box a search driver does not evaluate the point but answers a
// value that falls with BOX_EXCESS, so that every routine turns back; the
// distance is measured in edges so that no coordinate's scale dominates.
#include "numeric/search_box.h"

#include <algorithm>
#include <cmath>

namespace dravik {

bool IN_BOX(const double* X, const int& N, const double* LOWER,
            const double* UPPER) {
  for (int I = 0; I < N; ++I) {
    if (!(X[I] >= LOWER[I] && X[I] <= UPPER[I])) return false;
  }
  return true;
}

double BOX_EXCESS(const double* X, const int& N, const double* LOWER,
                  const double* UPPER) {
  double EXCESS = 0.0;
  for (int I = 0; I < N; ++I) {
    const double LO = LOWER[I];
    const double HI = UPPER[I];
    const double WIDTH = HI > LO ? HI - LO : 1.0;
    double OUT = 0.0;
    if (X[I] < LO) OUT = (LO - X[I]) / WIDTH;
    if (X[I] > HI) OUT = (X[I] - HI) / WIDTH;
    if (std::isnan(X[I])) OUT = 1.0;
    EXCESS += std::min(OUT, 1e300);
  }
  return EXCESS;
}

bool KEEP_BEST(const double* X, const int& N, const double& VALUE,
               const bool& PERMITTED, double* XBEST, double& BEST,
               bool& BEST_PERMITTED, bool& HAVE) {
  if (std::isnan(VALUE)) return false;
  const bool BETTER = !HAVE || (PERMITTED && !BEST_PERMITTED) ||
                      (PERMITTED == BEST_PERMITTED && VALUE > BEST);
  if (!BETTER) return false;
  std::copy(X, X + std::max(N, 0), XBEST);
  BEST = VALUE;
  BEST_PERMITTED = PERMITTED;
  HAVE = true;
  return true;
}

}  // namespace dravik
