// The recording router: calls on a handle whose context runs an algorithm.
#include "gateway/context.h"
#include "gateway/dispatcher.h"
#include "gateway/entry.h"
#include "gateway/exception.h"
#include "graph/graph_dispatcher.h"
#include "matrix/matrix_dispatcher.h"

namespace dravik {
namespace {

// The recording code of the call, or -1 when it is missing or not a number;
// only used to decide how a failure travels.
double CodeOf(const HostCall& call) {
  if (call.arg_count < 2 || !host::IsNumeric(call.args[1]) ||
      host::ElementCount(call.args[1]) == 0) {
    return -1.0;
  }
  return host::Scalar(call.args[1]);
}

}  // namespace

void RouteRecordingCall(CDravik& context, HostCall& call) {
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
    if (CodeOf(call) >= 1000.0) {
      // A command sent from inside the running algorithm: its text becomes a
      // host error raised there.
      failure.Deliver(true, &call.error);
      if (call.error.raised) return;
    }
    context.Defer(failure);
    host::Array*& slot = call.results[0];
    if (slot != nullptr) host::Destroy(slot);
    slot = host::CreateScalar(0.0);
  }
}

}  // namespace dravik
