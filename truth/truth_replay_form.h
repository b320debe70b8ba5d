// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay form of dravik_truth:
//   r = dravik_truth (g, x)
//   r = dravik_truth (g, x, bits)
//   [r, m] = dravik_truth (g, x, bits, measure)
//   [r, m] = dravik_truth (g, x, bits, measure, kind)
// g is a graph as the module exports it (a 1x1 struct for one algorithm,
// 1x2 for a compared pair), x the data point, bits the precision (default
// 256; [] for the default). r is a 1x1 struct of column vectors, a row per
// output (the rows of both algorithms of a pair one after the other):
// algorithm, output, value, truth, observed, rounding_bound, data_scale
// (truth_replay.h). With a measure code (for a compared pair the
// comparison's code), m is a 1x1 struct with the fields measure, computed
// and exact: the error-measuring number of that code recomputed from its
// definition in multiple precision at the node values of the double
// evaluation and at those of the replay. kind ("classic", the default,
// "matrix" or "graph-matrix") picks whose definition of the codes the kinds
// define apart (the negative codes and 5) is recomputed.
#ifndef DRAVIK_TRUTH_TRUTH_REPLAY_FORM_H
#define DRAVIK_TRUTH_TRUTH_REPLAY_FORM_H

#include "host/host.h"

namespace dravik::truth {

// Runs the form and answers r; m goes to *measure when nlhs > 1. Throws
// Failure on a bad argument or a replay the machine cannot hold, before
// any MPFR number is allocated.
host::Array* RunReplayForm(int nlhs, int nrhs, const host::Array** prhs,
                           host::Array** measure);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_REPLAY_FORM_H
