#include "graph/graph_dispatcher.h"

#include "gateway/exception.h"

namespace dravik {

void GraphRecordingCall(CDravik& /*context*/, RecordingCall& /*call*/) {
  throw CException("dravik:invalidCode", "Invalid method code!");
}

}  // namespace dravik
