// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the arguments of a host call.
//
// A call may pass fewer arguments than its command reads, or arrays of the
// wrong class; every reader here checks before it reads and fails with a
// text that names the call and the argument.
#ifndef DRAVIK_SESSION_ARGS_H
#define DRAVIK_SESSION_ARGS_H

#include <cstdint>

#include "base/memory.h"

#include "host/host.h"
#include "session/run_tags.h"

namespace dravik {

// A real double vector read in place.
struct DoubleVector {
  const double* data = nullptr;
  int32_t length = 0;
};

class Arguments {
 public:
  // `args` are `count` arguments of the host call; numbers are 1-based.
  // `what` names the call in messages, for instance "Command 1003";
  // `shift` is added to a number in messages, so that a recording call,
  // whose arguments are handed on from the recording code, names them as
  // the host numbers them (the handle is argument 1).
  Arguments(int count, const host::Array** args, const char* what,
            int shift = 0)
      : m_nCount(count), m_ppArgs(args), m_pWhat(what), m_nShift(shift) {}
  // Releases the full copies made of sparse arguments.
  ~Arguments();
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  int Count() const { return m_nCount; }
  // The call's name and an argument's number as messages give them.
  const char* What() const { return m_pWhat; }
  int HostNumber(int number) const { return number + m_nShift; }
  bool Has(int number) const { return number >= 1 && number <= m_nCount; }
  const host::Array* Get(int number, const char* role) const;

  // A real double scalar (one element, dense or sparse).
  double Scalar(int number, const char* role) const;
  // A scalar truncated toward zero; it must be finite and fit in 32 bits,
  // else the failure carries `id`.
  int32_t Integer(int number, const char* role,
                  const char* id = "dravik:badArgument") const;
  // The runs whose values a recording call takes back and hands out; without
  // them only plain numbers are taken back.
  void SetRunTags(const CRunTags* tags) { m_pTags = tags; }
  const CRunTags& RunTags() const;
  // A node number or store column the running algorithm passes back: the
  // scalar truncated toward zero, then checked to be plain or of the present
  // run (run_tags.h); else the failure carries `id` ("dravik:staleValue"
  // and "dravik:foreignValue" for a value of another run).
  int32_t Node(int number, const char* role,
               const char* id = "dravik:badOperand") const;
  // A node number or column as the running algorithm is handed it.
  double Hand(int32_t number) const {
    return HandOut(number, RunTags().Base());
  }
  // A real double array of any shape, empty allowed (a data point, a start
  // point, parameters). A sparse array is what the user plainly meant as
  // its full counterpart: it is read through a full copy that lives as long
  // as these arguments.
  DoubleVector Vector(int number, const char* role) const;
  // Fails with "dravik:notFinite" when an element of `v` (argument `number`)
  // is NaN or infinite: an error-measuring number at such a point has no
  // meaning (the outputs alone, measure 0, have).
  void RequireFinite(const DoubleVector& v, int number, const char* role) const;

 private:
  static constexpr int kMaxFullCopies = 4;

  int m_nCount;
  const host::Array** m_ppArgs;
  const char* m_pWhat;
  int m_nShift;
  const CRunTags* m_pTags = nullptr;
  // Full copies of sparse arguments, released with the arguments.
  mutable HostArray<double> m_full[kMaxFullCopies];
};

// Truncates toward zero; false when the value is not finite or does not fit.
bool TruncateToInt32(double value, int32_t& result);

// The value of a real double scalar argument (dense or sparse); false when
// the array is missing, of another class, complex or not of one element.
bool ScalarOf(const host::Array* a, double& value);

// A command or recording code: ScalarOf and TruncateToInt32 together.
bool CodeOf(const host::Array* a, int32_t& code);

// Puts `value` into a result slot, destroying what the slot held.
void SetResult(host::Array*& slot, host::Array* value);

}  // namespace dravik

#endif  // DRAVIK_SESSION_ARGS_H
