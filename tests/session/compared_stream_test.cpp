// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The classic comparison of two algorithms through a context, on a graph
// pair the analysis evaluates with the streamed sweep (many outputs): the
// first evaluation counts the slots it needs and runs again, later ones
// reuse them; an algorithm compared with itself gives 1 under every code,
// and its two sensitivity matrices are the same numbers, also on a long
// pair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/test_host.h"
#include "numeric/round2_stream.h"
#include "session/gateway_fixture.h"

namespace dravik::testing {
namespace {

using host::Array;
using testhost::Value;

constexpr int kOutputs = 12;
constexpr double kEps = std::numeric_limits<double>::epsilon();
static_assert(!Round2DenseChosen(1000, 1000, kOutputs),
              "the fixture's pair must take the streamed sweep");

// Operations recorded per output; set by the test before recording.
int g_steps = 40;

// y = x1; then kOutputs times: g_steps operations (y * x2, y / x2 + x1,
// ...), each value handed out as an output.
void ManyOutputs(int, Array**, int, Array** in) {
  auto call = [&](const std::vector<double>& numbers, int nout = 1) {
    return CallBack(in[0], numbers, nout);
  };
  const HeldValue a = SendInput(in[0]), b = SendInput(in[0]);
  double y = a.node, vy = a.value;
  const double x = b.node, vx = b.value;
  const double x1 = y, v1 = vy;
  for (int k = 0; k < kOutputs; ++k) {
    for (int s = 0; s < g_steps; ++s) {
      const int code = s % 3 == 0 ? 3 : s % 3 == 1 ? 4 : 1;
      const double right = code == 1 ? x1 : x;
      const double vright = code == 1 ? v1 : vx;
      const double vz = code == 3 ? vy * vright
                        : code == 4 ? vy / vright
                                    : vy + vright;
      y = host::Scalar(
          call({4, y, double(code), right, vy, vright, vz})[0].get());
      vy = vz;
    }
    call({5, y, vy});
  }
}

class ComparedStreamTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_steps = 40;
    testhost::Define("many_outputs", &ManyOutputs);
  }
  Value Context(int measure) {
    Value h = NewHandle();
    Value c1000 = Num(1000), name = Text("many_outputs/many_outputs"),
          k = Num(0);
    testhost::Call(0, {h.get(), c1000.get(), name.get(), k.get()});
    Value c1001 = Num(1001), option = Num(4), code = Num(measure);
    testhost::Call(0, {h.get(), c1001.get(), option.get(), code.get()});
    return h;
  }
  std::vector<Value> Evaluate(const Value& h, int nout, double x1, double x2) {
    Value c = Num(1003), p = testhost::Value(testhost::Row({x1, x2}));
    return testhost::Call(nout, {h.get(), c.get(), p.get()});
  }
};

TEST_F(ComparedStreamTest, AnAlgorithmAgainstItselfGivesOneUnderEveryCode) {
  for (int measure : {1, 2, -1, -2}) {
    SCOPED_TRACE(measure);
    Value h = Context(measure);
    for (int round = 0; round < 2; ++round) {
      std::vector<Value> r = Evaluate(h, 3, 1.1, 0.9);
      const double number = host::Scalar(r[0].get());
      EXPECT_NEAR(number, 1.0, 64.0 * (kOutputs + 2) * kEps) << round;
      // The two algorithms' sensitivity matrices (outputs x operations):
      // the same graph, the same numbers.
      const Array* first = r[1].get();
      const Array* second = r[2].get();
      ASSERT_EQ(host::Rows(first), std::size_t{kOutputs});
      ASSERT_EQ(host::Columns(first), std::size_t{kOutputs * 40});
      ASSERT_EQ(host::Columns(second), host::Columns(first));
      const std::size_t n = host::ElementCount(first);
      const double* a = host::Data(first);
      const double* b = host::Data(second);
      int nonzero = 0;
      for (std::size_t e = 0; e < n; ++e) {
        ASSERT_EQ(a[e], b[e]) << e;
        if (a[e] != 0.0) ++nonzero;
      }
      // Output k is reached by the operations up to its own (every
      // operation here rounds): the lower part of the matrix is zero.
      EXPECT_GT(nonzero, kOutputs * 40 * kOutputs / 3);
      EXPECT_EQ(a[(std::size_t{kOutputs} * 40 - 1) * kOutputs], 0.0);
    }
  }
}

TEST_F(ComparedStreamTest, ALongPairOverManyBlocksGivesOne) {
  // 4800 operations per algorithm, 75 blocks of the sweep.
  g_steps = 400;
  Value h = Context(-1);
  for (double x1 : {1.2, 0.7}) {
    std::vector<Value> r = Evaluate(h, 3, x1, 0.8);
    EXPECT_EQ(host::Columns(r[1].get()), std::size_t{kOutputs * 400});
    EXPECT_NEAR(host::Scalar(r[0].get()), 1.0, 64.0 * kEps) << x1;
  }
}

}  // namespace
}  // namespace dravik::testing
