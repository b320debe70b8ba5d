// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replay of a checked graph at one data point: once in double, by the
// module's own evaluation and reverse sweep (ROUND1_FOR), and once in
// correctly rounded multiple precision from the same double inputs and
// constants, in the recorded order.
#ifndef DRAVIK_TRUTH_TRUTH_REPLAY_H
#define DRAVIK_TRUTH_TRUTH_REPLAY_H

#include <memory>
#include <vector>

#include "mp_array.h"
#include "truth_graph.h"
#include "truth_measure.h"

namespace dravik::truth {

// Figures of one output. The three error figures are relative to |truth|,
// so that they can be read side by side (u = 2^-53):
//   observed        |value - truth| / |truth|, computed in multiple
//                   precision; 0 when both are 0, Inf when only the truth
//                   is 0, NaN when the truth is not finite.
//   rounding_bound  u * sum |s_k| / |truth| over the operations k whose
//                   double result was not exact at this point (s_k the
//                   first-order change of the output per unit relative
//                   error of operation k); an exact operation commits no
//                   error here and adds nothing.
//   data_scale      u * sum_i |dy/dx_i * x_i| / |truth|: the error a
//                   backward-stable algorithm is allowed.
// A zero numerator over a zero truth gives 0, a nonzero one Inf.
struct Row {
  int algorithm = 0;
  int output = 0;
  double value = 0.0;
  double truth = 0.0;
  double observed = 0.0;
  double rounding_bound = 0.0;
  double data_scale = 0.0;
};

// The error-measuring number of one algorithm recomputed from its
// definition in multiple precision (truth_measure.h): at the node values of
// the double evaluation and at those of the multiple-precision replay.
struct MeasureRow {
  int algorithm = 0;
  double computed = 0.0;
  double exact = 0.0;
};

// The node values of one replay (node n at index n - 1): those of the
// double evaluation and those of the multiple-precision replay.
struct NodeValues {
  std::vector<double> computed;
  std::unique_ptr<MpArray> replayed;
};

// Smallest and largest precision accepted, in bits.
long MinPrecision();
long MaxPrecision();

// Replays `graph` (algorithm number `algorithm`, for the rows and messages)
// at the data point x (graph.nvary doubles) with `precision` bits and
// appends one row per output to `rows`. Throws Failure when the double
// evaluation divides by zero or takes the square root of a value < 0. The
// square root of 0 is replayed (its value is 0), but the first-order
// figures do not exist there (the derivative is infinite): rounding_bound
// and data_scale are NaN in every row of that algorithm. With `measures`,
// also appends the measure of code `npick` recomputed at `precision` bits (256
// at least) (NaN there: the square root of 0 has no finite derivative).
void Replay(const Graph& graph, int algorithm, const double* x, long precision,
            std::vector<Row>& rows, int npick = 0,
            std::vector<MeasureRow>* measures = nullptr,
            NodeValues* values = nullptr,
            Definition definition = Definition::kClassic);

// The comparison number of code `npick` of a compared pair recomputed at
// the node values of both replays (truth_measure.h), at `precision` bits
// (256 at least): at the computed values and at the replayed ones.
MeasureRow PairMeasure(const Graph& first, const NodeValues& first_values,
                       const Graph& second, const NodeValues& second_values,
                       int npick, long precision,
                       Definition definition = Definition::kClassic);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_REPLAY_H
