// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/guard_call.h"

#include <cmath>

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

void GraphChoiceGuards(CGraphRecorder& recorder, RecordingCall& call,
                       const Arguments& args) {
  const PackedArgument x = PackedArray(args, 2, "operands");
  const int32_t flag = args.Integer(3, "max or min", "dravik:badArgument");
  if (flag != 0 && flag != 1) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument %d (max or min) is %d, not 1 (max) "
                             "or 0 (min).",
                             args.What(), args.HostNumber(3), flag);
  }
  const size_t n = x.nodes.count;
  if (n == 0) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument %d (operands) is empty.",
                             args.What(), x.nodes.number);
  }
  const bool is_max = flag == 1;
  const double* v = x.values;
  size_t chosen = 0;
  while (chosen < n && std::isnan(v[chosen])) ++chosen;
  if (chosen == n) {
    chosen = 0;
  } else {
    for (size_t k = chosen + 1; k < n; ++k) {
      if (is_max ? v[k] > v[chosen] : v[k] < v[chosen]) chosen = k;
    }
  }
  for (size_t k = 0; k < n; ++k) {
    recorder.AddGuard(NodeAt(x.nodes, k), kGuardIsNan, 0, std::isnan(v[k]),
                      args.What());
  }
  const int32_t node = NodeAt(x.nodes, chosen);
  const double c = v[chosen];
  for (size_t k = 0; k < chosen; ++k) {
    recorder.AddGuard(node, is_max ? kGuardGreater : kGuardLess,
                      NodeAt(x.nodes, k), is_max ? c > v[k] : c < v[k],
                      args.What());
  }
  for (size_t k = chosen + 1; k < n; ++k) {
    recorder.AddGuard(node, is_max ? kGuardGreaterEqual : kGuardLessEqual,
                      NodeAt(x.nodes, k), is_max ? c >= v[k] : c <= v[k],
                      args.What());
  }
  SetScalarResult(call, 0, static_cast<double>(chosen + 1));
}

}  // namespace dravik
