// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The operators of the recorded graph: one row per operator code, read by
// every pass that needs an operator's rule (recording, pruning, the
// evaluators and their reverse sweeps, the matrix replay and its liveness
// pass, the export, the fuzzer and the high-precision replay).
//
// The magnitude of a stored code selects the row; a negative sign marks an
// operation that the composition analysis treats as error-free.
//
// A row gives the operator's code, its name, its arity (1 or 2: a unary
// operator has right operand 0), its family, its rounding model with the
// multiple m of the unit roundoff u = 2^-53 that bounds the relative error
// (|computed - exact| <= m u |exact|), the operands where it is defined,
// and, as expressions in x (left operand), y (right operand, 0 for a unary
// operator) and z (the value), its value and the partial derivatives of the
// value by x and by y.
//
// Codes 1..kOperatorCount (6) are the arithmetic operators; 7 is no
// operator (the matrix recording mode uses it for a copy, see store/); codes
// 8..30 are the elementary functions, whose evaluation in elementary.cpp
// also checks the result's range. Their multiples come from the known
// maximum errors the system's math library lists for double precision: k
// ulps beyond the correctly rounded result allow (k + 1/2) ulp, at most
// (2k + 1) u relative: exp, expm1, log, log1p, sin, cos, asin, acos, atan,
// pow and hypot 1 ulp; log2, log10, sinh, cosh, tanh, asinh, acosh and atanh
// 2 ulps; cbrt 4 ulps; tan and atan2 none listed (correctly rounded in the
// library's tests). The absolute value is exact (multiple 0).
//
// Adding an operator is one row plus its correctly rounded counterpart in
// the high-precision replay (truth/truth_replay.cpp).
#ifndef DRAVIK_BASE_OPERATOR_TABLE_H
#define DRAVIK_BASE_OPERATOR_TABLE_H

#include <cmath>
#include <functional>
#include <string>

namespace dravik {

// How the error model rounds an operation's result.
enum class Rounding {
  kRelative,  // the computed z carries one relative rounding error m z delta
  kExact,     // z is exact (a change of sign): the sweeps skip it
};

// Which readers an operator belongs to: the arithmetic entry points
// (EvaluateOperator, CheckOperands, ...) read the arithmetic rows, the
// elementary ones (EvaluateElementary, ...) the elementary rows.
enum class OperatorFamily { kNone, kArithmetic, kElementary };

// Where an operation is defined; outside, an evaluation fails. The
// elementary domains are written as "not outside", so that a NaN operand
// passes and its NaN result travels on, as it does through the square root.
enum class Domain {
  kEverywhere,
  kNonzeroRight,   // y != 0 (a division)
  kPositiveLeft,   // x > 0 (a square root: its derivative needs x > 0)
  kPositive,       // x > 0 (the logarithms)
  kAboveMinusOne,  // x > -1 (log1p)
  kAboveOne,       // x > 1 (acosh: its derivative is infinite at 1)
  kOpenUnit,       // |x| < 1 (asin, acos, atanh: infinite derivative at +-1)
  kNonzeroLeft,    // x != 0 (the cube root's derivative is infinite at 0)
  kNotOrigin,      // (x, y) != (0, 0) (atan2 undefined, hypot not smooth)
  kPowerBase,      // x^y: x > 0; x == 0 with y >= 1; x < 0 with y whole
};

inline constexpr double kLn2 = 0.693147180559945309417232121458176568;
inline constexpr double kLn10 = 2.30258509299404568401799145468436421;

// Each list row:
// OP(enumerator, code, name, arity, rounding, multiple, domain, value, d_dx,
//    d_dy, ...)
// An arithmetic row goes on with what the recorder makes of the constant 0
// or 1 as an operand (ConstantOperand: zero left, one left, zero right, one
// right) and with how the double-double stages carry the low parts of the
// two partials: DRAVIK_PARTIAL_QUOTIENT(n, d) for a partial that is the one
// rounded quotient n / d (its low part is that of the quotient), or
// DRAVIK_PARTIAL_PLAIN for one whose low part is 0. A pass that expands the
// low-part columns defines those two macros first.
#define DRAVIK_ARITHMETIC_OPERATORS(OP)                                       \
  OP(kOpAdd, 1, "plus", 2, kRelative, 1.0, kEverywhere, x + y, 1.0, 1.0,      \
     kRight, kRecord, kLeft, kRecord, DRAVIK_PARTIAL_PLAIN,                   \
     DRAVIK_PARTIAL_PLAIN)                                                    \
  OP(kOpSubtract, 2, "minus", 2, kRelative, 1.0, kEverywhere, x - y, 1.0,     \
     -1.0, kNegatedRight, kRecord, kLeft, kRecord, DRAVIK_PARTIAL_PLAIN,      \
     DRAVIK_PARTIAL_PLAIN)                                                    \
  OP(kOpMultiply, 3, "times", 2, kRelative, 1.0, kEverywhere, x* y, y, x,     \
     kLeft, kRight, kRight, kLeft, DRAVIK_PARTIAL_PLAIN, DRAVIK_PARTIAL_PLAIN) \
  OP(kOpDivide, 4, "rdivide", 2, kRelative, 1.0, kNonzeroRight, x / y,        \
     1.0 / y, -(z / y), kLeft, kRecord, kRefused, kLeft,                      \
     DRAVIK_PARTIAL_QUOTIENT(1.0, y), DRAVIK_PARTIAL_QUOTIENT(-z, y))         \
  OP(kOpSqrt, 5, "sqrt", 1, kRelative, 1.0, kPositiveLeft, std::sqrt(x),      \
     0.5 / z, 0.0, kLeft, kLeft, kRecord, kRecord,                            \
     DRAVIK_PARTIAL_QUOTIENT(0.5, z), DRAVIK_PARTIAL_PLAIN)                   \
  OP(kOpNegate, 6, "uminus", 1, kExact, 0.0, kEverywhere, -x, -1.0, 0.0,      \
     kLeft, kRecord, kRecord, kRecord, DRAVIK_PARTIAL_PLAIN,                  \
     DRAVIK_PARTIAL_PLAIN)

// The elementary derivatives avoid cancellation: expm1's is exp(x) itself
// (z + 1 cancels well below 0); 1 - x^2 is formed as (1 - x)(1 + x) near
// +-1; tanh's is 1 / cosh(x)^2 (1 - z^2 cancels where |z| is near 1, and an
// overflowing cosh gives the right limit 0); atan2's divides twice by
// r = hypot(x, y) against overflow; acosh's is 1 / x above 2^500, where
// (x - 1)(x + 1) would overflow from 1.3e154 on (and give 0) while
// sqrt(x^2 - 1) is x to far below a unit in the last place. abs has the
// sign of x as derivative, 0 at 0 where the one-sided ones are -1 and 1.
// pow: d/dx x^y = y x^(y-1), d/dy x^y = log(x) x^y for a positive base; a
// negative base has real powers at whole exponents only, so the exponent
// has no derivative there and is taken as fixed; so is it at the base 0,
// where log(x) x^y tends to 0.
#define DRAVIK_ELEMENTARY_OPERATORS(OP)                                       \
  OP(kOpExp, 8, "exp", 1, kRelative, 3.0, kEverywhere, std::exp(x), z, 0.0)   \
  OP(kOpExpm1, 9, "expm1", 1, kRelative, 3.0, kEverywhere, std::expm1(x),     \
     std::exp(x), 0.0)                                                        \
  OP(kOpLog, 10, "log", 1, kRelative, 3.0, kPositive, std::log(x), 1.0 / x,   \
     0.0)                                                                     \
  OP(kOpLog1p, 11, "log1p", 1, kRelative, 3.0, kAboveMinusOne,                \
     std::log1p(x), 1.0 / (1.0 + x), 0.0)                                     \
  OP(kOpLog2, 12, "log2", 1, kRelative, 5.0, kPositive, std::log2(x),         \
     1.0 / (x * kLn2), 0.0)                                                   \
  OP(kOpLog10, 13, "log10", 1, kRelative, 5.0, kPositive, std::log10(x),      \
     1.0 / (x * kLn10), 0.0)                                                  \
  OP(kOpSin, 14, "sin", 1, kRelative, 3.0, kEverywhere, std::sin(x),          \
     std::cos(x), 0.0)                                                        \
  OP(kOpCos, 15, "cos", 1, kRelative, 3.0, kEverywhere, std::cos(x),          \
     -std::sin(x), 0.0)                                                       \
  OP(kOpTan, 16, "tan", 1, kRelative, 1.0, kEverywhere, std::tan(x),          \
     1.0 + z * z, 0.0)                                                        \
  OP(kOpAsin, 17, "asin", 1, kRelative, 3.0, kOpenUnit, std::asin(x),         \
     1.0 / std::sqrt((1.0 - x) * (1.0 + x)), 0.0)                             \
  OP(kOpAcos, 18, "acos", 1, kRelative, 3.0, kOpenUnit, std::acos(x),         \
     -1.0 / std::sqrt((1.0 - x) * (1.0 + x)), 0.0)                            \
  OP(kOpAtan, 19, "atan", 1, kRelative, 3.0, kEverywhere, std::atan(x),       \
     1.0 / (1.0 + x * x), 0.0)                                                \
  OP(kOpSinh, 20, "sinh", 1, kRelative, 5.0, kEverywhere, std::sinh(x),       \
     std::cosh(x), 0.0)                                                       \
  OP(kOpCosh, 21, "cosh", 1, kRelative, 5.0, kEverywhere, std::cosh(x),       \
     std::sinh(x), 0.0)                                                       \
  OP(kOpTanh, 22, "tanh", 1, kRelative, 5.0, kEverywhere, std::tanh(x),       \
     1.0 / (std::cosh(x) * std::cosh(x)), 0.0)                                \
  OP(kOpAsinh, 23, "asinh", 1, kRelative, 5.0, kEverywhere, std::asinh(x),    \
     1.0 / std::hypot(x, 1.0), 0.0)                                           \
  OP(kOpAcosh, 24, "acosh", 1, kRelative, 5.0, kAboveOne, std::acosh(x),      \
     x > 0x1p500 ? 1.0 / x : 1.0 / std::sqrt((x - 1.0) * (x + 1.0)), 0.0)     \
  OP(kOpAtanh, 25, "atanh", 1, kRelative, 5.0, kOpenUnit, std::atanh(x),      \
     1.0 / ((1.0 - x) * (1.0 + x)), 0.0)                                      \
  OP(kOpCbrt, 26, "cbrt", 1, kRelative, 9.0, kNonzeroLeft, std::cbrt(x),      \
     (z / x) / 3.0, 0.0)                                                      \
  OP(kOpAbs, 27, "abs", 1, kRelative, 0.0, kEverywhere, std::fabs(x),         \
     x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0), 0.0)                             \
  OP(kOpPow, 28, "pow", 2, kRelative, 3.0, kPowerBase, std::pow(x, y),        \
     y == 1.0 ? 1.0 : y * std::pow(x, y - 1.0),                               \
     x > 0.0 ? std::log(x) * z : 0.0)                                         \
  OP(kOpAtan2, 29, "atan2", 2, kRelative, 1.0, kNotOrigin, std::atan2(x, y),  \
     (y / std::hypot(x, y)) / std::hypot(x, y),                               \
     -(x / std::hypot(x, y)) / std::hypot(x, y))                              \
  OP(kOpHypot, 30, "hypot", 2, kRelative, 3.0, kNotOrigin, std::hypot(x, y),  \
     x / z, y / z)

enum OperatorCode : int {
#define DRAVIK_OPERATOR_ENUM(e, code, ...) e = code,
  DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_OPERATOR_ENUM)
  DRAVIK_ELEMENTARY_OPERATORS(DRAVIK_OPERATOR_ENUM)
#undef DRAVIK_OPERATOR_ENUM
};

// What an operation with the constant 0 or 1 as one operand comes to when
// it is recorded: the recorder then stores no operation (0 + x is x, 0 - x
// is -x, x / 0 is refused).
enum class ConstantOperand {
  kRecord,        // no shortcut: the operation is recorded
  kLeft,          // the left operand (x + 0, x * 1, 0 * x, sqrt(1))
  kRight,         // the right operand (0 + x, 1 * x, x * 0)
  kNegatedRight,  // minus the right operand, recorded as a negation (0 - x)
  kRefused,       // refused: a division by the constant zero
};

// The ConstantOperand columns of a row.
struct ConstantOperands {
  ConstantOperand zero_left;
  ConstantOperand one_left;
  ConstantOperand zero_right;  // kRecord for a unary operator
  ConstantOperand one_right;   // kRecord for a unary operator
};

// One operator code.
struct OperatorRule {
  int code;
  const char* name;  // null for a code that is no operator
  int arity;         // 1 or 2; 0 for a code that is no operator
  OperatorFamily family;
  Rounding model;
  double rounding;  // the multiple m of the unit roundoff
  Domain domain;
  double (*value)(double x, double y);
  // dz/dx and dz/dy (0 for a unary operator) from the operands and z.
  void (*partials)(double x, double y, double z, double& dx, double& dy);
  ConstantOperands constants;
};

// The row of an elementary function is an operator row.
using ElementaryRule = OperatorRule;

#define DRAVIK_OPERATOR_ROW(family, e, code, name, arity, rounding, multiple, \
                            domain, v, d_dx, d_dy, zero_left, one_left,       \
                            zero_right, one_right, lo_dx, lo_dy)              \
  {code,                                                                      \
   name,                                                                      \
   arity,                                                                     \
   OperatorFamily::family,                                                    \
   Rounding::rounding,                                                        \
   multiple,                                                                  \
   Domain::domain,                                                            \
   [](double x, double y) -> double {                                         \
     (void)x;                                                                 \
     (void)y;                                                                 \
     return v;                                                                \
   },                                                                         \
   [](double x, double y, double z, double& dx, double& dy) {                 \
     (void)x;                                                                 \
     (void)y;                                                                 \
     (void)z;                                                                 \
     dx = d_dx;                                                               \
     dy = d_dy;                                                               \
   },                                                                         \
   {ConstantOperand::zero_left, ConstantOperand::one_left,                    \
    ConstantOperand::zero_right, ConstantOperand::one_right}},
#define DRAVIK_ARITHMETIC_ROW(...) DRAVIK_OPERATOR_ROW(kArithmetic, __VA_ARGS__)
// The elementary functions are recorded whatever their operands; their
// partials come in double only.
#define DRAVIK_ELEMENTARY_ROW(...)                                            \
  DRAVIK_OPERATOR_ROW(kElementary, __VA_ARGS__, kRecord, kRecord, kRecord,    \
                      kRecord, DRAVIK_PARTIAL_PLAIN, DRAVIK_PARTIAL_PLAIN)

// Row k - 1 is code k.
inline constexpr OperatorRule kOperatorTable[] = {
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_ARITHMETIC_ROW)
    // 7: no operator.
    {7, nullptr, 0, OperatorFamily::kNone, Rounding::kExact, 0.0,
     Domain::kEverywhere, nullptr, nullptr,
     {ConstantOperand::kRecord, ConstantOperand::kRecord,
      ConstantOperand::kRecord, ConstantOperand::kRecord}},
    DRAVIK_ELEMENTARY_OPERATORS(DRAVIK_ELEMENTARY_ROW)};

#undef DRAVIK_ARITHMETIC_ROW
#undef DRAVIK_ELEMENTARY_ROW
#undef DRAVIK_OPERATOR_ROW

// The arithmetic codes are 1..kOperatorCount.
inline constexpr int kOperatorCount = kOpNegate;
inline constexpr int kFirstElementary = kOpExp;
inline constexpr int kLastElementary = kOpHypot;
// The largest code of the table.
inline constexpr int kLastOperatorCode =
    static_cast<int>(sizeof(kOperatorTable) / sizeof(kOperatorTable[0]));

constexpr bool OperatorCodesAreDense() {
  for (int i = 0; i < kLastOperatorCode; ++i) {
    const OperatorRule& row = kOperatorTable[i];
    if (row.code != i + 1) return false;
    const bool arithmetic = row.code <= kOperatorCount;
    const bool elementary =
        row.code >= kFirstElementary && row.code <= kLastElementary;
    const OperatorFamily family = arithmetic   ? OperatorFamily::kArithmetic
                                  : elementary ? OperatorFamily::kElementary
                                               : OperatorFamily::kNone;
    if (row.family != family) return false;
    if (family != OperatorFamily::kNone && row.arity != 1 && row.arity != 2) {
      return false;
    }
  }
  return kLastOperatorCode == kLastElementary;
}
static_assert(OperatorCodesAreDense(),
              "operator codes are 1, 2, 3, ... in order, of arity 1 or 2, "
              "arithmetic up to kOperatorCount, elementary from 8");

// A unary operator has no right operand for a shortcut to look at.
constexpr bool UnaryRowsHaveNoRightShortcut() {
  for (const OperatorRule& row : kOperatorTable) {
    if (row.arity != 2 &&
        (row.constants.zero_right != ConstantOperand::kRecord ||
         row.constants.one_right != ConstantOperand::kRecord)) {
      return false;
    }
  }
  return true;
}
static_assert(UnaryRowsHaveNoRightShortcut(),
              "only a binary operator has a right-operand shortcut");

// What the recorders make of an operation by `row` whose operands are or
// are not the exact constants 0 and 1: the left operand's column first
// (0 - 0 is a negation of 0, which the caller takes as 0 itself).
inline constexpr ConstantOperand ConstantShortcut(const OperatorRule& row,
                                                  bool zero_left,
                                                  bool one_left,
                                                  bool zero_right,
                                                  bool one_right) {
  const ConstantOperand by_right = zero_right  ? row.constants.zero_right
                                   : one_right ? row.constants.one_right
                                               : ConstantOperand::kRecord;
  // A refusal by the right operand (x / 0) wins over any shortcut of the
  // left one: 0 / 0 is no 0.
  if (by_right == ConstantOperand::kRefused) return by_right;
  const ConstantOperand by_left = zero_left  ? row.constants.zero_left
                                  : one_left ? row.constants.one_left
                                             : ConstantOperand::kRecord;
  return by_left != ConstantOperand::kRecord ? by_left : by_right;
}

// Magnitude of a signed operator code, computed in 64 bits so that the most
// negative 32-bit code has one as well.
inline constexpr long long OperatorMagnitude(int code) {
  return code < 0 ? -static_cast<long long>(code) : code;
}

// The row of an operator magnitude; null for a magnitude that names no
// operator.
inline constexpr const OperatorRule* OperatorRow(long long magnitude) {
  if (magnitude < 1 || magnitude > kLastOperatorCode) return nullptr;
  const OperatorRule* row = &kOperatorTable[magnitude - 1];
  return row->family == OperatorFamily::kNone ? nullptr : row;
}

// The arithmetic row of a code of either sign; null for any other code.
inline constexpr const OperatorRule* FindOperator(int code) {
  const OperatorRule* row = OperatorRow(OperatorMagnitude(code));
  return row != nullptr && row->family == OperatorFamily::kArithmetic ? row
                                                                      : nullptr;
}

// Whether a code of either sign is an arithmetic operator of the table.
inline constexpr bool IsOperator(int code) {
  return FindOperator(code) != nullptr;
}

// Whether a magnitude is an elementary function's code.
inline constexpr bool IsElementary(long long magnitude) {
  return magnitude >= kFirstElementary && magnitude <= kLastElementary;
}

// The row of an elementary magnitude, or null when it is no elementary code.
inline constexpr const OperatorRule* FindElementary(long long magnitude) {
  return IsElementary(magnitude) ? OperatorRow(magnitude) : nullptr;
}

// Whether an operation reads its right operand: the binary rows, of either
// sign. A code outside the table, which no recording produces, reads none:
// the evaluators then add 0.0 to the left operand, so a stray code can never
// make them follow a right-operand reference that was not recorded.
inline constexpr bool ReadsRightOperand(int code) {
  const OperatorRule* row = OperatorRow(OperatorMagnitude(code));
  return row != nullptr && row->arity == 2;
}

// The recordable unary codes: square root, negation and the elementary
// functions of one operand.
inline constexpr bool IsUnaryOperator(int code) {
  const OperatorRule* row = code > 0 ? OperatorRow(code) : nullptr;
  return row != nullptr && row->arity == 1;
}

// The recordable binary codes: 1..4 and pow, atan2, hypot.
inline constexpr bool IsBinaryOperator(int code) {
  return code > 0 && ReadsRightOperand(code);
}

// Whether a graph may hold an operation of this code: every row.
inline constexpr bool IsRecordableOperator(int code) {
  return code > 0 && OperatorRow(code) != nullptr;
}

// Whether the operation's result is exact in the error model.
inline constexpr bool IsExactOperation(int code) {
  const OperatorRule* row = OperatorRow(OperatorMagnitude(code));
  return row != nullptr && row->model == Rounding::kExact;
}

// The name of an operator ("plus", "exp", ...); null outside the table.
inline constexpr const char* OperatorName(int code) {
  const OperatorRule* row = OperatorRow(OperatorMagnitude(code));
  return row != nullptr ? row->name : nullptr;
}

// The multiple of the unit roundoff that bounds the relative rounding error
// of an operation of this magnitude (the row's; 1 for a code outside the
// table).
inline constexpr double RoundingMultiple(long long magnitude) {
  const OperatorRule* row = OperatorRow(magnitude);
  return row != nullptr ? row->rounding : 1.0;
}

// Whether (x, y) lies in `domain`; y must be 0 for a unary operator.
inline bool InsideDomain(Domain domain, double x, double y) {
  switch (domain) {
    case Domain::kEverywhere:
      return true;
    case Domain::kNonzeroRight:
      return y != 0.0;
    case Domain::kPositiveLeft:
    case Domain::kPositive:
      return !(x <= 0.0);
    case Domain::kAboveMinusOne:
      return !(x <= -1.0);
    case Domain::kAboveOne:
      return !(x <= 1.0);
    case Domain::kOpenUnit:
      return !(std::fabs(x) >= 1.0);
    case Domain::kNonzeroLeft:
      return x != 0.0;
    case Domain::kNotOrigin:
      return !(x == 0.0 && y == 0.0);
    case Domain::kPowerBase:
      if (std::isnan(x) || std::isnan(y)) return true;
      if (x > 0.0) return true;
      if (x == 0.0) return y >= 1.0;
      return std::isfinite(y) && y == std::trunc(y);
  }
  return true;
}

// The codes for which `member` holds, as messages name them: runs of three
// or more as "1-4" (`range` between the ends), the others one by one, a run
// never joining an elementary code to one below 8; the items joined by
// ", ", the last by " <last> " ("5, 6 or 8-27").
std::string OperatorCodeList(const std::function<bool(int)>& member,
                             const char* last = "or",
                             const char* range = "-");

// The arithmetic codes of one arity as messages name them ("1-4", "5 or 6").
std::string OperatorCodesOfArity(int arity);

// An operation's value and local partial derivatives at its operands.
struct LocalRule {
  double value;
  double d_left;   // dz/dx
  double d_right;  // dz/dy (0 for a unary operator)
};

// What evaluating an arithmetic operation at its operands gives.
enum class OperandCheck {
  kInDomain,
  kZeroDivisor,          // Domain::kNonzeroRight with y == 0
  kNonPositiveRadicand,  // Domain::kPositiveLeft with x < 0
  kZeroRadicand,  // Domain::kPositiveLeft with x == 0: a value, no derivative
};

// Whether (x, y) is in an arithmetic operator's domain.
inline constexpr OperandCheck CheckDomain(Domain domain, double x, double y) {
  switch (domain) {
    case Domain::kNonzeroRight:
      return y == 0.0 ? OperandCheck::kZeroDivisor : OperandCheck::kInDomain;
    case Domain::kPositiveLeft:
      if (x == 0.0) return OperandCheck::kZeroRadicand;
      return x < 0.0 ? OperandCheck::kNonPositiveRadicand
                     : OperandCheck::kInDomain;
    default:
      break;
  }
  return OperandCheck::kInDomain;
}

// The arithmetic domains are those CheckDomain tells apart: an arithmetic
// row of another domain would pass every operand.
constexpr bool ArithmeticDomainsAreChecked() {
  for (const OperatorRule& row : kOperatorTable) {
    if (row.family == OperatorFamily::kArithmetic &&
        row.domain != Domain::kEverywhere &&
        row.domain != Domain::kNonzeroRight &&
        row.domain != Domain::kPositiveLeft) {
      return false;
    }
  }
  return true;
}
static_assert(ArithmeticDomainsAreChecked(),
              "CheckDomain knows every arithmetic operator's domain");

// Whether (x, y) is in the domain of arithmetic operator `code` (either
// sign); any other code is defined everywhere here (the elementary
// functions are checked by CheckElementary).
inline OperandCheck CheckOperands(int code, double x, double y) {
  const OperatorRule* rule = FindOperator(code);
  if (rule == nullptr) return OperandCheck::kInDomain;
  return CheckDomain(rule->domain, x, y);
}

// The value of arithmetic operator `code` (either sign) at (x, y), which
// must be in its domain; y is ignored by a unary operator. Any other code
// adds. The arithmetic rows are expanded in place here (rather than called
// through the row's function) because the evaluators run them per node.
inline double OperatorValue(int code, double x, double y) {
  switch (OperatorMagnitude(code)) {
#define DRAVIK_OPERATOR_VALUE(e, c, name, arity, rounding, multiple, domain,  \
                              v, ...)                                         \
  case c:                                                                     \
    return v;
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_OPERATOR_VALUE)
#undef DRAVIK_OPERATOR_VALUE
    default:
      return x + y;
  }
}

// The partials of arithmetic operator `code` (either sign) at (x, y) with
// value z, as {z, dz/dx, dz/dy}. Any other code adds (partials 1 and 1).
inline LocalRule OperatorPartials(int code, double x, double y, double z) {
  switch (OperatorMagnitude(code)) {
#define DRAVIK_OPERATOR_PARTIALS(e, c, name, arity, rounding, multiple,       \
                                 domain, v, dx, dy, ...)                      \
  case c:                                                                     \
    return LocalRule{z, dx, dy};
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_OPERATOR_PARTIALS)
#undef DRAVIK_OPERATOR_PARTIALS
    default:
      return LocalRule{z, 1.0, 1.0};
  }
}

// Value and partials of arithmetic operator `code` (either sign) at (x, y),
// which must be in its domain. Any other code adds (partials 1 and 1).
inline LocalRule EvaluateOperator(int code, double x, double y) {
  switch (OperatorMagnitude(code)) {
#define DRAVIK_OPERATOR_LOCAL(e, c, name, arity, rounding, multiple, domain,  \
                              v, dx, dy, ...)                                 \
  case c: {                                                                   \
    const double z = v;                                                       \
    (void)z;                                                                  \
    return LocalRule{z, dx, dy};                                              \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_OPERATOR_LOCAL)
#undef DRAVIK_OPERATOR_LOCAL
    default:
      return LocalRule{x + y, 1.0, 1.0};
  }
}

}  // namespace dravik

#endif  // DRAVIK_BASE_OPERATOR_TABLE_H
