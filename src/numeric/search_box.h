// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules every search driver applies around its routine: whether a trial
// point lies in the box, how far outside it lies, and which evaluated point
// is kept as the best (search_box.cpp). The module's own searches and the
// searches over a host objective both call them, so that the two keep the
// same point from the same values.
#ifndef DRAVIK_NUMERIC_SEARCH_BOX_H
#define DRAVIK_NUMERIC_SEARCH_BOX_H

namespace dravik {

// True when LOWER(I) <= X(I) <= UPPER(I) for I = 1..N; a NaN coordinate lies
// in no box.
bool IN_BOX(const double* X, const int& N, const double* LOWER,
            const double* UPPER);

// How far X lies outside the box, in units of the box's edges: the sum over
// I of the distance of X(I) from [LOWER(I), UPPER(I)] divided by the edge
// (an edge of length 0 or less counts as 1), each term at most 1e300, a NaN
// coordinate counting 1. Zero inside the box.
double BOX_EXCESS(const double* X, const int& N, const double* LOWER,
                  const double* UPPER);

// Offers the point X (N doubles) evaluated to VALUE, PERMITTED or forbidden,
// to the kept best point XBEST (N doubles; its value BEST, BEST_PERMITTED
// whether it is permitted, HAVE whether there is one yet). A permitted point
// beats every forbidden one; among points of the same kind the larger value
// wins, the earlier one on a tie; a NaN value is never kept. When X wins it
// is copied into XBEST, BEST, BEST_PERMITTED and HAVE are set, and the
// answer is true.
bool KEEP_BEST(const double* X, const int& N, const double& VALUE,
               const bool& PERMITTED, double* XBEST, double& BEST,
               bool& BEST_PERMITTED, bool& HAVE);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_SEARCH_BOX_H
