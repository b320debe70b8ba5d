#include "matrix/matrix_dispatcher.h"

#include "gateway/exception.h"

namespace dravik {

void MatrixRecordingCall(CDravik& /*context*/, RecordingCall& /*call*/) {
  throw CException("dravik:invalidCode", "Invalid method code!");
}

}  // namespace dravik
