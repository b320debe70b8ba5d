#include "graph/recorder_lifetime.h"

#include "gateway/memory.h"
#include "graph/graph_recorder.h"

namespace dravik {

void DeleteGraphRecorder(CGraphRecorder* recorder) { Delete(recorder); }

}  // namespace dravik
