// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fixture for tests that drive the module through the test host.
#ifndef DRAVIK_TESTS_SESSION_GATEWAY_FIXTURE_H
#define DRAVIK_TESTS_SESSION_GATEWAY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_host.h"

namespace dravik::testing {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { testhost::Reset(); }
  void TearDown() override {
    testhost::Reset();
    EXPECT_EQ(testhost::OutstandingBlocks(), 0) << "blocks leaked";
    EXPECT_EQ(testhost::LockDepth(), 0);
  }

  // A new context's handle.
  testhost::Value NewHandle() { return std::move(testhost::Call(1, {})[0]); }

  // The host error a call ends with; fails the test when it ends normally.
  testhost::HostError ErrorOf(int nout, std::initializer_list<const host::Array*> args) {
    try {
      testhost::Call(nout, args);
    } catch (const testhost::HostError& e) {
      return e;
    }
    ADD_FAILURE() << "the call raised no host error";
    return {};
  }
};

// Shorthand for scalars and strings passed to calls.
inline testhost::Value Num(double v) { return testhost::Value(testhost::Row({v})); }
inline testhost::Value Text(const std::string& s) { return testhost::Value(testhost::Str(s)); }

// A call of a test algorithm back into the module: its argument `handle`
// (the algorithm's first input) followed by the numbers, each a 1 x 1
// array; `nout` results.
inline std::vector<testhost::Value> CallBack(const host::Array* handle,
                                             const std::vector<double>& numbers,
                                             int nout = 1) {
  std::vector<testhost::Value> owned;
  std::vector<const host::Array*> args{handle};
  owned.reserve(numbers.size());
  for (double n : numbers) {
    owned.emplace_back(testhost::Row({n}));
    args.push_back(owned.back().get());
  }
  return testhost::Call(nout, args);
}

// A value as a test algorithm holds it: its node and its value.
struct HeldValue {
  double node;
  double value;
};
// Records an input (code 2).
inline HeldValue SendInput(const host::Array* handle) {
  std::vector<testhost::Value> r = CallBack(handle, {2}, 2);
  return {host::Scalar(r[0].get()), host::Scalar(r[1].get())};
}

}  // namespace dravik::testing

#endif  // DRAVIK_TESTS_SESSION_GATEWAY_FIXTURE_H
