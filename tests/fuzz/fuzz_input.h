// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the libFuzzer harnesses share: the input read as a stream of choices,
// numbers a host may send, host calls with numeric arguments, and the check
// that a call ended as the module promises (a number, or a host error with
// an identifier of the module that is not an internal error).
#ifndef DRAVIK_TESTS_FUZZ_FUZZ_INPUT_H
#define DRAVIK_TESTS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/test_host.h"

namespace dravik::fuzz {

// The fuzzer's input as choices; an exhausted input answers 0 to every one.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
  bool Empty() const { return m_nSize == 0; }
  uint8_t Next() {
    if (m_nSize == 0) return 0;
    --m_nSize;
    return *m_pData++;
  }
  int Below(int n) { return Next() % n; }

 private:
  const uint8_t* m_pData;
  size_t m_nSize;
};

// Numbers at the edges of what the protocol reads: zeros of both signs,
// non-finite values, the ends of the 32-bit integers and beyond.
inline double Interesting(Bytes& b) {
  static const double kValues[] = {0.0,
                                   -0.0,
                                   1.0,
                                   2.0,
                                   -1.0,
                                   0.5,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   1e300,
                                   3e9,
                                   -2147483648.0,
                                   2147483647.0,
                                   1.75};
  return kValues[b.Below(sizeof kValues / sizeof kValues[0])];
}

// A host call whose arguments after the handle are numeric rows (an empty
// list gives an empty array). Host errors are returned in `error` (id empty
// when none), and the results are kept in `results`.
struct Outcome {
  std::vector<testhost::Value> results;
  testhost::HostError error;
  bool failed() const { return !error.id.empty() || !error.text.empty(); }
};

inline Outcome CallWith(int nout, const host::Array* handle,
                        const std::vector<std::vector<double>>& rows) {
  std::vector<testhost::Value> owned;
  std::vector<const host::Array*> args{handle};
  for (const std::vector<double>& row : rows) {
    testhost::Value a(host::CreateMatrix(row.empty() ? 0 : 1, row.size()));
    if (!row.empty()) {
      double* d = host::MutableData(a.get());
      for (size_t k = 0; k < row.size(); ++k) d[k] = row[k];
    }
    args.push_back(a.get());
    owned.push_back(std::move(a));
  }
  Outcome outcome;
  try {
    outcome.results = testhost::Call(nout, args);
  } catch (const testhost::HostError& e) {
    outcome.error = e;
  }
  return outcome;
}

// Stops the run when a call that ended in a host error did not name it as
// the module names its errors, or reported a broken internal invariant.
inline void RequireNamedFailure(const Outcome& outcome, const char* what) {
  if (!outcome.failed()) return;
  const std::string& id = outcome.error.id;
  if (id.rfind("dravik:", 0) != 0 || id.size() <= 7 || id == "dravik:internal") {
    std::fprintf(stderr, "%s ended in a host error [%s] %s\n", what, id.c_str(),
                 outcome.error.text.c_str());
    __builtin_trap();
  }
}

// The scalar of result k, NaN when there is none or it is no scalar.
inline double ResultScalar(const Outcome& outcome, size_t k) {
  if (k >= outcome.results.size() || !outcome.results[k]) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const host::Array* a = outcome.results[k].get();
  if (host::ElementCount(a) != 1) return std::numeric_limits<double>::quiet_NaN();
  return host::Scalar(a);
}

}  // namespace dravik::fuzz

#endif  // DRAVIK_TESTS_FUZZ_FUZZ_INPUT_H
