// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recording call 27, guards: the branches an algorithm takes on recorded
// values.
//
//  27 guards  (left, relation, right, outcomes)              -> 1
//     left and right are arrays of node numbers, one of them may be a
//     single element (scalar expansion); relation is one code of
//     graph/guard_set.h (1 <, 2 <=, 3 >, 4 >=, 5 ==, 6 !=, 7 isnan,
//     8 isinf; right is not read by 7 and 8 and may be left out); outcomes
//     holds, for every element of the expanded shape, 1 when the relation
//     held in this run and 0 when it did not.
//
// In graph mode each element becomes one guard of the graph: at a new data
// point the graph is used as it is while every guard has its outcome again,
// and the algorithm is run anew when one flips. In matrix mode, where no
// graph is kept, the call marks the run data-dependent as code 6 does.
#ifndef DRAVIK_SESSION_GUARD_CALL_H
#define DRAVIK_SESSION_GUARD_CALL_H

#include <cstdint>

#include "base/protocol.h"
#include "session/args.h"
#include "session/recording_call.h"

namespace dravik {

// Recording call kGuardCall (base/protocol.h).

class CGraphRecorder;

// Records the guards of one call (graph mode). Every argument is checked
// before the first guard is recorded.
void GraphGuardCall(CGraphRecorder& recorder, RecordingCall& call,
                    const Arguments& args);

// Recording call kChoiceGuards (graph mode): the choice of max (argument 3
// is 1) or min (0) of a packed vector (argument 2, its elements in
// column-major order) as Octave makes it (the first of the largest or
// smallest values that are not NaN, the first element when all are NaN),
// and the guards that hold it, in the order the value class recorded them
// in three calls: every element's isnan, then the chosen element against
// each one before it (> for max, < for min) and each one after it (>= or
// <=), each with the outcome it has at the values. Answers the chosen
// element's position (1-based).
void GraphChoiceGuards(CGraphRecorder& recorder, RecordingCall& call,
                       const Arguments& args);

}  // namespace dravik

#endif  // DRAVIK_SESSION_GUARD_CALL_H
