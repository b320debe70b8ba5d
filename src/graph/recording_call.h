// A recording call of a running algorithm, as the router hands it on.
#ifndef DRAVIK_GRAPH_RECORDING_CALL_H
#define DRAVIK_GRAPH_RECORDING_CALL_H

#include "gateway/host.h"

namespace dravik {

struct RecordingCall {
  // Results asked for and where they go (room for at least one).
  int result_count;
  host::Array** results;
  // The arguments from the recording code on: args[0] is the code.
  int arg_count;
  const host::Array** args;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_RECORDING_CALL_H
