// Reading the arguments of a host call.
//
// A call may pass fewer arguments than its command reads, or arrays of the
// wrong class; every reader here checks before it reads and fails with a
// text that names the call and the argument.
#ifndef DRAVIK_GATEWAY_ARGS_H
#define DRAVIK_GATEWAY_ARGS_H

#include <cstdint>

#include "gateway/host.h"

namespace dravik {

// A real double vector read in place.
struct DoubleVector {
  const double* data = nullptr;
  int32_t length = 0;
};

class Arguments {
 public:
  // `args` are all arguments of the host call; numbers are 1-based.
  // `what` names the call in messages, for instance "command 1003".
  Arguments(int count, const host::Array** args, const char* what)
      : m_nCount(count), m_ppArgs(args), m_pWhat(what) {}

  int Count() const { return m_nCount; }
  bool Has(int number) const { return number >= 1 && number <= m_nCount; }
  const host::Array* Get(int number, const char* role) const;

  // A real numeric scalar (its first element), read as a double.
  double Scalar(int number, const char* role) const;
  // A scalar truncated toward zero; it must be finite and fit in 32 bits.
  int32_t Integer(int number, const char* role) const;
  // A real double array of any shape, empty allowed.
  DoubleVector Vector(int number, const char* role) const;

 private:
  int m_nCount;
  const host::Array** m_ppArgs;
  const char* m_pWhat;
};

// Truncates toward zero; false when the value is not finite or does not fit.
bool TruncateToInt32(double value, int32_t& result);

}  // namespace dravik

#endif  // DRAVIK_GATEWAY_ARGS_H
