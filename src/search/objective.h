// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The objective a search maximizes: the penalized error-measuring number of
// the context's analysis object, with every failure of the evaluation turned
// into a value and a stop flag by the reporting mode.
#ifndef DRAVIK_SEARCH_OBJECTIVE_H
#define DRAVIK_SEARCH_OBJECTIVE_H

#include <cstdint>

namespace dravik {

class CSearchContext;

// What became of one objective evaluation, for a caller that keeps the best
// point of a search.
struct EvaluationOutcome {
  double penalty = 1.0;      // min(1, smallest constraint) of the run
  int32_t failure = -1;      // failure code of the evaluation; -1 when none
  bool instability = false;  // the number passed the threshold
  bool limit = false;        // the call limit stopped the search
  bool interrupted = false;  // the user stopped the evaluation part way
};

// The objective at x (the analysis object's data length of doubles, referred
// to until the next evaluation). Sets stop to 1 when the search must end.
double Objective(double* x, int& stop, CSearchContext& context,
                 EvaluationOutcome* outcome = nullptr);

// The same for the graph recorded by a host-driven pass, at its data point.
double CurrentObjective(int& stop, CSearchContext& context);

}  // namespace dravik

#endif  // DRAVIK_SEARCH_OBJECTIVE_H
