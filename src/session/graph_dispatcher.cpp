// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The graph-mode recording dispatcher: codes 1-16 of a running algorithm,
// and the array codes 17-26 (session/array_codes.h).
#include "session/graph_dispatcher.h"

#include "graph/constraint_list.h"
#include "analysis/round_base.h"
#include "session/args.h"
#include "session/array_codes.h"
#include "session/context.h"
#include "base/protocol.h"
#include "base/exception.h"
#include "base/operator_table.h"
#include "session/graph_array_calls.h"
#include "session/guard_call.h"
#include "session/handle.h"
#include "base/memory.h"
#include "graph/graph_manager.h"
#include "graph/graph_recorder.h"

namespace dravik {
namespace {

constexpr const char* kBadOperator = "dravik:badOperator";
constexpr const char* kBadArgument = "dravik:badArgument";

// The recorder of the pass in progress; a recording call without one is a
// broken invariant of the module.
CGraphRecorder& RecorderOf(const CDravik& context) {
  CGraphRecorder* recorder = context.Recorder();
  Require(recorder != nullptr && recorder->Usable(),
          "graph recording call without a graph being recorded");
  return *recorder;
}

void RecordOperation(CDravik& context, RecordingCall& call,
                     const Arguments& args, const char* what, bool with_right) {
  CGraphRecorder& recorder = RecorderOf(context);
  int32_t left = args.Node(2, "left operand");
  int32_t code = args.Integer(3, "operator code", kBadOperator);
  int32_t right = 0;
  // A unary operator sent with a right operand ignores it.
  if (with_right && ReadsRightOperand(code)) {
    right = args.Node(4, "right operand");
  }
  SetScalarResult(call, 0,
                  args.Hand(recorder.AddOperation(left, code, right, what)));
}

void EndHostPass(CDravik& context, RecordingCall& call, const char* what) {
  const CGraphRecorder* recorder = context.Recorder();
  const CGraphManager* owner =
      recorder != nullptr ? recorder->Owner() : nullptr;
  if (owner != nullptr && owner->Recording() != 0 && !owner->HostDriven()) {
    // The module itself is running the algorithm and waits for it to return.
    throw CException::Printf("dravik:notHostPass",
                             "%s: only a recording pass begun by the host can "
                             "be ended.",
                             what);
  }
  context.EndRun();
  if (context.HasPending()) {
    SetScalarResult(call, 0, 0.0);
    return;
  }
  Require(context.Round() != nullptr,
          "recording call 15 without an analysis object");
  context.Round()->EndRecording(context);
  SetScalarResult(call, 0, 1.0);
}

void TakeOver(CDravik& context, RecordingCall& call, const Arguments& args,
              const char* what) {
  CDravik* other = HandleToContext(args.Get(2, "handle"));
  if (other == nullptr)
    throw CException("dravik:invalidHandle", "Invalid handle!");
  CGraphRecorder& mine = RecorderOf(context);
  CGraphRecorder* theirs = other->Recorder();
  if (theirs == nullptr || !theirs->Usable()) {
    throw CException::Printf("dravik:notRecording",
                             "%s: the other context is not recording a graph.",
                             what);
  }
  CGraphManager& manager = *mine.Owner();
  if (theirs->Owner() != &manager) {
    manager.Adopt(*theirs);
    HostPtr<CGraphRecorder> copy = MakeHost<CGraphRecorder>(*theirs);
    copy->BindTo(manager);
    context.InstallRecorder(std::move(copy));
  }
  // The values the other context handed out in this run are this one's now.
  context.ContinueRunOf(*other);
  SetScalarResult(call, 0, 1.0);
}

}  // namespace

void GraphRecordingCall(CDravik& context, RecordingCall& call) {
  int32_t code = 0;
  if (call.arg_count < 1 || !CodeOf(call.args[0], code)) code = 0;
  const char* what = RecordingCallName(code);
  // Operand i is argument i + 1 from the code on, and i + 2 for the host.
  Arguments args(call.arg_count, call.args, what, 1);
  args.SetRunTags(&context.RunTags());
  switch (code) {
    case kRecordConstant: {
      CGraphRecorder& recorder = RecorderOf(context);
      double value = args.Scalar(2, "constant");
      SetScalarResult(call, 0, args.Hand(recorder.AddConstant(value)));
      return;
    }
    case kRecordInput: {
      CGraphRecorder& recorder = RecorderOf(context);
      SetScalarResult(call, 1, 0.0);
      RecordedInput input = recorder.AddInput();
      SetScalarResult(call, 0, args.Hand(input.node));
      SetScalarResult(call, 1, input.value);
      return;
    }
    case kRecordUnary:
      RecordOperation(context, call, args, what, false);
      return;
    case kRecordBinary:
      RecordOperation(context, call, args, what, true);
      return;
    case kRecordOutput: {
      CGraphRecorder& recorder = RecorderOf(context);
      recorder.AddOutput(args.Node(2, "node number"), what);
      SetScalarResult(call, 0, 1.0);
      return;
    }
    case kRecordDataDependent:
      RecorderOf(context).MarkDataDependent();
      SetScalarResult(call, 0, 1.0);
      return;
    case kRecordFailure:
      throw CException(args.Integer(2, "failure code", kBadArgument));
    case kRecordConstraint: {
      CGraphRecorder& recorder = RecorderOf(context);
      double value = args.Scalar(2, "constraint value");
      recorder.MarkDataDependent();
      if (context.Constraints() != nullptr)
        context.Constraints()->Append(value);
      SetScalarResult(call, 0, 1.0);
      return;
    }
    case kRecordCompose:
      RecorderOf(context).Compose();
      SetScalarResult(call, 0, 1.0);
      return;
    case kRecordReference:
    case kRecordAssign:
      SetResult(call.results[0], host::Duplicate(args.Get(2, "array")));
      return;
    case kRecordRelease:
      SetScalarResult(call, 0, 1.0);
      return;
    case kRecordInputCount: {
      if (context.Round() != nullptr) {
        SetScalarResult(call, 0, context.Round()->GetDataSize());
        return;
      }
      const CGraphRecorder* recorder = context.Recorder();
      Require(recorder != nullptr,
              "recording call 13 without analysis object or recorder");
      SetScalarResult(call, 0, recorder->DataSize());
      return;
    }
    case kRecordParameter: {
      SetScalarResult(call, 1, 0.0);
      int32_t index = args.Integer(2, "parameter index", kBadArgument);
      if (index < 1 || index > context.ParamCount()) {
        throw CException(kParameterIndex);
      }
      SetScalarResult(call, 0, 1.0);
      SetScalarResult(call, 1, context.Params()[index - 1]);
      return;
    }
    case kRecordEndHostPass:
      EndHostPass(context, call, what);
      return;
    case kRecordTakeOver:
      TakeOver(context, call, args, what);
      return;
    case kGuardCall:
      GraphGuardCall(RecorderOf(context), call, args);
      return;
    case kChoiceGuards:
      GraphChoiceGuards(RecorderOf(context), call, args);
      return;
    case kBroadcastArray:
    case kPackedConstant:
    case kPackedBinary:
    case kPackedUnary:
      GraphArrayCall(RecorderOf(context), call, args, code);
      return;
    default:
      if (IsArrayCode(code)) {
        GraphArrayCall(RecorderOf(context), call, args, code);
        return;
      }
      throw CException("dravik:invalidCode", "Invalid method code!");
  }
}

}  // namespace dravik
