#include "graph/recorder_lifetime.h"

#include "gateway/exception.h"

namespace dravik {

void DeleteGraphRecorder(CGraphRecorder* recorder) {
  // No recorder can exist before the graph manager is built.
  Require(recorder == nullptr, "no graph recorder can exist in this build");
}

}  // namespace dravik
