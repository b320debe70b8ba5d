// The graph-mode recording dispatcher: codes 1-16 of a running algorithm.
#include "graph/graph_dispatcher.h"

#include "analysis/constraint_list.h"
#include "analysis/round_base.h"
#include "gateway/args.h"
#include "gateway/context.h"
#include "gateway/exception.h"
#include "gateway/handle.h"
#include "gateway/memory.h"
#include "graph/graph_manager.h"
#include "graph/graph_recorder.h"
#include "graph/recording_args.h"

namespace dravik {
namespace {

constexpr const char* kBadOperand = "dravik:badOperand";
constexpr const char* kBadOperator = "dravik:badOperator";
constexpr const char* kBadArgument = "dravik:badArgument";

// Sets result `slot` to a scalar; a second result only where the host asked
// for one.
void SetResult(RecordingCall& call, int slot, double value) {
  if (slot > 0 && call.result_count <= slot) return;
  host::Array*& target = call.results[slot];
  if (target != nullptr) host::Destroy(target);
  target = host::CreateScalar(value);
}

void SetArrayResult(RecordingCall& call, host::Array* value) {
  host::Array*& target = call.results[0];
  if (target != nullptr) host::Destroy(target);
  target = value;
}

int32_t CodeOf(const RecordingCall& call) {
  int32_t code = 0;
  if (call.arg_count < 1 || !host::IsNumeric(call.args[0]) ||
      host::IsComplex(call.args[0]) || host::ElementCount(call.args[0]) == 0 ||
      !TruncateToInt32(host::Scalar(call.args[0]), code)) {
    return 0;
  }
  return code;
}

// The recorder of the pass in progress; a recording call without one is a
// broken invariant of the module.
CGraphRecorder& RecorderOf(const CDravik& context) {
  CGraphRecorder* recorder = context.Recorder();
  Require(recorder != nullptr && recorder->Usable(),
          "graph recording call without a graph being recorded");
  return *recorder;
}

void RecordOperation(CDravik& context, RecordingCall& call,
                     const RecordingArgs& args, const char* what,
                     bool with_right) {
  CGraphRecorder& recorder = RecorderOf(context);
  int32_t left = args.Integer(1, "left operand", kBadOperand);
  int32_t code = args.Integer(2, "operator code", kBadOperator);
  int32_t right = 0;
  // A unary operator sent with a right operand ignores it.
  if (with_right && code >= 1 && code <= 4) {
    right = args.Integer(3, "right operand", kBadOperand);
  }
  SetResult(call, 0, recorder.AddOperation(left, code, right, what));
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
    SetResult(call, 0, 0.0);
    return;
  }
  Require(context.Round() != nullptr,
          "recording call 15 without an analysis object");
  context.Round()->EndRecording(context);
  SetResult(call, 0, 1.0);
}

void TakeOver(CDravik& context, RecordingCall& call, const RecordingArgs& args,
              const char* what) {
  CDravik* other = HandleToContext(args.Get(1, "handle"));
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
    CGraphRecorder* copy = New<CGraphRecorder>(*theirs);
    copy->BindTo(manager);
    context.InstallRecorder(copy);
  }
  SetResult(call, 0, 1.0);
}

// The name of a call in messages; fixed texts, so that the hot path of a
// recording call formats nothing.
const char* CallName(int32_t code) {
  static const char* const kNames[] = {
      "Recording call 0",  "Recording call 1",  "Recording call 2",
      "Recording call 3",  "Recording call 4",  "Recording call 5",
      "Recording call 6",  "Recording call 7",  "Recording call 8",
      "Recording call 9",  "Recording call 10", "Recording call 11",
      "Recording call 12", "Recording call 13", "Recording call 14",
      "Recording call 15", "Recording call 16"};
  constexpr int32_t kCount =
      static_cast<int32_t>(sizeof kNames / sizeof kNames[0]);
  return (code >= 0 && code < kCount) ? kNames[code] : "Recording call";
}

}  // namespace

void GraphRecordingCall(CDravik& context, RecordingCall& call) {
  const int32_t code = CodeOf(call);
  const char* what = CallName(code);
  RecordingArgs args(call, what);
  switch (code) {
    case 1: {
      CGraphRecorder& recorder = RecorderOf(context);
      double value = args.Value(1, "constant");
      SetResult(call, 0, recorder.AddConstant(value));
      return;
    }
    case 2: {
      CGraphRecorder& recorder = RecorderOf(context);
      SetResult(call, 1, 0.0);
      RecordedInput input = recorder.AddInput();
      SetResult(call, 0, input.node);
      SetResult(call, 1, input.value);
      return;
    }
    case 3:
      RecordOperation(context, call, args, what, false);
      return;
    case 4:
      RecordOperation(context, call, args, what, true);
      return;
    case 5: {
      CGraphRecorder& recorder = RecorderOf(context);
      recorder.AddOutput(args.Integer(1, "node number", kBadOperand), what);
      SetResult(call, 0, 1.0);
      return;
    }
    case 6:
      RecorderOf(context).MarkDataDependent();
      SetResult(call, 0, 1.0);
      return;
    case 7:
      throw CException(args.Integer(1, "failure code", kBadArgument));
    case 8: {
      CGraphRecorder& recorder = RecorderOf(context);
      double value = args.Value(1, "constraint value");
      recorder.MarkDataDependent();
      if (context.Constraints() != nullptr)
        context.Constraints()->Append(value);
      SetResult(call, 0, 1.0);
      return;
    }
    case 9:
      RecorderOf(context).Compose();
      SetResult(call, 0, 1.0);
      return;
    case 10:
    case 12:
      SetArrayResult(call, host::Duplicate(args.Get(1, "array")));
      return;
    case 11:
      SetResult(call, 0, 1.0);
      return;
    case 13: {
      if (context.Round() != nullptr) {
        SetResult(call, 0, context.Round()->GetDataSize());
        return;
      }
      const CGraphRecorder* recorder = context.Recorder();
      Require(recorder != nullptr,
              "recording call 13 without analysis object or recorder");
      SetResult(call, 0, recorder->DataSize());
      return;
    }
    case 14: {
      SetResult(call, 1, 0.0);
      int32_t index = args.Integer(1, "parameter index", kBadArgument);
      if (index < 1 || index > context.ParamCount()) {
        throw CException(kParameterIndex);
      }
      SetResult(call, 0, 1.0);
      SetResult(call, 1, context.Params()[index - 1]);
      return;
    }
    case 15:
      EndHostPass(context, call, what);
      return;
    case 16:
      TakeOver(context, call, args, what);
      return;
    default:
      throw CException("dravik:invalidCode", "Invalid method code!");
  }
}

}  // namespace dravik
