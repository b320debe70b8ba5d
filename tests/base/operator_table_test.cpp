// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The operator table: every row's value against its closed form, its
// partials against central differences, its domain and its arity as the
// passes read them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "base/elementary.h"
#include "base/operator_table.h"

namespace dravik {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Closed {
  int code;
  int arity;
  std::function<double(double, double)> f;
};

// The operators written out independently of the table.
const Closed kClosed[] = {
    {kOpAdd, 2, [](double x, double y) { return x + y; }},
    {kOpSubtract, 2, [](double x, double y) { return x - y; }},
    {kOpMultiply, 2, [](double x, double y) { return x * y; }},
    {kOpDivide, 2, [](double x, double y) { return x / y; }},
    {kOpSqrt, 1, [](double x, double) { return std::sqrt(x); }},
    {kOpNegate, 1, [](double x, double) { return -x; }},
};

TEST(OperatorTableTest, EveryRowHasItsClosedFormAndCentralDifferencePartials) {
  ASSERT_EQ(kOperatorCount, static_cast<int>(std::size(kClosed)));
  const double points[][2] = {{1.5, 0.75}, {3.0, -2.5}, {0.2, 7.0}};
  for (const Closed& c : kClosed) {
    for (const auto& p : points) {
      const double x = p[0];
      const double y = c.arity == 2 ? p[1] : 0.0;
      ASSERT_EQ(CheckOperands(c.code, x, y), OperandCheck::kInDomain) << c.code;
      const LocalRule local = EvaluateOperator(c.code, x, y);
      EXPECT_EQ(local.value, c.f(x, y)) << OperatorName(c.code);
      EXPECT_EQ(OperatorValue(c.code, x, y), local.value);
      // Central differences, step h: error O(h^2) plus rounding eps/h.
      const double h = 1e-5;
      const double dx = (c.f(x + h, y) - c.f(x - h, y)) / (2 * h);
      const double dy =
          c.arity == 2 ? (c.f(x, y + h) - c.f(x, y - h)) / (2 * h) : 0.0;
      const double tol = 1e6 * kEps * (1.0 + std::fabs(dx) + std::fabs(dy));
      EXPECT_NEAR(local.d_left, dx, tol) << OperatorName(c.code);
      EXPECT_NEAR(local.d_right, dy, tol) << OperatorName(c.code);
      // The partials given the value are the same numbers.
      const LocalRule again = OperatorPartials(c.code, x, y, local.value);
      EXPECT_EQ(again.d_left, local.d_left);
      EXPECT_EQ(again.d_right, local.d_right);
    }
  }
}

TEST(OperatorTableTest, SignMarksErrorFreeButKeepsTheRule) {
  for (const Closed& c : kClosed) {
    EXPECT_EQ(FindOperator(-c.code), FindOperator(c.code));
    EXPECT_EQ(ReadsRightOperand(c.code), c.arity == 2);
    EXPECT_EQ(ReadsRightOperand(-c.code), c.arity == 2);
    EXPECT_EQ(OperatorValue(-c.code, 2.0, 0.5), OperatorValue(c.code, 2.0, 0.5));
  }
  // Only the negation is exact in the error model.
  for (const Closed& c : kClosed) {
    EXPECT_EQ(IsExactOperation(c.code), c.code == kOpNegate) << c.code;
  }
}

TEST(OperatorTableTest, CodesOutsideTheTableReadNoRightOperandAndAdd) {
  const int outside[] = {0, kOperatorCount + 1, -(kOperatorCount + 1),
                         std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min()};
  for (int code : outside) {
    EXPECT_FALSE(IsOperator(code)) << code;
    EXPECT_FALSE(ReadsRightOperand(code)) << code;
    EXPECT_EQ(OperatorName(code), nullptr);
    EXPECT_EQ(CheckOperands(code, 0.0, 0.0), OperandCheck::kInDomain);
    const LocalRule local = EvaluateOperator(code, 3.0, 0.0);
    EXPECT_EQ(local.value, 3.0);
    EXPECT_EQ(local.d_left, 1.0);
  }
}

TEST(OperatorTableTest, DomainsFailAtTheirBoundary) {
  EXPECT_EQ(CheckOperands(kOpDivide, 1.0, 0.0), OperandCheck::kZeroDivisor);
  EXPECT_EQ(CheckOperands(kOpDivide, 1.0, -0.0), OperandCheck::kZeroDivisor);
  EXPECT_EQ(CheckOperands(kOpDivide, 0.0, 1e-300), OperandCheck::kInDomain);
  EXPECT_EQ(CheckOperands(kOpSqrt, 0.0, 0.0), OperandCheck::kZeroRadicand);
  EXPECT_EQ(CheckOperands(kOpSqrt, -0.0, 0.0), OperandCheck::kZeroRadicand);
  EXPECT_EQ(CheckOperands(-kOpSqrt, -1.0, 0.0),
            OperandCheck::kNonPositiveRadicand);
  EXPECT_EQ(CheckOperands(kOpSqrt, 1e-300, 0.0), OperandCheck::kInDomain);
  EXPECT_EQ(CheckOperands(kOpMultiply, 0.0, 0.0), OperandCheck::kInDomain);
}

TEST(OperatorTableTest, MessagesNameTheCodesOfEachArity) {
  EXPECT_EQ(OperatorCodesOfArity(2), "1-4");
  EXPECT_EQ(OperatorCodesOfArity(1), "5 or 6");
  EXPECT_EQ(OperatorCodesOfArity(3), "");
}

// The code lists of the recording calls' messages, as they read when they
// were written out by hand; the matrix mode adds its copy (7).
TEST(OperatorTableTest, CodeListsOfTheMessagesComeFromTheRows) {
  const auto copy_or = [](bool (*member)(int)) {
    return [member](int code) { return code == 7 || member(code); };
  };
  const struct {
    std::function<bool(int)> member;
    const char* last;
    const char* text;
  } cases[] = {
      {IsRecordableOperator, "or", "1-6 or 8-30"},
      {IsUnaryOperator, "or", "5, 6 or 8-27"},
      {IsBinaryOperator, "or", "1-4 or 28-30"},
      {copy_or(IsRecordableOperator), "and", "1-7 and 8-30"},
      {copy_or(IsUnaryOperator), "or", "5-7 or 8-27"},
      {[](int code) { return code == kOpExp; }, "or", "8"},
      {[](int code) { return code == kOpNegate || code == kOpExp; }, "or",
       "6 or 8"},
      {[](int) { return false; }, "or", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OperatorCodeList(c.member, c.last), c.text);
  }
  // The high-precision module writes ranges with "..".
  EXPECT_EQ(OperatorCodeList(IsRecordableOperator, "and", ".."),
            "1..6 and 8..30");
}

// One array holds every code: its rows are dense, each family's entry
// points find exactly their rows, and a row's own functions give what the
// entry points give (the arithmetic entry points expand the rows in place).
TEST(OperatorTableTest, OneRowPerCodeReadByEveryEntryPoint) {
  ASSERT_EQ(kLastOperatorCode, kLastElementary);
  int arithmetic = 0;
  int elementary = 0;
  for (int code = -kLastOperatorCode - 1; code <= kLastOperatorCode + 1;
       ++code) {
    const long long magnitude = OperatorMagnitude(code);
    const OperatorRule* row = OperatorRow(magnitude);
    const bool inside = magnitude >= 1 && magnitude <= kLastOperatorCode &&
                        magnitude != 7;
    ASSERT_EQ(row != nullptr, inside) << code;
    EXPECT_EQ(IsRecordableOperator(code), inside && code > 0) << code;
    EXPECT_EQ(ReadsRightOperand(code), inside && row->arity == 2) << code;
    EXPECT_EQ(IsUnaryOperator(code), inside && code > 0 && row->arity == 1)
        << code;
    if (!inside) continue;
    EXPECT_EQ(row->code, magnitude);
    EXPECT_EQ(OperatorName(code), row->name);
    EXPECT_EQ(FindOperator(code) != nullptr,
              row->family == OperatorFamily::kArithmetic);
    EXPECT_EQ(FindElementary(code) != nullptr,
              code > 0 && row->family == OperatorFamily::kElementary);
    if (code < 0) continue;
    (row->family == OperatorFamily::kArithmetic ? arithmetic : elementary)++;
    // A point inside the domain (acosh's lies above 1, the others' in
    // (0, 1)).
    const double x = code == kOpAcosh ? 1.375 : 0.375;
    const double y = row->arity == 2 ? 1.25 : 0.0;
    if (row->family == OperatorFamily::kElementary) {
      double z = 0.0;
      double dx = 0.0;
      double dy = 0.0;
      ASSERT_EQ(EvaluateElementary(code, x, y, z, dx, dy),
                ElementaryStatus::kOk)
          << row->name;
      EXPECT_EQ(z, row->value(x, y)) << row->name;
      double px = 0.0;
      double py = 0.0;
      row->partials(x, y, z, px, py);
      EXPECT_EQ(dx, px) << row->name;
      EXPECT_EQ(dy, py) << row->name;
      EXPECT_EQ(RoundingMultiple(code), row->rounding);
    } else if (row->family == OperatorFamily::kArithmetic) {
      const LocalRule local = EvaluateOperator(code, x, y);
      EXPECT_EQ(local.value, row->value(x, y)) << row->name;
      double px = 0.0;
      double py = 0.0;
      row->partials(x, y, local.value, px, py);
      EXPECT_EQ(local.d_left, px) << row->name;
      EXPECT_EQ(local.d_right, py) << row->name;
    }
  }
  EXPECT_EQ(arithmetic, kOperatorCount);
  EXPECT_EQ(elementary, kLastElementary - kFirstElementary + 1);
}

}  // namespace
}  // namespace dravik
