// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Points where a measure has no number: y = x2 + x2 at x = [0 0] is computed
// exactly (its rounding error is 0) and no perturbation of the data moves it
// (each data item's perturbation is relative to the item, 0). Every measure
// is then 0/0; each kind must say so with a failure, never answer NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gateway_fixture.h"
#include "host/test_host.h"

namespace dravik::testing {
namespace {

using testhost::Array;
using testhost::Value;

class UndefinedNumber : public HostTest {
 protected:
  // The algorithm as the graph modes (kinds 0 and 2) and the matrix mode
  // (kind 1, operand and result values sent) record it.
  static void Define(int kind) {
    testhost::Define("twice", [kind](int, Array**, int, Array** in) {
      const Array* h = in[0];
      Value input(testhost::Row({2}));
      testhost::Call(2, {h, input.get()});
      std::vector<Value> x2 = testhost::Call(2, {h, input.get()});
      const double node = host::Scalar(x2[0].get());
      const double value = host::Scalar(x2[1].get());
      std::vector<Value> y;
      Value add(testhost::Row({4})), left(testhost::Row({node})),
          plus(testhost::Row({1}));
      if (kind == 1) {
        Value xv(testhost::Row({value})), zv(testhost::Row({value + value}));
        y = testhost::Call(1, {h, add.get(), left.get(), plus.get(),
                               left.get(), xv.get(), xv.get(), zv.get()});
        Value out(testhost::Row({5})), yv(testhost::Row({value + value}));
        testhost::Call(1, {h, out.get(), y[0].get(), yv.get()});
      } else {
        y = testhost::Call(1, {h, add.get(), left.get(), plus.get(),
                               left.get()});
        Value out(testhost::Row({5}));
        testhost::Call(1, {h, out.get(), y[0].get()});
      }
    });
  }

  // The identifier the evaluation failed with, or the number it gave.
  std::string Outcome(int kind, int measure) {
    Define(kind);
    Value h = NewHandle();
    Value choose(testhost::Row({1000})), names(testhost::Str("twice")),
        kind_arg(testhost::Row({double(kind)})), option(testhost::Row({1001})),
        four(testhost::Row({4})), code(testhost::Row({double(measure)})),
        evaluate(testhost::Row({1003})), x(testhost::Row({0.0, 0.0})),
        destroy(testhost::Row({1006}));
    testhost::Call(0, {h.get(), choose.get(), names.get(), kind_arg.get()});
    testhost::Call(0, {h.get(), option.get(), four.get(), code.get()});
    std::string outcome;
    try {
      std::vector<Value> r = testhost::Call(1, {h.get(), evaluate.get(), x.get()});
      outcome = "number " + std::to_string(host::Scalar(r[0].get()));
    } catch (const testhost::HostError& e) {
      outcome = e.id;
    }
    testhost::Call(0, {h.get(), destroy.get()});
    return outcome;
  }
};

TEST_F(UndefinedNumber, EveryKindFailsInsteadOfAnsweringNaN) {
  struct Row {
    int kind;
    std::vector<int> measures;
    const char* failure;
  };
  const Row rows[] = {
      // The generalized singular value of a zero pencil.
      {0, {1, 2, 3, 4}, "dravik:diagonFailure"},
      // The matrix kinds' Cholesky factor of D = 0.
      {1, {1, 2, 3, 4}, "dravik:choleskyFailure"},
      {2, {1, 2, 3, 4}, "dravik:choleskyFailure"},
      // Ratios whose denominator is 0, in sums (classic) or eigenvalues (the
      // matrix kinds' -2 and -4 perturb the data absolutely: they have a
      // number here).
      {0, {-1, -2, -3, -4}, "dravik:geterFailure"},
      {1, {-1, -3}, "dravik:geterFailure"},
      {2, {-1, -3}, "dravik:geterFailure"},
  };
  for (const Row& row : rows) {
    for (int measure : row.measures) {
      EXPECT_EQ(Outcome(row.kind, measure), row.failure)
          << "kind " << row.kind << ", measure " << measure;
    }
  }
}

}  // namespace
}  // namespace dravik::testing
