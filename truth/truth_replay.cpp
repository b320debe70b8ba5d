// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_replay.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "mp_array.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round1_stages.h"
#include "numeric/round_failure.h"
#include "truth_measure.h"

namespace dravik::truth {
namespace {

constexpr double kUnit = 0x1p-53;  // unit roundoff of IEEE double
constexpr long kDoubleBits = 53;
// Precision of the observed error's own computation, at least.
constexpr long kObservedBits = 64;
// Precision of the recomputed measures, at least: the Gram matrices square
// the condition of the pair, which 256 bits leave far behind a double.
constexpr long kMeasureBits = 256;

// While alive, MPFR's exponent range is that of IEEE double, so that with 53
// bits and subnormalization every result is the double the hardware gives,
// overflow and gradual underflow included. The previous range comes back at
// the end.
class DoubleRange {
 public:
  DoubleRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
  ~DoubleRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  DoubleRange(const DoubleRange&) = delete;
  DoubleRange& operator=(const DoubleRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// r = f(a) for an elementary unary code, correctly rounded to nearest.
int ApplyUnary(mpfr_ptr r, long long op, mpfr_srcptr a) {
  switch (op) {
    case kOpExp:
      return mpfr_exp(r, a, MPFR_RNDN);
    case kOpExpm1:
      return mpfr_expm1(r, a, MPFR_RNDN);
    case kOpLog:
      return mpfr_log(r, a, MPFR_RNDN);
    case kOpLog1p:
      return mpfr_log1p(r, a, MPFR_RNDN);
    case kOpLog2:
      return mpfr_log2(r, a, MPFR_RNDN);
    case kOpLog10:
      return mpfr_log10(r, a, MPFR_RNDN);
    case kOpSin:
      return mpfr_sin(r, a, MPFR_RNDN);
    case kOpCos:
      return mpfr_cos(r, a, MPFR_RNDN);
    case kOpTan:
      return mpfr_tan(r, a, MPFR_RNDN);
    case kOpAsin:
      return mpfr_asin(r, a, MPFR_RNDN);
    case kOpAcos:
      return mpfr_acos(r, a, MPFR_RNDN);
    case kOpAtan:
      return mpfr_atan(r, a, MPFR_RNDN);
    case kOpSinh:
      return mpfr_sinh(r, a, MPFR_RNDN);
    case kOpCosh:
      return mpfr_cosh(r, a, MPFR_RNDN);
    case kOpTanh:
      return mpfr_tanh(r, a, MPFR_RNDN);
    case kOpAsinh:
      return mpfr_asinh(r, a, MPFR_RNDN);
    case kOpAcosh:
      return mpfr_acosh(r, a, MPFR_RNDN);
    case kOpAtanh:
      return mpfr_atanh(r, a, MPFR_RNDN);
    case kOpCbrt:
      return mpfr_cbrt(r, a, MPFR_RNDN);
    default:
      return mpfr_abs(r, a, MPFR_RNDN);  // kOpAbs
  }
}

// r = a op b (b unused for the unary codes), correctly rounded to nearest;
// returns MPFR's ternary value (0 exactly when the result is exact).
int Apply(mpfr_ptr r, int code, mpfr_srcptr a, mpfr_srcptr b,
          bool subnormalize) {
  int t = 0;
  switch (OperatorMagnitude(code)) {
    case kOpPow:
      t = mpfr_pow(r, a, b, MPFR_RNDN);
      break;
    case kOpAtan2:
      t = mpfr_atan2(r, a, b, MPFR_RNDN);
      break;
    case kOpHypot:
      t = mpfr_hypot(r, a, b, MPFR_RNDN);
      break;
    case kOpAdd:
      t = mpfr_add(r, a, b, MPFR_RNDN);
      break;
    case kOpSubtract:
      t = mpfr_sub(r, a, b, MPFR_RNDN);
      break;
    case kOpMultiply:
      t = mpfr_mul(r, a, b, MPFR_RNDN);
      break;
    case kOpDivide:
      t = mpfr_div(r, a, b, MPFR_RNDN);
      break;
    case kOpSqrt:
      t = mpfr_sqrt(r, a, MPFR_RNDN);
      break;
    case kOpNegate:
      t = mpfr_neg(r, a, MPFR_RNDN);
      break;
    default:
      t = ApplyUnary(r, OperatorMagnitude(code), a);
      break;
  }
  if (subnormalize) t = mpfr_subnormalize(r, t, MPFR_RNDN);
  return t;
}

// Double value of an operand in the evaluated node values.
double Operand(const Graph& g, const std::vector<double>& value, int ref) {
  return ref < 0 ? g.constants[At(-ref)] : value[At(ref)];
}

// The refusal for a failed double evaluation, naming the first operation
// whose divisor is 0, whose square root argument is <= 0, or whose
// elementary function meets an operand outside its domain or overflows (all
// earlier values are the evaluation's own).
[[noreturn]] void RefuseEvaluation(const Graph& g, int algorithm,
                                   const std::vector<double>& value) {
  for (int i = 1; i <= g.operations; ++i) {
    const int node = g.nvary + i;
    const long long op = OperatorMagnitude(g.oper[At(node)]);
    const std::string where = "operation " + std::to_string(i) +
                              " of algorithm " + std::to_string(algorithm);
    if (op == kOpDivide && Operand(g, value, g.right[At(node)]) == 0.0) {
      throw Failure{"dravik_truth:divisionByZero",
                    where + " divides by zero at this point"};
    }
    if (op == kOpSqrt && Operand(g, value, g.left[At(node)]) < 0.0) {
      throw Failure{"dravik_truth:sqrtNonPositive",
                    where +
                        " takes the square root of a value < 0 at this "
                        "point"};
    }
    const ElementaryRule* rule = FindElementary(op);
    if (rule != nullptr) {
      const double x = Operand(g, value, g.left[At(node)]);
      const double y =
          rule->arity == 2 ? Operand(g, value, g.right[At(node)]) : 0.0;
      double z = 0.0;
      double dx = 0.0;
      double dy = 0.0;
      const ElementaryStatus status = EvaluateElementary(op, x, y, z, dx, dy);
      if (status == ElementaryStatus::kDomain) {
        throw Failure{"dravik_truth:outsideDomain",
                      where + " takes " + rule->name +
                          " outside its domain at this point"};
      }
      if (status == ElementaryStatus::kOverflow) {
        throw Failure{"dravik_truth:overflow",
                      where + " overflows in " + rule->name + " at this point"};
      }
    }
  }
  throw Failure{"dravik_truth:evaluation",
                "the double evaluation of algorithm " +
                    std::to_string(algorithm) + " failed"};
}

// Whether each operation's double result (from the double operand values)
// differs from its exact result: node-indexed, operations only.
std::vector<char> InexactOperations(const Graph& g,
                                    const std::vector<double>& value) {
  std::vector<char> inexact(g.left.size(), 0);
  const DoubleRange range;
  MpArray v(3, kDoubleBits);
  for (int i = 1; i <= g.operations; ++i) {
    const std::size_t at = At(g.nvary + i);
    mpfr_set_d(v[0], Operand(g, value, g.left[at]), MPFR_RNDN);
    const bool binary = ReadsRightOperand(g.oper[at]);
    mpfr_set_d(v[1], binary ? Operand(g, value, g.right[at]) : 0.0, MPFR_RNDN);
    inexact[at] = Apply(v[2], g.oper[at], v[0], v[1], true) != 0 ? 1 : 0;
  }
  return inexact;
}

// numerator / |truth| with the conventions of Row.
double Relative(double numerator, mpfr_srcptr truth, double truth_double) {
  if (!mpfr_number_p(truth)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_zero_p(truth) || truth_double == 0.0) {
    return numerator == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return numerator / std::fabs(truth_double);
}

// The double evaluation and reverse sweep of a graph by the module's own
// routine (ROUND1_FOR): the node values (node n at index n - 1) and the
// derivatives of output j (1-based) in column j - 1 of `derivs`, `rowcap`
// rows each.
struct DoubleSweep {
  std::vector<double> value;
  std::vector<double> derivs;
  std::size_t rowcap = 0;
  // False at a square root of 0, which has a value but no finite
  // derivative: the replay goes on with the double values, and the
  // first-order figures, which do not exist there, are NaN.
  bool first_order = true;
};

DoubleSweep EvaluateInDouble(const Graph& g, int algorithm, const double* x) {
  const int n = g.nvary;
  const int nodes = n + g.operations;
  const int nfind = static_cast<int>(g.outputs.size());
  const int capacity = std::max({nodes, n + 2 * nfind, 1});
  const std::size_t columns = static_cast<std::size_t>(std::max(nfind, 1));
  DoubleSweep d;
  d.rowcap = static_cast<std::size_t>(capacity);
  d.value.assign(d.rowcap, 0.0);
  std::copy(x, x + n, d.value.begin());
  d.derivs.assign(d.rowcap * columns, 0.0);
  std::vector<double> wgtlft(d.rowcap, 0.0);
  std::vector<double> wgtrgt(d.rowcap, 0.0);
  std::vector<int> ndcol(columns, 0);
  const double no_constant = 0.0;
  const double* cons = g.constants.empty() ? &no_constant : g.constants.data();
  const int nop[2] = {nodes, capacity};
  const int* outputs = g.outputs.empty() ? ndcol.data() : g.outputs.data();
  // A graph without nodes has empty operation arrays; ROUND1_FOR reads
  // none of them then, but gets valid addresses all the same.
  const int* left = g.left.empty() ? ndcol.data() : g.left.data();
  const int* oper = g.oper.empty() ? ndcol.data() : g.oper.data();
  const int* right = g.right.empty() ? ndcol.data() : g.right.data();
  double result = 0.0;
  double unused_a = 0.0;
  double unused_b = 0.0;
  int nerr = 0;
  ROUND1_FOR(d.value.data(), d.derivs.data(), cons, result, nop, left, oper,
             right, outputs, n, nfind, 0, g.split, nerr, wgtlft.data(),
             wgtrgt.data(), ndcol.data(), 0, &unused_a, &unused_b);
  if (nerr == nerr::kSquareRootOfZero) {
    std::copy(x, x + n, d.value.begin());
    const int again = Round1Forward(
        Vector1<double>(d.value.data()), Vector1<const double>(cons),
        Vector1<const int>(left), Vector1<const int>(oper),
        Vector1<const int>(right), Vector1<double>(wgtlft.data()),
        Vector1<double>(wgtrgt.data()), n, nodes, nullptr, true);
    if (again != 0) RefuseEvaluation(g, algorithm, d.value);
    d.first_order = false;
  } else if (nerr != 0) {
    RefuseEvaluation(g, algorithm, d.value);
  }
  return d;
}

// The multiple-precision replay of g at `precision` bits from the same
// double inputs x and constants, in the recorded order, into `node`, and
// the outputs' values into `truth`.
void ReplayInPrecision(const Graph& g, const double* x, long precision,
                       MpArray& node, MpArray& truth) {
  const int n = g.nvary;
  const int nodes = n + g.operations;
  std::optional<DoubleRange> range;
  const bool as_double = precision == kDoubleBits;
  if (as_double) range.emplace();
  MpArray cmp(g.constants.size(), precision);
  for (std::size_t c = 0; c < g.constants.size(); ++c) {
    const int t = mpfr_set_d(cmp[c], g.constants[c], MPFR_RNDN);
    if (as_double) mpfr_subnormalize(cmp[c], t, MPFR_RNDN);
  }
  for (int i = 1; i <= n; ++i) {
    const int t = mpfr_set_d(node[At(i)], x[At(i)], MPFR_RNDN);
    if (as_double) mpfr_subnormalize(node[At(i)], t, MPFR_RNDN);
  }
  auto operand = [&](int ref) -> mpfr_srcptr {
    return ref < 0 ? cmp[At(-ref)] : node[At(ref)];
  };
  for (int i = n + 1; i <= nodes; ++i) {
    const std::size_t at = At(i);
    const bool binary = ReadsRightOperand(g.oper[at]);
    mpfr_srcptr a = operand(g.left[at]);
    mpfr_srcptr b = binary ? operand(g.right[at]) : a;
    Apply(node[at], g.oper[at], a, b, as_double);
  }
  for (std::size_t j = 0; j < g.outputs.size(); ++j) {
    mpfr_set(truth[j], node[At(g.outputs[j])], MPFR_RNDN);
  }
}

// |value - t| / |t| in `work` (two numbers), with the conventions of Row.
double Observed(double value, mpfr_srcptr t, MpArray& work) {
  if (!mpfr_number_p(t)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_zero_p(t)) {
    return value == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  mpfr_set_d(work[0], value, MPFR_RNDN);
  mpfr_sub(work[0], work[0], t, MPFR_RNDN);
  mpfr_abs(work[0], work[0], MPFR_RNDN);
  mpfr_abs(work[1], t, MPFR_RNDN);
  mpfr_div(work[0], work[0], work[1], MPFR_RNDN);
  return mpfr_get_d(work[0], MPFR_RNDN);
}

// The figures of output j (1-based) of algorithm `algorithm` at x, whose
// replayed value is t.
Row OutputRow(const Graph& g, int algorithm, int j, const double* x,
              const DoubleSweep& d, const std::vector<char>& inexact,
              mpfr_srcptr t, MpArray& work) {
  const int n = g.nvary;
  const int k = g.outputs[At(j)];
  Row row;
  row.algorithm = algorithm;
  row.output = j;
  row.value = d.value[At(k)];
  row.truth = mpfr_get_d(t, MPFR_RNDN);
  row.observed = Observed(row.value, t, work);
  const std::size_t col = static_cast<std::size_t>(j - 1) * d.rowcap;
  double rounding = 0.0;
  for (int i = n + 1; i <= k; ++i) {
    if (inexact[At(i)] != 0) rounding += std::fabs(d.derivs[col + At(i)]);
  }
  double data = 0.0;
  for (int i = 1; i <= n; ++i) {
    data += std::fabs(d.derivs[col + At(i)] * x[At(i)]);
  }
  row.rounding_bound = Relative(kUnit * rounding, t, row.truth);
  row.data_scale = Relative(kUnit * data, t, row.truth);
  if (!d.first_order) {
    row.rounding_bound = std::numeric_limits<double>::quiet_NaN();
    row.data_scale = std::numeric_limits<double>::quiet_NaN();
  }
  return row;
}

}  // namespace

long MinPrecision() { return MPFR_PREC_MIN; }
long MaxPrecision() { return 1L << 16; }

void Replay(const Graph& g, int algorithm, const double* x, long precision,
            std::vector<Row>& rows, int npick,
            std::vector<MeasureRow>* measures, NodeValues* values,
            Definition definition) {
  const int nodes = g.nvary + g.operations;
  const int nfind = static_cast<int>(g.outputs.size());
  const DoubleSweep d = EvaluateInDouble(g, algorithm, x);
  const std::vector<char> inexact = InexactOperations(g, d.value);

  MpArray truth(static_cast<std::size_t>(nfind), precision);
  MpArray node(static_cast<std::size_t>(nodes), precision);
  ReplayInPrecision(g, x, precision, node, truth);

  MpArray work(2, std::max(precision, kObservedBits));
  for (int j = 1; j <= nfind; ++j) {
    rows.push_back(
        OutputRow(g, algorithm, j, x, d, inexact, truth[At(j)], work));
  }

  if (values != nullptr) {
    values->computed.assign(d.value.begin(), d.value.begin() + nodes);
    values->replayed =
        std::make_unique<MpArray>(static_cast<std::size_t>(nodes), precision);
    for (std::size_t i = 0; i < static_cast<std::size_t>(nodes); ++i) {
      mpfr_set((*values->replayed)[i], node[i], MPFR_RNDN);
    }
  }
  if (measures != nullptr) {
    // The measure at the values the double evaluation computed, and at
    // those of the multiple-precision replay (the exact data's).
    const long bits = std::max(precision, kMeasureBits);
    MpArray computed(static_cast<std::size_t>(nodes), bits);
    for (int i = 1; i <= nodes; ++i) {
      mpfr_set_d(computed[At(i)], d.value[At(i)], MPFR_RNDN);
    }
    MeasureRow m;
    m.algorithm = algorithm;
    m.computed = RecomputeMeasure(g, computed, npick, bits, definition);
    m.exact = RecomputeMeasure(g, node, npick, bits, definition);
    measures->push_back(m);
  }
}

MeasureRow PairMeasure(const Graph& first, const NodeValues& first_values,
                       const Graph& second, const NodeValues& second_values,
                       int npick, long precision, Definition definition) {
  const long bits = std::max(precision, kMeasureBits);
  auto as_mp = [&](const std::vector<double>& v) {
    auto a = std::make_unique<MpArray>(v.size(), bits);
    for (std::size_t i = 0; i < v.size(); ++i) {
      mpfr_set_d((*a)[i], v[i], MPFR_RNDN);
    }
    return a;
  };
  MeasureRow m;
  m.algorithm = 1;
  m.computed = RecomputePairMeasure(first, *as_mp(first_values.computed),
                                    second, *as_mp(second_values.computed),
                                    npick, bits, definition);
  m.exact =
      RecomputePairMeasure(first, *first_values.replayed, second,
                           *second_values.replayed, npick, bits, definition);
  return m;
}

}  // namespace dravik::truth
