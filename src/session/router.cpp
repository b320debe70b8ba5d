// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recording router: calls on a handle whose context runs an algorithm.
#include "session/args.h"
#include "session/context.h"
#include "session/dispatcher.h"
#include "session/entry.h"
#include "base/exception.h"
#include "session/graph_dispatcher.h"
#include "session/matrix_dispatcher.h"
#include "session/registry.h"
#include "base/memory.h"
#include "graph/graph_manager.h"
#include "graph/graph_recorder.h"

namespace dravik {
namespace {

// Whether the call carries a command code (1000 and above) rather than a
// recording code; only used to decide how a failure travels.
bool IsCommandCode(const HostCall& call) {
  double code = 0.0;
  return call.arg_count >= 2 && ScalarOf(call.args[1], code) && code >= 1000.0;
}

// Whether the call is command 1006 while the host drives a recording pass:
// nothing of the module is on the stack then (the host runs the algorithm
// between commands 1010 and code 15), so the context can end the pass and
// go. While the module itself runs an algorithm the command stays refused.
bool DestroysHostPass(const CDravik& context, const HostCall& call) {
  int32_t code = 0;
  if (call.arg_count < 2 || !CodeOf(call.args[1], code) || code != 1006) {
    return false;
  }
  const CGraphRecorder* recorder = context.Recorder();
  return recorder != nullptr && recorder->Owner() != nullptr &&
         recorder->Owner()->HostDriven();
}

}  // namespace

void RouteRecordingCall(CDravik& context, HostCall& call) {
  if (DestroysHostPass(context, call)) {
    context.EndRun();
    registry::Destroy(&context);
    return;
  }
  // The dispatchers see the arguments from the recording code on.
  RecordingCall recording{call.result_count, call.results, call.arg_count - 1,
                          call.args + 1};
  try {
    if (context.Matrix() && !context.GraphDriven()) {
      MatrixRecordingCall(context, recording);
    } else {
      GraphRecordingCall(context, recording);
    }
  } catch (CException& failure) {
    if (IsCommandCode(call)) {
      // A command sent from inside the running algorithm: its text becomes a
      // host error raised there.
      failure.Deliver(true, &call.error);
      if (call.error.raised) return;
    }
    context.Defer(failure);
    SetResult(call.results[0], host::CreateScalar(0.0));
  }
}

}  // namespace dravik
