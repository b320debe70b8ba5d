// Reading the arguments of a recording call.
//
// A running algorithm may pass fewer arguments than its call reads, arrays of
// the wrong class, or numbers that are no node numbers at all. Every reader
// checks before it reads and fails with a text that names the recording call
// and the argument as the host numbers it (the handle is argument 1, the
// recording code argument 2, the first operand argument 3).
#ifndef DRAVIK_GRAPH_RECORDING_ARGS_H
#define DRAVIK_GRAPH_RECORDING_ARGS_H

#include <cstdint>

#include "graph/recording_call.h"

namespace dravik {

class RecordingArgs {
 public:
  // `call` is "Recording call N" or similar; it is not copied.
  RecordingArgs(const RecordingCall& recording, const char* call)
      : m_recording(recording), m_pCall(call) {}

  // Operand i (1-based, after the recording code), any array.
  const host::Array* Get(int i, const char* role) const;
  // A real numeric scalar (its first element).
  double Value(int i, const char* role) const;
  // A number truncated toward zero that must be finite and fit in 32 bits;
  // failures carry `id` (for instance "dravik:badOperand").
  int32_t Integer(int i, const char* role, const char* id) const;

 private:
  const RecordingCall& m_recording;
  const char* m_pCall;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_RECORDING_ARGS_H
