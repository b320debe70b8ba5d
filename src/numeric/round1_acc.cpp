// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_ACC: ROUND1_FOR with its derivative stage in double-double.
//
// Arguments: the twenty of ROUND1_FOR, in the same order and with the same
// meaning, followed by
//   WORK     double (6*NOP(2))        work    one column of sensitivities
//                                             as (high, low) pairs, then the
//                                             partials of every node in
//                                             double-double.
//
// The node values are those of ROUND1_FOR, in double: the number is that of
// the computed values. What differs is the derivative stage: the local
// partial derivatives of division and square root (at the exact data also
// those of the elementary functions, elementary_pairs.h), both backward
// passes
// and the scaling by the node values are carried out in double-double (the
// sums of a node's contributions as accumulating pairs, double_double.h)
// and rounded to double once, at the end. In plain double, a derivative made of
// terms much larger than itself that cancel (dx1/da11 of elimination with a
// pivot a11, of order 1 from terms of order 1/a11) keeps an error of about
// eps/a11^2 and the number built from it is wrong by orders of magnitude;
// with 106 bits the cancellation costs nothing until a11 reaches 1e-26.
// WGTLFT and WGTRGT receive the rounded partials, identical to ROUND1_FOR's.
#include "numeric/round1_acc.h"

#include <cstddef>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/double_double.h"
#include "numeric/elementary_pairs.h"
#include "numeric/round1_stages.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

// Read-only view of the graph and the local partials of one sweep. The
// partials of node i sit together in part(i): {left hi, left lo, right hi,
// right lo}, so that a node costs one cache line however its operands lie.
struct SweepGraph {
  Vector1<const int> nlop, noper, nrop;
  Vector1<const double> value;
  const double* partials;  // 4 per node, node 1 first
  const double* value_lo;  // low parts of the values (exact data), or null
  DRAVIK_DD_INLINE DoubleDouble Value(int i) const {
    return {value(i), value_lo != nullptr ? value_lo[i - 1] : 0.0};
  }
  DRAVIK_DD_INLINE const double* Part(int i) const {
    return partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
  }
};

// A column of sensitivities in double-double, high and low part of each
// entry side by side, 1-based; each entry an accumulating pair
// (double_double.h), added to by PairSum and PairProduct.
struct Column {
  double* pair;
  DRAVIK_DD_INLINE DoubleDouble Get(int i) const {
    return {pair[2 * i], pair[2 * i + 1]};
  }
  DRAVIK_DD_INLINE void Set(int i, DoubleDouble v) const {
    pair[2 * i] = v.hi;
    pair[2 * i + 1] = v.lo;
  }
  DRAVIK_DD_INLINE void Add(int i, DoubleDouble v) const {
    Set(i, PairSum(Get(i), v));
  }
  DRAVIK_DD_INLINE bool IsZero(int i) const {
    return pair[2 * i] == 0.0 && pair[2 * i + 1] == 0.0;
  }
};

// d times a node's value, times the rounding multiple of an elementary code
// (the arithmetic codes have the multiple 1).
DRAVIK_DD_INLINE DoubleDouble Rounded(DoubleDouble d, int code,
                                      DoubleDouble value) {
  const long long magnitude = OperatorMagnitude(code);
  const DoubleDouble dv = Product(d, value);
  return IsElementary(magnitude) ? Product(dv, RoundingMultiple(magnitude))
                                 : dv;
}

// One node of the first backward pass in column c (the rules of
// ROUND1_FOR): the sensitivity is passed on to the operands and replaced by
// its own rounding sensitivity (0 for a negation).
DRAVIK_DD_INLINE void FirstPassNode(Column c, int i, int left, int right,
                                    int code, const double* p,
                                    DoubleDouble v) {
  if (c.IsZero(i)) return;
  const DoubleDouble d = PairReady(c.Get(i));
  if (left > 0) c.Add(left, PairProduct(d, DoubleDouble{p[0], p[1]}));
  if (right > 0) c.Add(right, PairProduct(d, DoubleDouble{p[2], p[3]}));
  c.Set(i, OperatorMagnitude(code) == kOpNegate ? DoubleDouble{0.0, 0.0}
                                                : Rounded(d, code, v));
}

// First backward pass of one column.
DRAVIK_DD_INLINE void FirstPassColumn(const SweepGraph& g, Column c, int k,
                                      int nvary) {
  for (int i = 1; i <= k; ++i) c.Set(i, {0.0, 0.0});
  c.Set(k, {1.0, 0.0});
  for (int i = k; i > nvary; --i) {
    const int code = g.noper(i);
    FirstPassNode(c, i, g.nlop(i), ReadsRightOperand(code) ? g.nrop(i) : 0,
                  code, g.Part(i), g.Value(i));
  }
}

// Second backward pass of one column for composed graphs.
DRAVIK_DD_INLINE void SecondPassColumn(const SweepGraph& g, Column c, int k,
                                       int nvary, int ntop) {
  for (int i = nvary + 1; i <= k; ++i) c.Set(i, {0.0, 0.0});
  if (ntop == kNoRoundedOperation) return;
  c.Set(k, {1.0, 0.0});
  for (int i = k; i >= ntop; --i) {
    const DoubleDouble d = PairReady(c.Get(i));
    const int code = g.noper(i);
    if (code > 0) {
      c.Set(i, Rounded(d, code, g.Value(i)));
      continue;
    }
    if (c.IsZero(i)) continue;
    const double* p = g.Part(i);
    if (g.nlop(i) >= ntop) {
      c.Add(g.nlop(i), PairProduct(d, DoubleDouble{p[0], p[1]}));
    }
    if (ReadsRightOperand(code) && g.nrop(i) >= ntop) {
      c.Add(g.nrop(i), PairProduct(d, DoubleDouble{p[2], p[3]}));
    }
    c.Set(i, {0.0, 0.0});
  }
}

// Both passes over all columns, one at a time in the work pairs (sweeping
// several columns together, as ROUND1_FOR does, measured slower here: the
// pairs of several columns no longer stay in cache); the entries rounded to
// double are then written to DERIVS.
// Compiled twice: once for processors with a fused multiply-add
// instruction (the error-free product is then one instruction) and once
// for the rest, where std::fma is the library's.
DRAVIK_DD_INLINE void SweepBody(const SweepGraph& g, double* derivs,
                                double* pairs, std::ptrdiff_t ld,
                                const int* ndxout, int nvary, int nfind,
                                int ntop) {
  const Column c{pairs - 2};
  for (int j = 0; j < nfind; ++j) {
    const int k = ndxout[j];
    FirstPassColumn(g, c, k, nvary);
    if (ntop != kNoSplit) SecondPassColumn(g, c, k, nvary, ntop);
    double* out = derivs + j * ld - 1;
    for (int i = 1; i <= k; ++i) out[i] = PairValue(c.Get(i));
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("fma"))) void SweepFma(const SweepGraph& g,
                                             double* derivs, double* pairs,
                                             std::ptrdiff_t ld,
                                             const int* ndxout, int nvary,
                                             int nfind, int ntop) {
  SweepBody(g, derivs, pairs, ld, ndxout, nvary, nfind, ntop);
}

bool HasFma() {
  static const bool has = __builtin_cpu_supports("fma");
  return has;
}
#else
void SweepFma(const SweepGraph& g, double* derivs, double* pairs,
              std::ptrdiff_t ld, const int* ndxout, int nvary, int nfind,
              int ntop) {
  SweepBody(g, derivs, pairs, ld, ndxout, nvary, nfind, ntop);
}
bool HasFma() { return false; }
#endif

void SweepPlain(const SweepGraph& g, double* derivs, double* pairs,
                std::ptrdiff_t ld, const int* ndxout, int nvary, int nfind,
                int ntop) {
  SweepBody(g, derivs, pairs, ld, ndxout, nvary, nfind, ntop);
}

}  // namespace

// Forward evaluation at the exact data: values and partials of every node
// in double-double from the data and constants (exact doubles), the high
// parts in VALUE, WGTLFT and WGTRGT, the low parts of the values in
// value_lo and the partials in `partials`. An elementary code is evaluated
// in double at the high parts of its operands (its rule has no
// double-double form), its partials in double-double there
// (elementary_pairs.h). Returns 0 or the failure number of ROUND1_FOR.
int Round1ExactForward(const Vector1<double>& value, double* value_lo,
                 const Vector1<const double>& cons,
                 const Vector1<const int>& nlop,
                 const Vector1<const int>& noper,
                 const Vector1<const int>& nrop, const Vector1<double>& wgtlft,
                 const Vector1<double>& wgtrgt, double* partials, int nvary,
                 int nodes) {
  for (int i = 1; i <= nvary; ++i) value_lo[i - 1] = 0.0;
  auto operand = [&](int ref) {
    return ref < 0 ? DoubleDouble{cons(-ref), 0.0}
                   : DoubleDouble{value(ref), value_lo[ref - 1]};
  };
  const DoubleDouble one{1.0, 0.0};
  for (int i = nvary + 1; i <= nodes; ++i) {
    const DoubleDouble xl = operand(nlop(i));
    const bool binary = ReadsRightOperand(noper(i));
    const DoubleDouble xr = binary ? operand(nrop(i)) : DoubleDouble{0.0, 0.0};
    const long long magnitude = OperatorMagnitude(noper(i));
    DoubleDouble v{0.0, 0.0}, wl{0.0, 0.0}, wr{0.0, 0.0};
    if (IsElementary(magnitude)) {
      const int failure = nerr::ElementaryFailure(
          EvaluateElementary(magnitude, xl.hi, xr.hi, v.hi, wl.hi, wr.hi));
      if (failure != 0) return failure;
      ElementaryPartialLows(magnitude, xl.hi, xr.hi, v.hi, wl.hi,
                            binary ? wr.hi : 0.0, wl.lo, wr.lo);
    } else {
      switch (magnitude) {
        case kOpSubtract:
          v = Sum(xl, {-xr.hi, -xr.lo});
          wl = one;
          wr = {-1.0, 0.0};
          break;
        case kOpMultiply:
          v = Product(xl, xr);
          wl = xr;
          wr = xl;
          break;
        case kOpDivide:
          if (xr.hi == 0.0) return nerr::kDivisionByZero;
          v = Divide(xl, xr);
          wl = Divide(one, xr);
          wr = Divide({-v.hi, -v.lo}, xr);
          break;
        case kOpSqrt:
          if (xl.hi <= 0.0) return nerr::kSquareRootOfNegative;
          v = SquareRoot(xl);
          wl = Divide({0.5, 0.0}, v);
          break;
        case kOpNegate:
          v = {-xl.hi, -xl.lo};
          wl = {-1.0, 0.0};
          break;
        default:  // addition, and every code outside 1..6
          v = Sum(xl, xr);
          wl = one;
          wr = one;
          break;
      }
    }
    value(i) = v.hi;
    value_lo[i - 1] = v.lo;
    wgtlft(i) = wl.hi;
    if (binary) wgtrgt(i) = wr.hi;
    double* p = partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
    p[0] = wl.hi;
    p[1] = wl.lo;
    p[2] = binary ? wr.hi : 0.0;
    p[3] = binary ? wr.lo : 0.0;
  }
  return 0;
}

namespace {

void Round1DoubleDouble(double* VALUE, double* DERIVS, const double* CONS,
                        double& RESULT, const int* NOP, const int* NLOP,
                        const int* NOPER, const int* NROP, const int* NDXOUT,
                        const int& NVARY, const int& NFIND, const int& NPICK,
                        const int& NTOP, int& NERR, double* WGTLFT,
                        double* WGTRGT, int* NDCOL, const int& ToCopy,
                        double* A, double* B, double* WORK, bool exact) {
  const int nvary = NVARY;
  const int nodes = NOP[0];
  const std::ptrdiff_t ld = NOP[1];
  // One column of (hi, lo) pairs, four partials per node, and for the exact
  // data the low parts of the values.
  double* pairs = WORK;
  double* partials = WORK + 2 * ld;
  double* value_lo = exact ? WORK + 6 * ld : nullptr;

  NERR = 0;
  const int failure =
      exact ? Round1ExactForward(Vector1<double>(VALUE), value_lo,
                           Vector1<const double>(CONS), Vector1<const int>(NLOP),
                           Vector1<const int>(NOPER), Vector1<const int>(NROP),
                           Vector1<double>(WGTLFT), Vector1<double>(WGTRGT),
                           partials, nvary, nodes)
            : Round1Forward(Vector1<double>(VALUE), Vector1<const double>(CONS),
                            Vector1<const int>(NLOP), Vector1<const int>(NOPER),
                            Vector1<const int>(NROP), Vector1<double>(WGTLFT),
                            Vector1<double>(WGTRGT), nvary, nodes, partials);
  if (failure != 0) {
    NERR = failure;
    RESULT = 0.0;
    return;
  }
  const SweepGraph g{Vector1<const int>(NLOP), Vector1<const int>(NOPER),
                     Vector1<const int>(NROP), Vector1<const double>(VALUE),
                     partials, value_lo};
  if (HasFma()) {
    SweepFma(g, DERIVS, pairs, ld, NDXOUT, nvary, NFIND, NTOP);
  } else {
    SweepPlain(g, DERIVS, pairs, ld, NDXOUT, nvary, NFIND, NTOP);
  }
  Round1Finish(VALUE, DERIVS, RESULT, NOP, NDXOUT, NVARY, NFIND, NPICK, NERR,
               NDCOL, ToCopy, A, B);
}

}  // namespace

void ROUND1_ACC(double* VALUE, double* DERIVS, const double* CONS,
                double& RESULT, const int* NOP, const int* NLOP,
                const int* NOPER, const int* NROP, const int* NDXOUT,
                const int& NVARY, const int& NFIND, const int& NPICK,
                const int& NTOP, int& NERR, double* WGTLFT, double* WGTRGT,
                int* NDCOL, const int& ToCopy, double* A, double* B,
                double* WORK) {
  Round1DoubleDouble(VALUE, DERIVS, CONS, RESULT, NOP, NLOP, NOPER, NROP,
                     NDXOUT, NVARY, NFIND, NPICK, NTOP, NERR, WGTLFT, WGTRGT,
                     NDCOL, ToCopy, A, B, WORK, false);
}

void ROUND1_EXACT(double* VALUE, double* DERIVS, const double* CONS,
                  double& RESULT, const int* NOP, const int* NLOP,
                  const int* NOPER, const int* NROP, const int* NDXOUT,
                  const int& NVARY, const int& NFIND, const int& NPICK,
                  const int& NTOP, int& NERR, double* WGTLFT, double* WGTRGT,
                  int* NDCOL, const int& ToCopy, double* A, double* B,
                  double* WORK) {
  Round1DoubleDouble(VALUE, DERIVS, CONS, RESULT, NOP, NLOP, NOPER, NROP,
                     NDXOUT, NVARY, NFIND, NPICK, NTOP, NERR, WGTLFT, WGTRGT,
                     NDCOL, ToCopy, A, B, WORK, true);
}

}  // namespace dravik
