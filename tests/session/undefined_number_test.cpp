// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Points where a measure has no number: y = x2 + x2 at x = [0 0] is computed
// exactly (its rounding error is 0) and no perturbation of the data moves it
// (each data item's perturbation is relative to the item, 0). Every measure
// is then 0/0; each kind must say so with a failure, never answer NaN. And
// y = x2 * x2 at x2 = -1e300 overflows: the measures' ratios become Inf/Inf,
// and again the answer is a failure or a number, never NaN.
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
  static void Define(int kind, int op) {
    testhost::Define("twice", [kind, op](int, Array**, int, Array** in) {
      const Array* h = in[0];
      Value input(testhost::Row({2}));
      testhost::Call(2, {h, input.get()});
      std::vector<Value> x2 = testhost::Call(2, {h, input.get()});
      const double node = host::Scalar(x2[0].get());
      const double value = host::Scalar(x2[1].get());
      std::vector<Value> y;
      const double z = op == 1 ? value + value : value * value;
      Value add(testhost::Row({4})), left(testhost::Row({node})),
          plus(testhost::Row({double(op)}));
      if (kind == 1) {
        Value xv(testhost::Row({value})), zv(testhost::Row({z}));
        y = testhost::Call(1, {h, add.get(), left.get(), plus.get(),
                               left.get(), xv.get(), xv.get(), zv.get()});
        Value out(testhost::Row({5})), yv(testhost::Row({z}));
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
  std::string Outcome(int kind, int measure, int op = 1, double x2 = 0.0,
                      int precision = 0) {
    Define(kind, op);
    Value h = NewHandle();
    Value choose(testhost::Row({1000})), names(testhost::Str("twice")),
        kind_arg(testhost::Row({double(kind)})), option(testhost::Row({1001})),
        four(testhost::Row({4})), code(testhost::Row({double(measure)})),
        evaluate(testhost::Row({1003})), x(testhost::Row({0.0, x2})),
        six(testhost::Row({6})), digits(testhost::Row({double(precision)})),
        destroy(testhost::Row({1006}));
    testhost::Call(0, {h.get(), choose.get(), names.get(), kind_arg.get()});
    testhost::Call(0, {h.get(), option.get(), four.get(), code.get()});
    testhost::Call(0, {h.get(), option.get(), six.get(), digits.get()});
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

TEST_F(UndefinedNumber, OverflowedOutputsGiveAFailureOrANumber) {
  // The classic normwise condition number divides Inf by Inf: its
  // routine's failure.
  EXPECT_EQ(Outcome(0, 7, 3, -1e300), "dravik:conditFailure");
  for (int kind : {0, 1, 2}) {
    for (int measure : {1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4}) {
      for (int precision : {0, 1, 2}) {
        if (kind != 0 && precision != 0) continue;
        const std::string outcome =
            Outcome(kind, measure, 3, -1e300, precision);
        EXPECT_TRUE(outcome.rfind("dravik:", 0) == 0 ||
                    outcome.find("nan") == std::string::npos)
            << "kind " << kind << ", measure " << measure << ", precision "
            << precision << ": " << outcome;
      }
    }
  }
}

// 0 / 0 with both zeros constants: the rules that make 0 / x the constant 0
// must not hide the division by the constant 0 (the algorithm's own value is
// NaN).
TEST_F(UndefinedNumber, ZeroByConstantZeroFails) {
  for (int kind : {0, 1, 2}) {
    testhost::Define("zero_by_zero", [kind](int, Array**, int, Array** in) {
      const Array* h = in[0];
      Value input(testhost::Row({2}));
      std::vector<Value> x = testhost::Call(2, {h, input.get()});
      Value constant(testhost::Row({1})), zero(testhost::Row({0.0}));
      std::vector<Value> c = kind == 1
                                 ? testhost::Call(1, {h, constant.get()})
                                 : testhost::Call(1, {h, constant.get(), zero.get()});
      Value binary(testhost::Row({4})), divide(testhost::Row({4})),
          plus(testhost::Row({1})), nan(testhost::Row({std::nan("")}));
      std::vector<Value> q =
          kind == 1 ? testhost::Call(1, {h, binary.get(), c[0].get(), divide.get(),
                                         c[0].get(), zero.get(), zero.get(), nan.get()})
                    : testhost::Call(1, {h, binary.get(), c[0].get(), divide.get(),
                                         c[0].get()});
      std::vector<Value> y =
          kind == 1 ? testhost::Call(1, {h, binary.get(), q[0].get(), plus.get(),
                                         x[0].get(), nan.get(), x[1].get(), nan.get()})
                    : testhost::Call(1, {h, binary.get(), q[0].get(), plus.get(),
                                         x[0].get()});
      Value out(testhost::Row({5}));
      if (kind == 1) {
        testhost::Call(1, {h, out.get(), y[0].get(), nan.get()});
      } else {
        testhost::Call(1, {h, out.get(), y[0].get()});
      }
    });
    Value h = NewHandle();
    testhost::Call(0, {h.get(), Num(1000).get(), Text("zero_by_zero").get(),
                       Num(kind).get()});
    std::string outcome = "no failure";
    try {
      testhost::Call(1, {h.get(), Num(1003).get(), Num(2.0).get()});
    } catch (const testhost::HostError& e) {
      outcome = e.id;
    }
    EXPECT_EQ(outcome, "dravik:divisionByConstantZero") << "kind " << kind;
    testhost::Call(0, {h.get(), Num(1006).get()});
  }
}

}  // namespace
}  // namespace dravik::testing
