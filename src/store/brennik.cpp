// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/brennik.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graph/constraint_list.h"
#include "store/matrix_context.h"
#include "base/elementary.h"
#include "base/exception.h"
#include "base/memory.h"
#include "base/operator_table.h"
#include "numeric/binary_exponent.h"
#include "numeric/double_double.h"

namespace dravik {
namespace {

// Links a matrix-analysis object into the context for the matrix-mode
// recording calls of one run, and unlinks it on every way out, so that the
// context never keeps a link to an object that may be destroyed.
class MatrixRecorderLink {
 public:
  MatrixRecorderLink(CMatrixContext& context, CBrennik* recorder)
      : m_Context(context) {
    m_Context.LinkMatrixRecorder(recorder);
  }
  ~MatrixRecorderLink() { m_Context.LinkMatrixRecorder(nullptr); }
  MatrixRecorderLink(const MatrixRecorderLink&) = delete;
  MatrixRecorderLink& operator=(const MatrixRecorderLink&) = delete;

 private:
  CMatrixContext& m_Context;
};

bool IsElementwise(int32_t code) {
  return code == -1 || code == 1 || code == 2 || code == 6;
}
bool IsNormwise(int32_t code) {
  return code == -3 || code == 3 || code == 4 || code == 7;
}

}  // namespace

CBrennik::CBrennik(double* data, int32_t n, int32_t measure) {
  Prepare(data, measure, n);
}

void CBrennik::Prepare(double* data, int32_t measure, int32_t n) {
  m_pData = data;
  m_nMeasure = measure;
  if (n >= 0) m_nInputs = n;
  m_nInputsRead = 0;
  m_nOutputCounter = 0;
  m_nOperations = 0;
  m_dScale = 0.0;
  m_bElementwise = IsElementwise(measure);
  m_bNormwise = IsNormwise(measure);
  m_bOutputPerturbation = measure == 2 || measure == 4;
  m_bCondition = measure == 6 || measure == 7;
  if (m_bNormwise) {
    // Every input gets the variance of the largest one.
    for (int32_t i = 0; i < m_nInputs; ++i) {
      double square = m_pData[i] * m_pData[i];
      if (square > m_dScale) m_dScale = square;
    }
  } else if (!m_bElementwise) {
    m_dScale = 1.0;
  }
  m_bErrorFree = false;
}

void CBrennik::InitStore() {
  m_Store.Init(m_pData, m_nInputs, m_dScale);
  BeginFactors(m_pData, m_nInputs);
}

namespace {

// Where x (not 0, finite) lies in [2^-400, 2^400], the squares of the
// matrices made from it and from rounding errors of size u x stay normal
// doubles, with room for the products of a few such factors.
bool InSquareRange(double x) {
  const double a = std::fabs(x);
  return a == 0.0 || !std::isfinite(a) || (a >= 0x1p-400 && a <= 0x1p400);
}

// Whether an elementary function's partial c, of its left operand x or
// (right) of its right one y, came out 0 in double where its rule at the
// computed values is not 0: the partial underflowed (tanh's 1 / cosh(x)^2
// at x = 400, hypot's x / z at x = 1e-320 and z = 1) or a denominator of
// its formula overflowed (atan's 1 + x^2 at x = 1e200). The rules are 0
// exactly only at an operand 0 (cos, cosh, abs, pow's base, atan2,
// hypot), for pow's exponent at a base that is not above 0 or is 1 or at
// a power z that is 0 (its rule is log(x) z), and for exp at z = 0 (its
// rule is z itself).
bool PartialUnderflowed(int32_t op, bool right, double x, double y, double z,
                        double c) {
  if (c != 0.0 || !std::isfinite(x) || !std::isfinite(y)) return false;
  if (x == 0.0 || (ReadsRightOperand(op) && y == 0.0)) return false;
  if (op == kOpPow && right && (x < 0.0 || x == 1.0 || z == 0.0)) return false;
  if (op == kOpExp && z == 0.0) return false;
  return true;
}

// The smallest exponent a scaled partial takes: below 2^-65536 of its
// operand's terms a term is far below any double-double roundoff of the
// others, so it is held as that bound alone (relative error 1, see
// BelowFloor), which keeps every sum of exponents far inside int32.
constexpr int32_t kPartialFloor = -65536;

// The partial known only to lie in (0, 2^(kPartialFloor + up)] (times
// sign): held as that bound with relative error 1, so the factors count
// what it may add instead of dropping it.
ScaledDD BelowFloor(double sign, int32_t up) {
  return {{sign, 0.0}, kPartialFloor + up, 1.0};
}

// e^t for t < -700 (where e^t is no normal double) as m 2^e, within
// 2^-51 relative: t = k ln 2 + r with |r| <= ln 2 / 2, k ln 2 formed from
// a two-part ln 2 (k ln2_hi exact by an FMA; t - k ln2_hi exact as the two
// lie within a factor 2), so r is within 2^-54 and exp(r) within a unit in
// the last place. Below the floor: the bound alone.
ScaledDD ScaledExp(double t) {
  constexpr double kLn2Hi = 0x1.62e42fefa39efp-1;
  constexpr double kLn2Lo = 0x1.abc9e3b39803fp-56;
  constexpr double kTiny = 0x1p-50;
  const double k = std::nearbyint(t / kLn2Hi);
  if (!(k > kPartialFloor)) return BelowFloor(1.0, 0);
  const double p = k * kLn2Hi;
  const double pe = std::fma(k, kLn2Hi, -p);
  const double r = ((t - p) - pe) - k * kLn2Lo;
  ScaledDD s = ToScaled(std::exp(r));
  s.e += static_cast<int32_t>(k);
  s.err = kTiny;
  return s;
}

// The relative error of the double-double quotient q of n / d (n, d of
// order 1, the pairs Quotient makes): the remainder n - d q_hi is a
// double, formed exactly by an FMA, as q_hi is a faithful quotient; the
// product d q_lo lies within 2u of it, so their difference is exact too
// and only the last step rounds. So |n - d q| / |n| within a unit of
// itself, which the factor and the floor cover.
double QuotientError(double n, double d, DoubleDouble q) {
  const double r1 = std::fma(-d, q.hi, n);
  const DoubleDouble c = TwoProduct(d, q.lo);
  const double r = (r1 - c.hi) - c.lo;
  return std::fabs(r) / std::fabs(n) * (1.0 + 0x1p-50) + 0x1p-150;
}

// A double-double quotient of doubles is within u^2 of the exact one.
constexpr double kQuotientPartial = 0x1.0001p-106;

// The partial n / d times 2^e, with the error its quotient actually has
// (at most kQuotientPartial), so that exact and nearly exact partials do
// not count as worst-case ones.
ScaledDD MeasuredQuotient(double n, double d, int32_t e) {
  const DoubleDouble q = Quotient(n, d);
  return {q, e, std::fmin(QuotientError(n, d, q), kQuotientPartial)};
}

bool NormalDouble(double c) {
  return std::isfinite(c) && std::fabs(c) >= 0x1p-1022;
}

}  // namespace

void CBrennik::BeginFactors(const double* data, int32_t n) {
  m_bOutOfRange = false;
  m_bPartialLost = false;
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    largest = std::fmax(largest, std::fabs(data[i]));
    if (!InSquareRange(data[i])) m_bOutOfRange = true;
  }
  if (!m_bFactorForm) return;
  // The common deviation of every input: the largest datum (normwise
  // measures), 1 (absolute ones), none (elementwise: 0.0) - without
  // squaring it, as the matrices' scale does.
  const double common =
      m_bNormwise ? largest : (m_bElementwise ? 0.0 : 1.0);
  m_Factors.Begin(n, data, common, !m_Store.Single());
}

void CBrennik::FactorPartials(int32_t op, double x, double y, double z,
                              double ci, double cj, bool left_constant,
                              bool right_constant) {
  // The partials of the arithmetic are exact at the computed values (1,
  // -1, an operand), those of the elementary functions as accurate as the
  // library's functions: a few units in the last place.
  constexpr double kElementaryPartial = 0x1p-50;
  m_LeftPartial = ToScaled(ci);
  m_RightPartial = ToScaled(cj);
  if (IsElementary(op)) {
    m_LeftPartial.err = kElementaryPartial;
    m_RightPartial.err = kElementaryPartial;
  }
  if (op == kDivide && y != 0.0 && std::isfinite(y) && std::isfinite(z)) {
    const ScaledDD ys = ToScaled(y);
    const ScaledDD zs = ToScaled(z);
    if (!left_constant) m_LeftPartial = MeasuredQuotient(1.0, ys.m.hi, -ys.e);
    if (!right_constant) {
      m_RightPartial = MeasuredQuotient(-zs.m.hi, ys.m.hi, zs.e - ys.e);
    }
  } else if (op == kSquareRoot && z != 0.0 && std::isfinite(z) &&
             !left_constant) {
    const ScaledDD zs = ToScaled(z);
    m_LeftPartial = MeasuredQuotient(0.5, zs.m.hi, -zs.e);
  } else if (op == kOpPow && z != 0.0 && std::isfinite(x) &&
             std::isfinite(y) && std::isfinite(z)) {
    // y x^(y-1) as y z / x and log(x) z from the scaled operands: in double
    // they underflow where the power or the logarithm is small against the
    // base (exp(112.5)^(1e-300) has the base partial 1.4e-349), while the
    // data derivative they lead to (times exp(112.5)) is a double. As
    // accurate as the power z.
    const ScaledDD zs = ToScaled(z);
    if (!left_constant && x != 0.0 && y != 0.0 && y != 1.0) {
      const ScaledDD xs = ToScaled(x);
      const ScaledDD ys = ToScaled(y);
      const ScaledDD q = ToScaled((ys.m.hi * zs.m.hi) / xs.m.hi);
      m_LeftPartial = {q.m, q.e + ys.e + zs.e - xs.e, kElementaryPartial};
    }
    if (!right_constant && x > 0.0 && x != 1.0) {
      const ScaledDD p = ToScaled(std::log(x) * zs.m.hi);
      m_RightPartial = {p.m, p.e + zs.e, kElementaryPartial};
    }
  } else if ((op == kOpLog || op == kOpLog2 || op == kOpLog10) && x > 0.0 &&
             std::isfinite(x) && !left_constant) {
    const double base = op == kOpLog ? 1.0 : (op == kOpLog2 ? kLn2 : kLn10);
    const ScaledDD xs = ToScaled(x);
    m_LeftPartial = {Quotient(1.0 / base, xs.m.hi), -xs.e, kElementaryPartial};
  } else if (op == kOpAtan && std::fabs(x) >= 0x1p30 && std::isfinite(x) &&
             !left_constant) {
    // 1 / (1 + x^2) is 1 / x^2 within 2^-60 here; in double it underflows
    // to 0 above |x| = 2^512 (atan (-1e300) has the partial 1e-600).
    const ScaledDD xs = ToScaled(x);
    m_LeftPartial = {Quotient(1.0, xs.m.hi * xs.m.hi), -2 * xs.e,
                     kElementaryPartial};
  } else if (op == kOpTanh && !left_constant && !NormalDouble(ci) &&
             std::isfinite(x)) {
    // 1 / cosh(x)^2 = 4 e^(-2|x|) / (1 + e^(-2|x|))^2, where it is no normal
    // double (|x| above 354): the denominator is 1 within 2^-1000 there.
    ScaledDD e = ScaledExp(-2.0 * std::fabs(x));
    e.e += 2;
    m_LeftPartial = e;
  } else if (op == kOpExpm1 && !left_constant && !NormalDouble(ci) &&
             x < 0.0 && std::isfinite(x)) {
    // Only below the normal range: above it e^x overflows with the value,
    // and ScaledExp's exponent is not meant for (nor held in int32 beyond
    // 1.5e9) positive arguments.
    m_LeftPartial = ScaledExp(x);
  } else if (op == kOpAtan2 && std::isfinite(x) && std::isfinite(y) &&
             (x != 0.0 || y != 0.0) &&
             (!NormalDouble(ci) || !NormalDouble(cj))) {
    // y / (x^2 + y^2) and -x / (x^2 + y^2) from the operands scaled by the
    // larger one's power of two: the sum of squares lies in [1, 8) (the
    // smaller square may underflow, a relative 2^-1000 of it), and the
    // numerators keep their own exponents. Four roundings: within 2^-51.
    const ScaledDD xs = ToScaled(x);
    const ScaledDD ys = ToScaled(y);
    const int32_t s =
        x == 0.0 ? ys.e : (y == 0.0 ? xs.e : std::max(xs.e, ys.e));
    const double xu = TimesPowerOfTwo(xs.m.hi, xs.e - s);
    const double yu = TimesPowerOfTwo(ys.m.hi, ys.e - s);
    const double q = xu * xu + yu * yu;
    if (!left_constant) {
      m_LeftPartial = ToScaled(ys.m.hi / q);
      m_LeftPartial.e += ys.e - 2 * s;
      m_LeftPartial.err = kElementaryPartial;
    }
    if (!right_constant) {
      m_RightPartial = ToScaled(-xs.m.hi / q);
      m_RightPartial.e += xs.e - 2 * s;
      m_RightPartial.err = kElementaryPartial;
    }
  } else if (op == kOpHypot && z != 0.0 && std::isfinite(z) &&
             (!NormalDouble(ci) || !NormalDouble(cj))) {
    // x / z and y / z at the computed z from the scaled operands (one of
    // them is far below z where its double underflows).
    const ScaledDD zs = ToScaled(z);
    const ScaledDD xs = ToScaled(x);
    const ScaledDD ys = ToScaled(y);
    if (!left_constant) {
      m_LeftPartial = {Quotient(xs.m.hi, zs.m.hi), xs.e - zs.e,
                       kQuotientPartial};
    }
    if (!right_constant) {
      m_RightPartial = {Quotient(ys.m.hi, zs.m.hi), ys.e - zs.e,
                        kQuotientPartial};
    }
  }
  // Where the matrices' partial is a normal double, the factors keep its
  // high part (a double within u of the partial then).
  auto keep = [](ScaledDD& partial, double c) {
    if (c == 0.0 || !std::isfinite(c) || std::fabs(c) < 0x1p-1022) return;
    if (std::ldexp(partial.m.hi, partial.e) != c) {
      const double err = std::fmax(partial.err, 0x1p-52);
      partial = ToScaled(c);
      partial.err = err;
    }
  };
  keep(m_LeftPartial, ci);
  keep(m_RightPartial, cj);
}

void CBrennik::GetOutputColumns(int32_t* slots, double* values) {
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    const CBrennikCol& column = m_Store.Column(t);
    if (!column.IsOutput()) continue;
    const int32_t o = column.m_nKind - 1;
    slots[o] = t;
    values[o] = column.m_dValue;
  }
}

int32_t CBrennik::LiveValueColumns(int32_t k, int32_t*& list) {
  list = m_Factors.ListBuffer(m_Store.Required());
  int32_t count = 0;
  for (int32_t t = m_Store.First(); t != 0; t = m_Store.Next(t)) {
    if (t == k || m_Store.Column(t).IsConstant()) continue;
    list[count++] = t;
  }
  return count;
}

void CBrennik::RunAlgorithm(int32_t k, CMatrixContext& context) {
  InitStore();
  context.RunAlgorithm(k);
}

void CBrennik::EvaluateAlgorithm(double* data, int32_t code,
                                 CMatrixContext& context, int32_t k) {
  if (CConstraintList* constraints = context.Constraints()) {
    constraints->Empty();
  }
  MatrixRecorderLink link(context, this);
  m_Store.ResetLists();
  Prepare(data, code, -1);
  m_nRunFailure = -1;
  RunAlgorithm(k, context);
  if (m_nInputsRead != m_nInputs) {
    throw CException::Detailed(
        kInputSizeMismatch,
        "The data point has %d values; the algorithm read %d.", m_nInputs,
        m_nInputsRead);
  }
  if (m_nOutputCounter == 0) throw CException(kNoOutput);
  if (m_nOperations == 0) throw CException(kNoOperation);
  if (m_nRunFailure >= 0) throw CException(m_nRunFailure);
}

HostPtr<CBrennik> CBrennik::Clone() const { return MakeHost<CBrennik>(*this); }

double* CBrennik::GetPackedB() const { return m_Store.PackedB(); }

void CBrennik::update(int32_t k, int32_t i, double ci, double v, int32_t j,
                      double cj) {
  UpdateColumns(k, i, ci, v, j, cj, true);
}

void CBrennik::SetData(double* data, int32_t n) {
  m_pData = data;
  m_nInputs = n;
  // The point the store was last built over may be gone (a search's point
  // is released when the search ends), and a copy of the store reads the
  // inputs it has not made yet from the point it refers to.
  m_Store.BindData(data, n);
}

void CBrennik::GetGraphArrays(GraphArrays& arrays) const {
  arrays = GraphArrays();
}

int64_t CBrennik::GetAllocatedBytes() const {
  return m_Store.AllocatedBytes();
}

int64_t CBrennik::GetUsedBytes() const { return m_Store.UsedBytes(); }

// --- Recording operations ----------------------------------------------------

int32_t CBrennik::Yield(int32_t c) {
  CBrennikCol& column = m_Store.Column(c);
  column.m_nRefs += 1;
  return column.IsConstant() ? -c : c;
}

int32_t CBrennik::AddConstant() {
  // Operations carry their operands' values, so the constant's value is
  // not stored.
  int32_t c = m_Store.Allocate();
  m_Store.ClearColumn(c);
  return -c;
}

int32_t CBrennik::AddInput(double& value) {
  if (m_nInputsRead >= m_nInputs) {
    throw CException::Detailed(
        kInputSizeMismatch,
        "The data point has %d values; the algorithm asked for value %d.",
        m_nInputs, m_nInputsRead + 1);
  }
  value = m_pData[m_nInputsRead];
  // Input i is column i, made by Init.
  return ++m_nInputsRead;
}

int32_t CBrennik::LiveColumn(int32_t index, const char* role,
                             bool any_sign) {
  // INT_MIN has no magnitude in 32 bits; it names no column.
  if (index == 0 || index == INT32_MIN || -index > m_Store.Required() ||
      index > m_Store.Required()) {
    throw CException::Printf("dravik:badOperand",
                             "Matrix recording: the %s %d names no column of "
                             "this run.",
                             role, index);
  }
  const int32_t c = index < 0 ? -index : index;
  const CBrennikCol& column = m_Store.Column(c);
  if (column.m_nRefs <= 0) {
    throw CException::Printf("dravik:badOperand",
                             "Matrix recording: the %s %d names a column "
                             "that was released.",
                             role, index);
  }
  if (!any_sign && (index < 0) != column.IsConstant()) {
    throw CException::Printf(
        "dravik:badOperand",
        "Matrix recording: the %s %d has the wrong sign (column %d %s a "
        "constant).",
        role, index, c, column.IsConstant() ? "holds" : "does not hold");
  }
  return c;
}

int32_t CBrennik::AddOperation(int32_t op, int32_t i, double z, double x,
                               int32_t j, double y) {
  if (!IsMatrixOperator(op)) {
    const std::string codes = OperatorCodeList(IsMatrixOperator, "and");
    throw CException::Printf("dravik:badOperator",
                             "Matrix recording: operator code %d is none of "
                             "%s.",
                             op, codes.c_str());
  }
  i = LiveColumn(i, "operand");
  // A binary operator without a right operand (code 3) fails at column 0.
  j = ReadsRightOperand(op) && j != 0 ? LiveColumn(j, "right operand")
                                 : (j == INT32_MIN ? 0 : std::abs(j));
  if (op == kCopy) return Yield(i);
  bool left_constant = m_Store.Column(i).IsConstant();
  bool binary = ReadsRightOperand(op);
  bool right_constant = binary && m_Store.Column(j).IsConstant();

  // An elementary function is recorded as it comes, after its operands and
  // its result have been checked against its domain and range.
  if (IsElementary(op)) {
    RaiseElementaryFailure(CheckElementary(op, x, binary ? y : 0.0, z));
    return GeneralOperation(op, i, z, x, j, y, left_constant, right_constant);
  }

  // An exact constant 0 or 1 as an operand may make the operation one of
  // its operands, a negation or a refusal: the row's columns say which.
  const bool right_known = binary && right_constant;
  switch (ConstantShortcut(*OperatorRow(op), left_constant && x == 0.0,
                           left_constant && x == 1.0,
                           right_known && y == 0.0, right_known && y == 1.0)) {
    case ConstantOperand::kRecord:
      break;
    case ConstantOperand::kLeft:
      return Yield(i);
    case ConstantOperand::kRight:
      return Yield(j);
    case ConstantOperand::kNegatedRight:
      if (right_known && y == 0.0) return Yield(j);
      // 0 - y: an exact negation of y.
      return GeneralOperation(kNegate, j, z, y, 0, 0.0, right_constant, false);
    case ConstantOperand::kRefused:
      throw CException(kDivisionByConstantZero);
  }
  return GeneralOperation(op, i, z, x, j, y, left_constant, right_constant);
}

int32_t CBrennik::GeneralOperation(int32_t op, int32_t i, double z, double x,
                                   int32_t j, double y, bool left_constant,
                                   bool right_constant) {
  if (m_nRunFailure < 0) {
    if (op == kDivide && y == 0.0) m_nRunFailure = kDivisionByZero;
    if (op == kSquareRoot && x <= 0.0) {
      m_nRunFailure = x == 0.0 ? kSquareRootOfZero : kSquareRootOfNegative;
    }
  }
  int32_t k = m_Store.Allocate();
  CBrennikCol& column = m_Store.Column(k);
  column.m_nKind = kOperationResult;
  column.m_dValue = z;

  // Partial derivatives of z with respect to the two operands.
  double ci = 1.0;
  double cj = 1.0;
  const bool binary = ReadsRightOperand(op);
  bool left_lost = false;
  bool right_lost = false;
  if (IsElementary(op)) {
    ElementaryPartials(op, x, y, z, ci, cj);
    left_lost = !left_constant && PartialUnderflowed(op, false, x, y, z, ci);
    right_lost = binary && !right_constant &&
                 PartialUnderflowed(op, true, x, y, z, cj);
  } else if (IsOperator(op)) {
    const LocalRule local = OperatorPartials(op, x, y, z);
    ci = local.d_left;
    cj = local.d_right;
  }
  // A constant carries no error of either kind.
  if (left_constant) ci = 0.0;
  if (binary && right_constant) cj = 0.0;
  // A partial lost to underflow is a term the matrices miss without a
  // trace, as one whose square underflows.
  if (left_lost || right_lost) m_bOutOfRange = true;
  // The factors take the partials that are quotients to double-double
  // accuracy (the others are exact).
  if (m_bFactorForm) {
    FactorPartials(op, x, y, z, ci, cj, left_constant,
                   binary && right_constant);
    // Where they could not form it scaled either, they miss it too.
    if ((left_lost && m_LeftPartial.m.hi == 0.0) ||
        (right_lost && m_RightPartial.m.hi == 0.0)) {
      m_bPartialLost = true;
    }
  }
  // The relative rounding model: a local error of variance (m z)^2, m the
  // operation's multiple of the unit roundoff (1 for the arithmetic, 0 for
  // the exact absolute value), except for the exact negation and after a
  // composition.
  const double m = RoundingMultiple(op);
  const bool exact = IsExactOperation(op) || m_bErrorFree;
  double v = exact ? 0.0 : (m * z) * (m * z);
  // The factors' deviation m |z| from z scaled to order 1: the same bits,
  // times a power of two, where m z is a normal double; not lost where its
  // square underflows.
  m_LocalDeviation = ScaledDD{};
  if (m_bFactorForm && !exact && m != 0.0) {
    const ScaledDD zs = ToScaled(z);
    const double deviation = m * zs.m.hi;
    m_LocalDeviation = {{std::fabs(deviation), 0.0},
                        zs.e,
                        std::fma(m, zs.m.hi, -deviation) != 0.0 ? 0x1p-53 : 0.0};
  }
  if (!InSquareRange(z) || !InSquareRange(ci) || !InSquareRange(cj)) {
    m_bOutOfRange = true;
  }
  update(k, i, ci, v, j, cj);
  ++m_nOperations;
  return k;
}

void CBrennik::AddOutput(int32_t c, double value) {
  CBrennikCol& column = m_Store.Column(LiveColumn(c, "output", true));
  if (column.IsOutput()) return;
  if (column.m_nKind != kOperationResult) {
    throw CException(kOutputNotIntermediate);
  }
  column.m_dValue = value;
  column.m_nKind = ++m_nOutputCounter;
}

int32_t CBrennik::Compose() {
  if (m_bErrorFree) throw CException(kComposedTwice);
  // From here on A describes independent relative perturbations of the
  // values alive now, carried through the rest of the algorithm exactly.
  for (int32_t q = m_Store.First(); q != 0; q = m_Store.Next(q)) {
    for (int32_t p = m_Store.First(); p != 0 && p < q; p = m_Store.Next(p)) {
      m_Store.EntryA(p, q) = 0.0;
    }
    const CBrennikCol& column = m_Store.Column(q);
    m_Store.EntryA(q, q) =
        column.IsConstant() ? 0.0 : column.m_dValue * column.m_dValue;
  }
  if (m_bFactorForm) {
    int32_t* list = nullptr;
    const int32_t count = LiveValueColumns(0, list);
    HostArray<double> deviation(static_cast<size_t>(count) + 1);
    for (int32_t p = 0; p < count; ++p) {
      deviation.get()[p] = std::fabs(m_Store.Column(list[p]).m_dValue);
    }
    m_Factors.Compose(list, deviation.get(), count);
  }
  m_bErrorFree = true;
  return 1;
}

int32_t CBrennik::AddReference(int32_t a) {
  return Yield(LiveColumn(a, "reference"));
}

int32_t CBrennik::Assign(int32_t a, int32_t b) {
  a = LiveColumn(a, "assigned column");
  if (b != 0) b = LiveColumn(b, "replaced column");
  CBrennikCol& column = m_Store.Column(a);
  int32_t result = column.IsConstant() ? -a : a;
  if (b != a) {
    column.m_nRefs += 1;
    if (b != 0) Release(b);
  }
  return result;
}

void CBrennik::Release(int32_t a) {
  CBrennikCol& column = m_Store.Column(LiveColumn(a, "released column"));
  // Outputs stay live to the end of the run.
  if (!column.IsOutput()) m_Store.ReleaseColumn(column);
}

}  // namespace dravik
