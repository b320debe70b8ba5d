// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CRoundBrennik end to end with analysis kind 1: the algorithm runs through
// the test host and its arithmetic arrives as matrix-mode recording calls.
#include "analysis/round_brennik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/lapack_reference.h"
#include "store/matrix_session.h"
#include "store/store_fixture.h"
#include "store/two_outputs.h"

namespace dravik::matrixtest {
namespace {

using dravik::testing::GeneralizedEigenvalues;
using dravik::testing::Multiply;
using dravik::testing::Transpose;
using MatrixEndToEnd = MatrixTest;

void TwoOutputAlgorithm(const Array* h) {
  Num x1 = Input(h), x2 = Input(h), x3 = Input(h);
  Num t = Op(h, 3, x1, x2);
  Num y1 = Op(h, 1, t, x3);
  Release(h, t);
  Num y2 = Op(h, 4, x1, x3);
  Output(h, y1);
  Output(h, y2);
}

Dense Identity(int m) {
  Dense a(m, m);
  for (int i = 1; i <= m; ++i) a(i, i) = 1.0;
  return a;
}

double LargestEigenvalue(const Dense& a) {
  return GeneralizedEigenvalues(a, Identity(a.rows)).back();
}

// The number of each measure code from the dense Gram matrices.
double DenseMeasure(const TwoOutputs& p, int code) {
  Dense jr = p.Jr();
  Dense a = Multiply(jr, Transpose(jr));
  int scaling = (code == 3 || code == 4 || code == -3 || code == 7) ? 3
                : code == 5                                         ? 5
                                                                    : 1;
  Dense jd = p.Jd(scaling);
  Dense b = Multiply(jd, Transpose(jd));
  const double y[2] = {p.y1(), p.y2()};
  const double largest = std::max(y[0] * y[0], y[1] * y[1]);
  if (code == 2) b(1, 1) += y[0] * y[0], b(2, 2) += y[1] * y[1];
  if (code == 4) b(1, 1) += largest, b(2, 2) += largest;
  if (code < 0) return std::sqrt(LargestEigenvalue(a) / LargestEigenvalue(b));
  if (code == 6) {
    for (int s = 1; s <= 2; ++s)
      for (int t = 1; t <= 2; ++t) b(s, t) /= y[s - 1] * y[t - 1];
    return std::sqrt(LargestEigenvalue(b));
  }
  if (code == 7) return std::sqrt(LargestEigenvalue(b) / largest);
  return std::sqrt(GeneralizedEigenvalues(a, b).back());
}

TEST_F(MatrixEndToEnd, EveryMeasureAgreesWithTheDenseReference) {
  const TwoOutputs points[] = {{1.5, -2.25, 0.75}, {0.3, 7.0, -1.1}};
  for (int code : {1, 2, 3, 4, 5, -1, -3, 6, 7}) {
    MatrixSession session({TwoOutputAlgorithm}, code, 3);
    for (const TwoOutputs& p : points) {
      double got = session.Evaluate({p.x1, p.x2, p.x3});
      double want = DenseMeasure(p, code);
      EXPECT_NEAR(got, want, 64 * kEps * want) << "code " << code;
      EXPECT_EQ(session.round().GetResult(), got);
    }
  }
}

TEST_F(MatrixEndToEnd, ExtraResultsAreTheOutputsMatrices) {
  const TwoOutputs p{1.5, -2.25, 0.75};
  MatrixSession session({TwoOutputAlgorithm}, 1, 3);
  session.Evaluate({p.x1, p.x2, p.x3}, 2);
  Value a = session.TakeResult(0), b = session.TakeResult(1);
  ASSERT_TRUE(a && b);
  Dense jr = p.Jr(), jd = p.Jd(1);
  Dense a_ref = Multiply(jr, Transpose(jr)), b_ref = Multiply(jd, Transpose(jd));
  std::vector<double> av = testhost::Values(a.get()), bv = testhost::Values(b.get());
  ASSERT_EQ(av.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(av[k], a_ref.data[k], 8 * kEps * std::fabs(a_ref.data[k]));
    EXPECT_NEAR(bv[k], b_ref.data[k], 8 * kEps * std::fabs(b_ref.data[k]) + 1e-300);
  }

  // With one slot only, the first result is a zero matrix.
  session.Evaluate({p.x1, p.x2, p.x3}, 1);
  Value only = session.TakeResult(0);
  ASSERT_TRUE(only);
  for (double v : testhost::Values(only.get())) EXPECT_EQ(v, 0.0);
}

TEST_F(MatrixEndToEnd, CodeZeroBuildsTheMatricesWithoutANumber) {
  const TwoOutputs p{1.5, -2.25, 0.75};
  MatrixSession session({TwoOutputAlgorithm}, 0, 3);
  EXPECT_EQ(session.Evaluate({p.x1, p.x2, p.x3}), 0.0);
  ASSERT_EQ(session.round().GetOutputCount(), 2);
  double values[2];
  session.round().GetOutputValues(values, nullptr);
  EXPECT_EQ(values[0], p.y1());
  EXPECT_EQ(values[1], p.y2());
  EXPECT_EQ(session.round().GetOperationCount(1), 3);
}

// Two algorithms summing three inputs in different orders: A of each is the
// square of its partial sum plus the square of the sum.
TEST_F(MatrixEndToEnd, ComparisonOfTwoSummationOrders) {
  auto left_first = [](const Array* h) {
    Num x1 = Input(h), x2 = Input(h), x3 = Input(h);
    Output(h, Op(h, 1, Op(h, 1, x1, x2), x3));
  };
  auto right_first = [](const Array* h) {
    Num x1 = Input(h), x2 = Input(h), x3 = Input(h);
    Output(h, Op(h, 1, x1, Op(h, 1, x2, x3)));
  };
  const double x1 = 1.0, x2 = -3.0, x3 = 2.5, y = x1 + x2 + x3;
  const double a1 = (x1 + x2) * (x1 + x2) + y * y;
  const double a2 = (x2 + x3) * (x2 + x3) + y * y;
  struct Case {
    int code;
    double want;
  } cases[] = {{1, std::sqrt(a1 / a2)},
               {2, std::sqrt(a2 / a1)},
               {-1, std::sqrt(a1 / a2)},
               {-2, std::sqrt(a2 / a1)}};
  for (const Case& c : cases) {
    MatrixSession session({left_first, right_first}, c.code, 3);
    EXPECT_NEAR(session.Evaluate({x1, x2, x3}, 2), c.want, 4 * kEps * c.want)
        << c.code;
    // Codes 2 and -2 put the second algorithm's A first.
    double first = testhost::Values(session.TakeResult(0).get()).at(0);
    double second = testhost::Values(session.TakeResult(1).get()).at(0);
    EXPECT_EQ(first, c.code % 2 != 0 ? a1 : a2) << c.code;
    EXPECT_EQ(second, c.code % 2 != 0 ? a2 : a1) << c.code;
  }
}

// A long accumulation that releases what it no longer needs keeps the store
// at a handful of columns.
TEST_F(MatrixEndToEnd, ReferenceCountingKeepsTheStoreSmall) {
  auto accumulate = [](const Array* h) {
    Num x1 = Input(h), x2 = Input(h);
    Num s = Op(h, 3, x1, x2);
    for (int k = 0; k < 300; ++k) {
      Num p = Op(h, 3, x1, x2);
      Num next = Op(h, 1, s, p);
      Release(h, s);
      Release(h, p);
      s = next;
    }
    Output(h, s);
  };
  MatrixSession session({accumulate}, 5, 2);
  double got = session.Evaluate({1.25, 0.5});
  EXPECT_LE(session.round().GetRequiredColumns(1), 5);
  EXPECT_EQ(session.round().GetRequiredColumns(2), 0);
  EXPECT_EQ(session.round().GetOperationCount(1), 601);
  EXPECT_GT(got, 0.0);
  EXPECT_LE(session.round().GetAllocatedBytes(),
            40 * 15 + 8 * 15 * 16 + 8 + 632);
}

TEST_F(MatrixEndToEnd, CopyEvaluatesLikeTheOriginal) {
  const TwoOutputs p{1.5, -2.25, 0.75};
  MatrixSession session({TwoOutputAlgorithm}, 1, 3);
  double original = session.Evaluate({p.x1, p.x2, p.x3});
  HostPtr<CRoundBase> copy = session.round().Clone();
  EXPECT_EQ(copy->GetResult(), original);
  std::vector<double> x{p.x1, p.x2, p.x3};
  session.context().BeginRun();
  double again = copy->Evaluate(x.data(), session.context());
  session.context().EndRun();
  EXPECT_EQ(again, original);
}

// Failures of a run reach the evaluation with their own code.
TEST_F(MatrixEndToEnd, FailuresOfTheRun) {
  auto too_many_inputs = [](const Array* h) {
    Num x = Input(h);
    Input(h);
    Output(h, Op(h, 3, x, x));
  };
  auto no_output = [](const Array* h) {
    Num x = Input(h);
    Op(h, 3, x, x);
  };
  auto compose_twice = [](const Array* h) {
    Num x = Input(h);
    Send(h, 1, {9});
    Send(h, 1, {9});
    Output(h, Op(h, 3, x, x));
  };
  auto divide_by_constant_zero = [](const Array* h) {
    Num x = Input(h);
    Num zero = Constant(h, 0.0);
    Output(h, Op(h, 4, x, zero));
  };
  auto user_failure = [](const Array* h) {
    Input(h);
    Send(h, 1, {7, 18});
  };
  // At the data point 2: x - 2 is zero, 2 - 2 * x negative.
  auto divide_by_zero = [](const Array* h) {
    Num x = Input(h);
    Num two = Constant(h, 2.0);
    Output(h, Op(h, 4, x, Op(h, 2, x, two)));
  };
  auto sqrt_of_negative = [](const Array* h) {
    Num x = Input(h);
    Num two = Constant(h, 2.0);
    Output(h, Op(h, 5, Op(h, 2, two, Op(h, 3, two, x))));
  };
  auto sqrt_of_zero = [](const Array* h) {
    Num x = Input(h);
    Num two = Constant(h, 2.0);
    Output(h, Op(h, 5, Op(h, 2, x, two)));
  };
  struct Case {
    const char* what;
    Algorithm algorithm;
    int failure;
  } cases[] = {
      {"too many inputs", too_many_inputs, kInputSizeMismatch},
      {"no output", no_output, kNoOutput},
      {"composition twice", compose_twice, kComposedTwice},
      {"division by constant zero", divide_by_constant_zero,
       kDivisionByConstantZero},
      {"code 7", user_failure, kUserError},
      {"division by zero", divide_by_zero, kDivisionByZero},
      {"square root of a negative number", sqrt_of_negative,
       kSquareRootOfNegative},
      {"square root of zero", sqrt_of_zero, kSquareRootOfZero},
  };
  for (const Case& c : cases) {
    MatrixSession session({c.algorithm}, 1, 1);
    EXPECT_EQ(Failure([&] { session.Evaluate({2.0}); }).m_nCode, c.failure)
        << c.what;
    EXPECT_EQ(session.round().GetResult(), 0.0) << c.what;
  }
}

TEST_F(MatrixEndToEnd, FailuresOfAComparison) {
  auto one_output = [](const Array* h) {
    Num x = Input(h);
    Output(h, Op(h, 3, x, x));
  };
  auto two_outputs = [](const Array* h) {
    Num x = Input(h);
    Output(h, Op(h, 3, x, x));
    Output(h, Op(h, 1, x, x));
  };
  auto composes = [](const Array* h) {
    Num x = Input(h);
    Send(h, 1, {9});
    Output(h, Op(h, 3, x, x));
  };
  auto no_output = [](const Array* h) {
    Num x = Input(h);
    Op(h, 3, x, x);
  };
  struct Case {
    const char* what;
    Algorithm first, second;
    int failure;
  } cases[] = {
      {"outputs differ", one_output, two_outputs, kDifferentOutputCounts},
      {"composition", one_output, composes, kComparingErrorFree},
      {"first without output", no_output, one_output, kNoOutput1},
      {"second without output", one_output, no_output, kNoOutput2},
  };
  for (const Case& c : cases) {
    MatrixSession session({c.first, c.second}, 1, 1);
    EXPECT_EQ(Failure([&] { session.Evaluate({2.0}); }).m_nCode, c.failure)
        << c.what;
  }
}

// The dispatcher's codes without an operation: parameters, input count,
// constraints, codes outside the table, and malformed calls.
TEST_F(MatrixEndToEnd, DispatcherCodesAndMalformedCalls) {
  std::vector<double> seen;
  bool outside_has_result = true;
  auto algorithm = [&](const Array* h) {
    Num x = Input(h);
    seen.push_back(ScalarOf(Send(h, 1, {13})[0]));
    std::vector<Value> p = Send(h, 2, {14, 1});
    seen.push_back(ScalarOf(p[0]));
    seen.push_back(ScalarOf(p[1]));
    seen.push_back(ScalarOf(Send(h, 1, {6})[0]));
    seen.push_back(ScalarOf(Send(h, 1, {8, 0.25})[0]));
    outside_has_result = static_cast<bool>(Send(h, 1, {15})[0]);
    Output(h, Op(h, 3, x, x));
  };
  MatrixSession session({algorithm}, 1, 1);
  double parameter = 4.5;
  session.context().StoreParams(1, &parameter);
  session.Evaluate({2.0});
  EXPECT_EQ(seen, (std::vector<double>{1.0, 1.0, 4.5, 1.0, 1.0}));
  EXPECT_FALSE(outside_has_result);
  // The first run only counts the constraints; the next one stores them.
  EXPECT_EQ(session.round().Constraints().MinValue(), 1.0);
  session.Evaluate({2.0});
  EXPECT_EQ(session.round().Constraints().MinValue(), 0.25);

  std::vector<double> parameter_results;
  auto bad_parameter = [&](const Array* h) {
    std::vector<Value> r = Send(h, 2, {14, 0});
    parameter_results = {ScalarOf(r[0]), ScalarOf(r[1])};
  };
  MatrixSession params({bad_parameter}, 1, 1);
  EXPECT_EQ(Failure([&] { params.Evaluate({2.0}); }).m_nCode, kParameterIndex);
  EXPECT_EQ(parameter_results, (std::vector<double>{0.0, 0.0}));

  auto missing_operand = [](const Array* h) {
    Num x = Input(h);
    Send(h, 1, {4, x.index, 3, x.index});
  };
  auto text_operand = [](const Array* h) {
    Value code(testhost::Row({5})), name(testhost::Str("y"));
    testhost::Call(1, {h, code.get(), name.get(), name.get()});
  };
  auto binary_as_unary = [](const Array* h) {
    Num x = Input(h);
    Send(h, 1, {3, x.index, 1, x.value, 2 * x.value});
  };
  struct Case {
    const char* what;
    Algorithm algorithm;
    std::string text;
  } cases[] = {
      {"missing operand", missing_operand, "Recording call 4"},
      {"text operand", text_operand, "Recording call 5"},
      {"binary operator with one operand", binary_as_unary,
       "Index out of range in wmatrix."},
  };
  for (const Case& c : cases) {
    MatrixSession s({c.algorithm}, 1, 1);
    CException failure = Failure([&] { s.Evaluate({2.0}); });
    EXPECT_EQ(failure.m_nCode, kText) << c.what;
    EXPECT_NE(TextOf(failure).find(c.text), std::string::npos)
        << c.what << ": " << TextOf(failure);
  }
}

}  // namespace
}  // namespace dravik::matrixtest
