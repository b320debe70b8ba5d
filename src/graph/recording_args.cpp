#include "graph/recording_args.h"

#include "gateway/args.h"
#include "gateway/exception.h"

namespace dravik {
namespace {

// Host argument number of operand i: after the handle and the code.
int HostNumber(int i) { return i + 2; }

}  // namespace

const host::Array* RecordingArgs::Get(int i, const char* role) const {
  if (i < 1 || i >= m_recording.arg_count || m_recording.args[i] == nullptr) {
    throw CException::Printf("dravik:missingArgument",
                             "%s: argument %d (%s) is missing.", m_pCall,
                             HostNumber(i), role);
  }
  return m_recording.args[i];
}

double RecordingArgs::Value(int i, const char* role) const {
  const host::Array* a = Get(i, role);
  if (!host::IsNumeric(a) || host::IsComplex(a) || host::ElementCount(a) == 0) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument %d (%s) must be a real number.",
                             m_pCall, HostNumber(i), role);
  }
  return host::Scalar(a);
}

int32_t RecordingArgs::Integer(int i, const char* role, const char* id) const {
  double value = Value(i, role);
  int32_t result = 0;
  if (!TruncateToInt32(value, result)) {
    throw CException::Printf(id,
                             "%s: argument %d (%s) must be a finite number in "
                             "the 32-bit range.",
                             m_pCall, HostNumber(i), role);
  }
  return result;
}

}  // namespace dravik
