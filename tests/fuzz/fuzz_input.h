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
#include <cmath>
#include <cstdio>
#include <initializer_list>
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

// A choice from `table` (of `count` entries), read from one byte as
// Below(count) reads it, except that the byte values in `late_bytes`
// choose `late`. A choice added to a harness after its corpus was grown
// takes byte values that no corpus input reads at that choice, so that
// every corpus input keeps its meaning.
inline int ChooseWithLate(Bytes& b, const int* table, int count,
                          std::initializer_list<int> late_bytes, int late) {
  const int byte = b.Next();
  for (int v : late_bytes) {
    if (byte == v) return late;
  }
  return table[byte % count];
}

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

// A numeric row as a double array (an empty row gives a 0 x 0 array).
inline host::Array* DoubleRow(const std::vector<double>& row) {
  host::Array* a = host::CreateMatrix(row.empty() ? 0 : 1, row.size());
  if (!row.empty()) {
    double* d = host::MutableData(a);
    for (size_t k = 0; k < row.size(); ++k) d[k] = row[k];
  }
  return a;
}

// A row as the host may send it: one time in `rare` (always when rare is
// 1) not a double row but sparse, complex, logical (its nonzeros as 1),
// an int32 scalar (of the first element, clamped), empty, or the row twice.
inline host::Array* HostForm(Bytes& b, const std::vector<double>& row,
                             int rare = 8) {
  if (b.Below(rare) != 0) return DoubleRow(row);
  switch (b.Below(6)) {
    case 0:
      return testhost::Sparse(1, row.size(), row);
    case 1:
      return testhost::Complex(row);
    case 2: {
      std::vector<double> truth(row.size());
      for (size_t k = 0; k < row.size(); ++k) truth[k] = row[k] != 0.0 ? 1.0 : 0.0;
      return testhost::Logical(truth);
    }
    case 3: {
      const double n = row.empty() ? 0.0 : row[0];
      return testhost::Int32Scalar(
          static_cast<int>(std::fmax(-1e9, std::fmin(1e9, n))));
    }
    case 4:
      return testhost::Matrix(0, 0);
    default: {
      std::vector<double> twice(row);
      twice.insert(twice.end(), row.begin(), row.end());
      return DoubleRow(twice);
    }
  }
}

// The outcome of a host call: host errors are returned in `error` (id
// empty when none), and the results are kept in `results`.
struct Outcome {
  std::vector<testhost::Value> results;
  testhost::HostError error;
  bool failed() const { return !error.id.empty() || !error.text.empty(); }
};

// Calls the module with borrowed arguments.
inline Outcome CallWithArgs(int nout, const std::vector<const host::Array*>& args) {
  Outcome outcome;
  try {
    outcome.results = testhost::Call(nout, args);
  } catch (const testhost::HostError& e) {
    outcome.error = e;
  }
  return outcome;
}

// A host call whose arguments after the handle are numeric rows.
inline Outcome CallWith(int nout, const host::Array* handle,
                        const std::vector<std::vector<double>>& rows) {
  std::vector<testhost::Value> owned;
  std::vector<const host::Array*> args{handle};
  for (const std::vector<double>& row : rows) {
    owned.emplace_back(DoubleRow(row));
    args.push_back(owned.back().get());
  }
  return CallWithArgs(nout, args);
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
