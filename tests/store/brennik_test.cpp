// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Matrix assembly of CBrennik, driven directly (without the host): the
// simplification rules, the update of special operations, composition,
// outputs, and A and B against dense Gram matrices of the sensitivities.
#include "store/brennik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "numeric/lapack_reference.h"
#include "store_fixture.h"
#include "two_outputs.h"

namespace dravik::matrixtest {
namespace {

using dravik::testing::Dense;
using MatrixAssembly = MatrixTest;

// One evaluation of a CBrennik over a data point, as EvaluateAlgorithm sets
// it up, with the algorithm's calls made by the test itself.
class DirectRun {
 public:
  DirectRun(std::vector<double> data, int measure)
      : data_(std::move(data)),
        brennik_(data_.data(), static_cast<int>(data_.size()), measure) {
    brennik_.Store().ResetLists();
    brennik_.Prepare(data_.data(), measure, -1);
    brennik_.InitStore();
  }
  CBrennik& b() { return brennik_; }
  double A(int i, int j) { return brennik_.Store().EntryA(i, j); }
  double B(int i, int j) { return brennik_.Store().EntryB(i, j); }
  int Refs(int k) { return brennik_.Store().Column(std::abs(k)).m_nRefs; }
  int Input() {
    double value = 0.0;
    return brennik_.AddInput(value);
  }

 private:
  std::vector<double> data_;
  CBrennik brennik_;
};

// Operations with an exact 0 or 1 that record nothing: the result is an
// operand (or the constant), which gains a reference.
TEST_F(MatrixAssembly, ExactConstantsRecordNothing) {
  enum Operand { kX, kZero, kOne };
  struct Case {
    const char* what;
    int op;
    Operand left, right;
    Operand result;
  } cases[] = {
      {"0 + y", kAdd, kZero, kX, kX},     {"1 * y", kMultiply, kOne, kX, kX},
      {"x + 0", kAdd, kX, kZero, kX},     {"x - 0", kSubtract, kX, kZero, kX},
      {"x * 1", kMultiply, kX, kOne, kX}, {"x / 1", kDivide, kX, kOne, kX},
      {"x * 0", kMultiply, kX, kZero, kZero},
      {"0 * y", kMultiply, kZero, kX, kZero},
      {"0 / y", kDivide, kZero, kX, kZero},
      {"sqrt(1)", kSquareRoot, kOne, kZero, kOne},
      {"copy", kCopy, kX, kZero, kX},
  };
  for (const Case& c : cases) {
    DirectRun run({3.0}, 1);
    int x = run.Input();
    int zero = run.b().AddConstant();
    int one = run.b().AddConstant();
    ASSERT_LT(zero, 0);
    ASSERT_LT(one, 0);
    const int index[] = {x, zero, one};
    const double value[] = {3.0, 0.0, 1.0};
    int expected = index[c.result];
    int refs_before = run.Refs(expected);
    int got = run.b().AddOperation(c.op, index[c.left], 0.0, value[c.left],
                                   index[c.right], value[c.right]);
    EXPECT_EQ(got, expected) << c.what;
    EXPECT_EQ(run.Refs(expected), refs_before + 1) << c.what;
    EXPECT_EQ(run.b().GetOperationCount(), 0) << c.what;
  }
}

TEST_F(MatrixAssembly, DivisionByConstantZeroFails) {
  DirectRun run({3.0}, 1);
  int x = run.Input();
  int zero = run.b().AddConstant();
  EXPECT_EQ(Failure([&] { run.b().AddOperation(kDivide, x, 0.0, 3.0, zero, 0.0); })
                .m_nCode,
            kDivisionByConstantZero);
  // -0.0 compares equal to 0.0.
  EXPECT_EQ(run.b().AddOperation(kAdd, x, 3.0, 3.0, zero, -0.0), x);
}

// 0 - y is an exact negation: a new column with A and B of y and no local
// rounding term; so is -t.
TEST_F(MatrixAssembly, NegationCarriesNoLocalTerm) {
  DirectRun run({3.0, 5.0}, 1);
  int x = run.Input();
  int y = run.Input();
  int t = run.b().AddOperation(kMultiply, x, 15.0, 3.0, y, 5.0);
  int zero = run.b().AddConstant();
  int n1 = run.b().AddOperation(kSubtract, zero, -15.0, 0.0, t, 15.0);
  int n2 = run.b().AddOperation(kNegate, t, -15.0, 15.0, 0, 0.0);
  ASSERT_GT(n1, 0);
  ASSERT_GT(n2, 0);
  EXPECT_EQ(run.b().GetOperationCount(), 3);
  EXPECT_EQ(run.A(t, t), 225.0);  // the product's own rounding error
  for (int n : {n1, n2}) {
    EXPECT_EQ(run.A(n, n), run.A(t, t));
    EXPECT_EQ(run.B(n, n), run.B(t, t));
    EXPECT_EQ(run.A(n, t), -run.A(t, t));
    EXPECT_EQ(run.B(n, x), -run.B(t, x));
  }
}

TEST_F(MatrixAssembly, DifferenceOfAValueWithItselfVanishes) {
  DirectRun run({3.0}, 1);
  int x = run.Input();
  int t = run.b().AddOperation(kMultiply, x, 9.0, 3.0, x, 3.0);
  int d = run.b().AddOperation(kSubtract, t, 0.0, 9.0, t, 9.0);
  EXPECT_EQ(run.A(d, d), 0.0);
  EXPECT_EQ(run.B(d, d), 0.0);
  // x * x: dz = 2x dx, so B = (2x)^2 x^2 with elementwise input variance.
  EXPECT_EQ(run.B(t, t), 36.0 * 9.0);
}

TEST_F(MatrixAssembly, OperationsOnConstantsHoldOnlyTheirLocalTerm) {
  DirectRun run({3.0}, 1);
  int x = run.Input();
  int four = run.b().AddConstant();
  int root = run.b().AddOperation(kSquareRoot, four, 2.0, 4.0, 0, 0.0);
  int neg = run.b().AddOperation(kNegate, four, -4.0, 4.0, 0, 0.0);
  int prod = run.b().AddOperation(kMultiply, four, 16.0, 4.0, four, 4.0);
  EXPECT_EQ(run.A(root, root), 4.0);
  EXPECT_EQ(run.A(neg, neg), 0.0);
  EXPECT_EQ(run.A(prod, prod), 256.0);
  for (int k : {root, neg, prod}) {
    EXPECT_EQ(run.B(k, k), 0.0);
    EXPECT_EQ(run.A(k, x), 0.0);
    EXPECT_EQ(run.B(k, x), 0.0);
  }
}

TEST_F(MatrixAssembly, ComposeMakesLaterOperationsErrorFree) {
  DirectRun run({3.0, 5.0}, 1);
  int x = run.Input();
  int y = run.Input();
  int t = run.b().AddOperation(kAdd, x, 8.0, 3.0, y, 5.0);
  ASSERT_NE(run.A(t, t), 0.0);
  EXPECT_EQ(run.b().Compose(), 1);
  EXPECT_EQ(run.A(x, y), 0.0);
  EXPECT_EQ(run.A(x, t), 0.0);
  EXPECT_EQ(run.A(y, t), 0.0);
  EXPECT_EQ(run.A(t, t), 64.0);
  EXPECT_EQ(run.A(x, x), 9.0);
  // t * x after the composition: (x dt + t dx)^2 = 9 * 64 + 64 * 9.
  int u = run.b().AddOperation(kMultiply, t, 24.0, 8.0, x, 3.0);
  EXPECT_EQ(run.A(u, u), 2.0 * 9.0 * 64.0);
  EXPECT_EQ(Failure([&] { run.b().Compose(); }).m_nCode, kComposedTwice);
}

TEST_F(MatrixAssembly, OutputsMustBeIntermediateAndCountOnce) {
  DirectRun run({3.0, 5.0}, 1);
  int x = run.Input();
  int y = run.Input();
  int c = run.b().AddConstant();
  int t = run.b().AddOperation(kAdd, x, 8.0, 3.0, y, 5.0);
  run.b().AddOutput(t, 8.0);
  run.b().AddOutput(-t, 8.0);
  EXPECT_EQ(run.b().OutputCounter(), 1);
  EXPECT_EQ(Failure([&] { run.b().AddOutput(x, 3.0); }).m_nCode,
            kOutputNotIntermediate);
  EXPECT_EQ(Failure([&] { run.b().AddOutput(c, 0.0); }).m_nCode,
            kOutputNotIntermediate);
  // An output is never released.
  run.b().Release(t);
  run.b().Release(t);
  EXPECT_EQ(run.b().GetOutSize(), 1);
}

TEST_F(MatrixAssembly, TooManyInputsFail) {
  DirectRun run({3.0}, 1);
  run.Input();
  EXPECT_EQ(Failure([&] { run.Input(); }).m_nCode, kInputSizeMismatch);
}

void ExpectNear(const Dense& got, const Dense& want, double tol) {
  for (int i = 1; i <= want.rows; ++i) {
    for (int j = 1; j <= want.cols; ++j) {
      double scale = std::max(1.0, std::fabs(want(i, j)));
      EXPECT_NEAR(got(i, j), want(i, j), tol * scale) << i << "," << j;
    }
  }
}

TEST_F(MatrixAssembly, MatricesAreGramMatricesOfTheSensitivities) {
  using dravik::testing::Multiply;
  using dravik::testing::Transpose;
  const TwoOutputs p{1.5, -2.25, 0.75};
  for (int code : {1, 3, 5}) {
    DirectRun run({p.x1, p.x2, p.x3}, code);
    int x1 = run.Input(), x2 = run.Input(), x3 = run.Input();
    int t = run.b().AddOperation(kMultiply, x1, p.t(), p.x1, x2, p.x2);
    int y1 = run.b().AddOperation(kAdd, t, p.y1(), p.t(), x3, p.x3);
    run.b().Release(t);
    int y2 = run.b().AddOperation(kDivide, x1, p.y2(), p.x1, x3, p.x3);
    // Declared in the opposite order of their columns.
    run.b().AddOutput(y2, p.y2());
    run.b().AddOutput(y1, p.y1());
    run.b().Compact();
    ASSERT_EQ(run.b().GetOutSize(), 2);
    Dense a(2, 2), b(2, 2);
    run.b().GetMatrices(a.data.data(), b.data.data());

    // Output 1 is y2 and output 2 is y1: swap the rows of the references.
    Dense jr = p.Jr(), jd = p.Jd(code), pr(2, 2);
    pr(1, 2) = pr(2, 1) = 1.0;
    Dense a_ref = Multiply(pr, Multiply(Multiply(jr, Transpose(jr)), pr));
    Dense b_ref = Multiply(pr, Multiply(Multiply(jd, Transpose(jd)), pr));
    ExpectNear(a, a_ref, 8 * kEps);
    ExpectNear(b, b_ref, 8 * kEps);
    double values[2];
    run.b().GetOutputValues(values);
    EXPECT_EQ(values[0], p.y2());
    EXPECT_EQ(values[1], p.y1());
  }
}

TEST_F(MatrixAssembly, ColumnsThatNameNothingLiveAreRefused) {
  // Every call that names a column is checked: INT_MIN (whose magnitude
  // does not fit in 32 bits), 0, a column past the run's, a released
  // column, an index whose sign says "constant" for a column that is not
  // one, or the other way round; and operator codes outside 1-7 and 8-30.
  DirectRun run({3.0, 5.0}, 1);
  const int x = run.Input();
  const int y = run.Input();
  const int c = run.b().AddConstant();
  const int t = run.b().AddOperation(kMultiply, x, 15.0, 3.0, y, 5.0);
  const int gone = run.b().AddOperation(kAdd, x, 8.0, 3.0, y, 5.0);
  run.b().Release(gone);
  const int32_t kMin = INT32_MIN;
  const int refs[] = {run.Refs(x), run.Refs(y), run.Refs(c), run.Refs(t)};
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"operation on INT_MIN", [&] { run.b().AddOperation(kAdd, kMin, 0, 0, y, 5); }},
      {"right operand INT_MIN", [&] { run.b().AddOperation(kAdd, x, 0, 3, kMin, 0); }},
      {"operation on column 0", [&] { run.b().AddOperation(kNegate, 0, 0, 0, 0, 0); }},
      {"operation past the run", [&] { run.b().AddOperation(kAdd, x, 0, 3, 99, 0); }},
      {"operation on a released column", [&] { run.b().AddOperation(kAdd, gone, 0, 8, x, 3); }},
      {"input named as a constant", [&] { run.b().AddOperation(kAdd, -x, 0, 3, y, 5); }},
      {"constant named as a column", [&] { run.b().AddOperation(kAdd, -c, 0, 0, y, 5); }},
      {"reference -7", [&] { run.b().AddReference(-7); }},
      {"reference INT_MIN", [&] { run.b().AddReference(kMin); }},
      {"reference of a released column", [&] { run.b().AddReference(gone); }},
      {"release -1", [&] { run.b().Release(-x); }},
      {"release INT_MIN", [&] { run.b().Release(kMin); }},
      {"release of a released column", [&] { run.b().Release(gone); }},
      {"assign INT_MIN", [&] { run.b().Assign(kMin, t); }},
      {"assign over INT_MIN", [&] { run.b().Assign(t, kMin); }},
      {"output INT_MIN", [&] { run.b().AddOutput(kMin, 0.0); }},
  };
  for (const Case& k : cases) {
    CException failure = Failure(k.call);
    EXPECT_STREQ(failure.Id(), "dravik:badOperand") << k.what;
  }
  for (int op : {0, 31, 99, -1, -5, kMin}) {
    EXPECT_STREQ(Failure([&] { run.b().AddOperation(op, x, 0, 3, y, 5); }).Id(),
                 "dravik:badOperator")
        << op;
  }
  EXPECT_STREQ(Failure([&] { run.b().AddOperation(0, x, 0, 3, y, 5); }).Text(),
               "Matrix recording: operator code 0 is none of 1-7 and 8-30.");
  // The refused calls changed nothing: the live columns keep their
  // references, and the run goes on.
  EXPECT_EQ(run.Refs(x), refs[0]);
  EXPECT_EQ(run.Refs(y), refs[1]);
  EXPECT_EQ(run.Refs(c), refs[2]);
  EXPECT_EQ(run.Refs(t), refs[3]);
  EXPECT_EQ(run.Refs(gone), 0);
  const int z = run.b().AddOperation(kAdd, t, 18.0, 15.0, x, 3.0);
  run.b().AddOutput(z, 18.0);
  EXPECT_EQ(run.b().OutputCounter(), 1);
}

}  // namespace
}  // namespace dravik::matrixtest
