// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The module's three searches (Rosenbrock, multidirectional, Nelder-Mead
// simplex) over an objective the host computes, such as the observed
// relative error of the high-precision replay: the host's function is
// called once per trial point. The search keeps the best permitted point it
// evaluated, stays inside an optional box, spends at most its budget and
// says how it ended, as the module's own searches do.
#ifndef DRAVIK_TRUTH_TRUTH_SEARCH_H
#define DRAVIK_TRUTH_TRUTH_SEARCH_H

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "numeric/maxim.h"

namespace dravik::truth {

// What the caller asks of one search. The objective is a host function
// handle; called as [value, penalty] = f (x) with x a row vector, it gives
// the value at x and the penalty of the constraints there. The search
// maximizes value * min(1, penalty), as the module's objective penalizes
// its number; a penalty of 0 or less forbids the point. A call that raises
// an error (or gives NaN) is a failed evaluation: objective 0, never
// returned.
struct HostSearchSettings {
  int method = 1;             // 1 Rosenbrock, 2 multidirectional, 3 simplex
  int32_t budget = 1;         // evaluations, at least 1
  std::vector<double> lower;  // empty, or one bound per element
  std::vector<double> upper;
};

// What one search did, with the best point and its objective value.
struct HostSearchSummary {
  // no progress, stage limit, evaluation limit or stopped by the user
  SearchEnd end = SearchEnd::kNoProgress;
  int32_t evaluations = 0;  // trial points, those outside the box included
  int32_t outside = 0;      // trial points outside the box (not evaluated)
  int32_t forbidden = 0;    // points whose penalty was 0 or less
  int32_t failures = 0;     // calls of the objective that raised an error
  int32_t bestAt = 0;       // the evaluation that found the returned point
  bool permitted = false;   // the returned point is permitted
  double value = 0.0;       // the value (unpenalized) at the returned point
  std::vector<double> point;
};

// Runs the search from x (n doubles, inside the box when there is one).
// `objective` is borrowed for the search. Throws Failure
// "dravik_truth:searchTooLarge", before any call of the objective, when the
// routine's workspace exceeds the machine's memory.
HostSearchSummary MaximizeHostObjective(host::Array* objective,
                                        const std::vector<double>& x,
                                        const HostSearchSettings& settings);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_SEARCH_H
