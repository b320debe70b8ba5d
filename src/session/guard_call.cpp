// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/guard_call.h"

#include "base/exception.h"
#include "graph/graph_recorder.h"
#include "graph/guard_set.h"
#include "session/array_args.h"

namespace dravik {

void GraphGuardCall(CGraphRecorder& recorder, RecordingCall& call,
                    const Arguments& args) {
  ArrayArgument left = NodeArray(args, 2, "left operands");
  const int32_t relation = args.Integer(3, "relation", "dravik:badArgument");
  RequireGuardRelation(relation, args.What());
  const bool binary = GuardReadsRight(relation);
  ArrayArgument right = binary ? NodeArray(args, 4, "right operands") : left;
  size_t rows = left.rows;
  size_t cols = left.cols;
  if (binary) ExpandedShape(left, right, args.What(), rows, cols);
  const size_t count = rows * cols;
  ArrayArgument outcome = ValueArray(args, 5, "outcomes", count);
  for (size_t k = 0; k < count; ++k) {
    const double v = outcome.data[k];
    if (v != 0.0 && v != 1.0) {
      throw CException::Printf("dravik:badArgument",
                               "%s: argument %d (outcomes) element %zu is "
                               "neither 0 nor 1.",
                               args.What(), outcome.number, k + 1);
    }
  }
  const size_t step_left = left.Scalar() ? 0 : 1;
  const size_t step_right = right.Scalar() ? 0 : 1;
  for (size_t k = 0; k < count; ++k) {
    recorder.AddGuard(NodeAt(left, k * step_left), relation,
                      binary ? NodeAt(right, k * step_right) : 0,
                      outcome.data[k] == 1.0, args.What());
  }
  SetScalarResult(call, 0, 1.0);
}

}  // namespace dravik
