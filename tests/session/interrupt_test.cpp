// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Interrupts during one long evaluation: the classic sweep asks between its
// blocks, every kind between the stages of an evaluation; a stopped
// evaluation fails with "dravik:interrupted", a stopped search ends as
// stopped by the user, and the context stays usable.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/interruption.h"
#include "numeric/round1_stream.h"
#include "host/test_host.h"
#include "session/gateway_fixture.h"

namespace dravik::testing {
namespace {

using host::Array;
using testhost::Value;

constexpr int kOperations = 20000;
// The classic kind runs the dense kernel (which has no poll) on small
// graphs; the fixture's graph, in the default double-double stage, must be
// one it streams.
static_assert(!Round1DenseChosen(kOperations + 2, 2, kStreamAccurate),
              "the fixture's graph must take the streamed sweep");

// y = x1 * x2 / x2 * x2 / x2 ...: kOperations multiplications and
// divisions, each recorded with its values so that every kind reads it;
// the outputs are y and the value before it.
void LongProduct(int, Array**, int, Array** in) {
  auto call = [&](const std::vector<double>& numbers, int nout = 1) {
    return CallBack(in[0], numbers, nout);
  };
  const HeldValue a = SendInput(in[0]), b = SendInput(in[0]);
  double y = a.node, vy = a.value;
  const double x = b.node, vx = b.value;
  double before = y, vbefore = vy;
  for (int k = 0; k < kOperations; ++k) {
    before = y;
    vbefore = vy;
    const bool multiply = k % 2 == 0;
    const double vz = multiply ? vy * vx : vy / vx;
    const double z = host::Scalar(
        call({4, y, multiply ? 3.0 : 4.0, x, vy, vx, vz})[0].get());
    // The matrix kind frees the column of a value given up (graph mode
    // answers without effect); the value before the last stays, an output.
    if (k + 1 < kOperations) call({11, y});
    y = z;
    vy = vz;
  }
  // Two outputs (the last two values): a graph whose sensitivities take
  // more than the dense kernel's bound, so that the classic kind streams it.
  call({5, before, vbefore});
  call({5, y, vy});
}

class InterruptTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    testhost::Define("long_product", &LongProduct);
  }
  // `names` is one algorithm, or two compared ("a/b").
  Value Context(int kind, int measure, const char* names = "long_product") {
    Value h = NewHandle();
    Value c1000 = Num(1000), name = Text(names), k = Num(kind);
    testhost::Call(0, {h.get(), c1000.get(), name.get(), k.get()});
    Value c1001 = Num(1001), option = Num(4), code = Num(measure);
    testhost::Call(0, {h.get(), c1001.get(), option.get(), code.get()});
    return h;
  }
  double Evaluate(const Value& h, double x1, double x2) {
    Value c = Num(1003), p = testhost::Value(testhost::Row({x1, x2}));
    return host::Scalar(testhost::Call(1, {h.get(), c.get(), p.get()})[0].get());
  }
  testhost::HostError EvaluateError(const Value& h, double x1, double x2) {
    Value c = Num(1003), p = testhost::Value(testhost::Row({x1, x2}));
    return ErrorOf(1, {h.get(), c.get(), p.get()});
  }
  // An evaluation of h that the host interrupts after `answers` answers: it
  // stops with the user's message. Returns how often the host was asked;
  // the interrupt is off again afterwards.
  long InterruptedAfter(const Value& h, long answers) {
    testhost::InterruptAfter(answers);
    const long before = testhost::InterruptChecks();
    testhost::HostError e = EvaluateError(h, 1.0, 1.0 + 1e-9);
    EXPECT_EQ(e.id, "dravik:interrupted");
    EXPECT_EQ(e.text, "Evaluation stopped by the user.");
    const long asked = testhost::InterruptChecks() - before;
    testhost::InterruptAfter(-1);
    return asked;
  }
};

TEST_F(InterruptTest, TheClassicSweepStopsBetweenItsBlocks) {
  Value h = Context(0, 1);
  const double expected = Evaluate(h, 1.0, 1.0 + 1e-9);
  ASSERT_GT(expected, 0.0);
  // The graph is recorded now: the next evaluation replays it, asking the
  // host between its stages and every kSweepPollBlocks blocks of the sweep.
  // An interrupt after three answers stops it in the sweep, long before its
  // end.
  EXPECT_EQ(InterruptedAfter(h, 3), 4);
  // Without an interrupt the sweep asked all along.
  const long start = testhost::InterruptChecks();
  EXPECT_EQ(Evaluate(h, 1.0, 1.0 + 1e-9), expected);
  EXPECT_GE(testhost::InterruptChecks() - start,
            kOperations / (kStreamBlock * kSweepPollBlocks));
}

TEST_F(InterruptTest, TheComparedPairSweepStopsBetweenItsBlocks) {
  // Two algorithms compared in the classic kind ("ER1/2", one output): both
  // graphs are swept forward and backward, 4 * kOperations nodes.
  Value h = Context(0, -1, "long_product/long_product");
  const double expected = Evaluate(h, 1.0, 1.0 + 1e-9);
  ASSERT_TRUE(std::isfinite(expected));
  // Without an interrupt the replayed evaluation asks all along its sweeps,
  // not only between its stages.
  const long start = testhost::InterruptChecks();
  EXPECT_EQ(Evaluate(h, 1.0, 1.0 + 1e-9), expected);
  const long per_evaluation = testhost::InterruptChecks() - start;
  EXPECT_GE(per_evaluation,
            4 * kOperations / (kStreamBlock * kSweepPollBlocks));
  // An interrupt after three answers stops it inside the first sweep: the
  // fourth question is the last one asked.
  EXPECT_EQ(InterruptedAfter(h, 3), 4);
  // The context evaluates again to the same number.
  EXPECT_EQ(Evaluate(h, 1.0, 1.0 + 1e-9), expected);
}

TEST_F(InterruptTest, EveryKindStopsBetweenTheStagesOfAnEvaluation) {
  for (int kind = 0; kind <= 2; ++kind) {
    SCOPED_TRACE(kind);
    Value h = Context(kind, 1);
    // The first answer already says stop: the evaluation ends after the
    // run of the algorithm (or at the first block of the classic sweep).
    testhost::InterruptAfter(0);
    EXPECT_EQ(EvaluateError(h, 1.0, 1.0 + 1e-9).id, "dravik:interrupted");
    testhost::InterruptAfter(-1);
    EXPECT_TRUE(std::isfinite(Evaluate(h, 1.0, 1.0 + 1e-9)));
    Value c = Num(1006);
    testhost::Call(0, {h.get(), c.get()});
  }
}

TEST_F(InterruptTest, AnEvaluationStoppedInASearchEndsItAsStoppedByTheUser) {
  Value h = Context(0, 1);
  Evaluate(h, 1.0, 1.0 + 1e-9);
  const long start_checks = testhost::InterruptChecks();
  Evaluate(h, 1.0, 1.0 + 1e-9);
  // Checks of one evaluation of the recorded graph, and the search's own
  // before it.
  const long per_evaluation = testhost::InterruptChecks() - start_checks + 1;
  // The interrupt comes in the middle of the fourth evaluation's sweep. The
  // search ends there with the best of the three before, the stopped
  // evaluation not counted as a failure.
  testhost::InterruptAfter(3 * per_evaluation + per_evaluation / 2);
  Value c = Num(1004), start = testhost::Value(testhost::Row({1.0, 1.5})),
        method = Num(1);
  std::vector<Value> r =
      testhost::Call(2, {h.get(), c.get(), start.get(), method.get()});
  testhost::InterruptAfter(-1);
  Value q = Num(1002), stopped = Num(20), failures = Num(18);
  EXPECT_EQ(host::Scalar(testhost::Call(1, {h.get(), q.get(), stopped.get()})[0].get()), 1.0);
  std::vector<Value> f = testhost::Call(1, {h.get(), q.get(), failures.get()});
  for (double count : testhost::Values(f[0].get())) EXPECT_EQ(count, 0.0);
  // The point returned is one the search evaluated: its number again.
  const std::vector<double> x = testhost::Values(r[1].get());
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(Evaluate(h, x[0], x[1]), host::Scalar(r[0].get()));
}

}  // namespace
}  // namespace dravik::testing
