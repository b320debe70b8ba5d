// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_FOR: evaluation, differentiation and measure of one algorithm.
//
// Arguments (all by reference, 1-based, column-major):
//   VALUE    double (NOP(1))          in/out  node values; rows 1..NVARY hold
//                                             the data point on entry, rows
//                                             NVARY+1..NOP(1) receive the
//                                             operation values.
//   DERIVS   double (NOP(2), NFIND)   out     column J belongs to output J,
//                                             node K = NDXOUT(J): rows
//                                             1..NVARY dy_J/dx_I, rows
//                                             NVARY+1..K the change of y_J per
//                                             unit relative rounding error of
//                                             each operation; rows above K are
//                                             not written. Work space of the
//                                             measures afterwards.
//   CONS     double (*)               in      constant c at CONS(c).
//   RESULT   double                   out     error measuring number; 0.0 on
//                                             failure; unchanged for NPICK 0.
//   NOP      int (2)                  in      NOP(1) = NVARY + number of
//                                             operations; NOP(2) row capacity
//                                             of DERIVS, at least the larger
//                                             of NOP(1) and NVARY + 2*NFIND.
//   NLOP     int (NOP(1))             in      left operand of node I (I >
//                                             NVARY): -c constant c, else a
//                                             node below I.
//   NOPER    int (NOP(1))             in      operator code of node I; a
//                                             negative sign marks an
//                                             error-free operation.
//   NROP     int (NOP(1))             in      right operand of node I, read
//                                             only for binary codes.
//   NDXOUT   int (NFIND)              in      node of output J (an operation).
//   NVARY    int                      in      number of data items.
//   NFIND    int                      in      number of outputs.
//   NPICK    int                      in      measure code: 1..4 OMEGA1, 5
//                                             XPRMNT, >= 6 CONDIT, <= -1
//                                             GETER1, 0 none.
//   NTOP     int                      in      split node of a composed graph:
//                                             0 none (no second pass), -1 no
//                                             rounded operation, else the
//                                             first rounded node after the
//                                             leading error-free run.
//   NERR     int                      out     0, or 1 zero divisor, 2 square
//                                             root of a value <= 0, or the
//                                             failure number of the measure.
//   WGTLFT   double (NOP(1))          out     local derivative of node I with
//                                             respect to its left operand.
//   WGTRGT   double (NOP(1))          out     same for the right operand
//                                             (binary codes only).
//   NDCOL    int (NFIND)              work    profiles used by the measures.
//   ToCopy   int                      in      nonzero: fill A and B.
//   A        double (NFIND, NOP(1)-NVARY)  out  A(J, I-NVARY) = DERIVS(I, J)
//                                             up to output J's node, 0.0
//                                             after it; written only when
//                                             ToCopy is set and NPICK < 6.
//   B        double (NFIND, NVARY)    out     B(J, I) = DERIVS(I, J); written
//                                             only when ToCopy is set.
//
// The elementary codes 8..30 take value, partials, domain and rounding model
// from their rule: NERR is 7 for an operand outside the function's domain and
// 8 for an overflowing result. The sensitivity of such an operation is that
// to a relative error of m * u, m the rule's multiple of the unit roundoff
// (the absolute value, m = 0, is exact).
//
// Operator codes whose magnitude lies outside 1..6 and 8..30 are evaluated as
// the left operand plus 0.0 (local derivative 1.0): their right operand is
// neither read nor given a derivative.
#include <cmath>
#include <cstddef>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/double_double.h"
#include "numeric/round1_stages.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

constexpr int kExperimentalCode = 5;
constexpr int kFirstConditionCode = 6;

// The forward pass's case of an arithmetic row, expanded from the row itself
// so that the hot loop needs no call through the row's functions: the
// operands are checked against the row's domain, then value and partials
// are the row's expressions (x, y the operands, z the value), the low parts
// of the partials the row's low-part columns. A square root of 0 has the
// value 0 (of the radicand's sign) and the infinite derivative HUGE_VAL
// where the caller allows it. The right partial is written for a binary row
// only.
#define DRAVIK_PARTIAL_QUOTIENT(n, d) QuotientLow(n, d, (n) / (d), 1.0 / (d))
#define DRAVIK_PARTIAL_PLAIN 0.0
#define DRAVIK_FORWARD_CASE(e, c, name, arity, rounding, multiple, domain, v, \
                            d_dx, d_dy, zero_left, one_left, zero_right,      \
                            one_right, lo_dx, lo_dy)                          \
  case c: {                                                                   \
    const double x = xl;                                                      \
    const double y = xr;                                                      \
    (void)y;                                                                  \
    const OperandCheck check = CheckDomain(Domain::domain, x, y);             \
    if (check == OperandCheck::kZeroRadicand && rootOfZero) {                 \
      value(i) = x;                                                           \
      wgtlft(i) = HUGE_VAL;                                                   \
      break;                                                                  \
    }                                                                         \
    const int failure = nerr::OperandFailure(check);                          \
    if (failure != 0) return failure;                                         \
    {                                                                         \
      const double z = v;                                                     \
      value(i) = z;                                                           \
      wgtlft(i) = d_dx;                                                       \
      if (arity == 2) wgtrgt(i) = d_dy;                                       \
      if (partials != nullptr) {                                              \
        left_lo = lo_dx;                                                      \
        right_lo = lo_dy;                                                     \
      }                                                                       \
    }                                                                         \
    break;                                                                    \
  }

}  // namespace

int Round1Forward(const Vector1<double>& value,
                  const Vector1<const double>& cons,
                  const Vector1<const int>& nlop,
                  const Vector1<const int>& noper,
                  const Vector1<const int>& nrop, const Vector1<double>& wgtlft,
                  const Vector1<double>& wgtrgt, int nvary, int nodes,
                  double* partials, bool rootOfZero) {
  auto operand = [&](int ref) { return ref < 0 ? cons(-ref) : value(ref); };
  for (int i = nvary + 1; i <= nodes; ++i) {
    const double xl = operand(nlop(i));
    const bool binary = ReadsRightOperand(noper(i));
    const double xr = binary ? operand(nrop(i)) : 0.0;
    const long long magnitude = OperatorMagnitude(noper(i));
    // Low parts of the partials in double-double: zero unless a quotient
    // (the elementary functions' partials come in double here; the
    // streamed sweep forms theirs in double-double on request).
    double left_lo = 0.0;
    double right_lo = 0.0;
    if (IsElementary(magnitude)) {
      const int failure = nerr::ElementaryFailure(EvaluateElementary(
          magnitude, xl, xr, value(i), wgtlft(i), wgtrgt(i)));
      if (failure != 0) return failure;
    } else {
      switch (magnitude) {
        DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_FORWARD_CASE)
        default:  // every code outside the table, and 7
          value(i) = xl + xr;
          wgtlft(i) = 1.0;
          wgtrgt(i) = 1.0;
          break;
      }
    }
    if (partials != nullptr) {
      double* p = partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
      p[0] = wgtlft(i);
      p[1] = left_lo;
      p[2] = binary ? wgtrgt(i) : 0.0;
      p[3] = right_lo;
    }
  }
  return 0;
}

void Round1Finish(double* VALUE, double* DERIVS, double& RESULT,
                  const int* NOP, const int* NDXOUT, const int& NVARY,
                  const int& NFIND, const int& NPICK, int& NERR, int* NDCOL,
                  const int& ToCopy, double* A, double* B) {
  const Matrix1<double> derivs(DERIVS, NOP[1]);
  const Vector1<const int> ndxout(NDXOUT);
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int nodes = NOP[0];
  if (ToCopy != 0) {
    const Matrix1<double> b(B, nfind);
    for (int i = 1; i <= nfind; ++i) {
      for (int j = 1; j <= nvary; ++j) b(i, j) = derivs(j, i);
    }
    if (NPICK < kFirstConditionCode && A != nullptr) {
      const Matrix1<double> a(A, nfind);
      for (int i = 1; i <= nfind; ++i) {
        const int k = ndxout(i);
        for (int j = nvary + 1; j <= k; ++j) a(i, j - nvary) = derivs(j, i);
        for (int j = k + 1; j <= nodes; ++j) a(i, j - nvary) = 0.0;
      }
    }
  }

  if (NPICK == kExperimentalCode) {
    RESULT = XPRMNT(DERIVS, VALUE, VALUE + nvary, NDXOUT, NVARY, NOP, NFIND);
  } else if (NPICK >= 1 && NPICK <= 4) {
    OMEGA1(VALUE, DERIVS, RESULT, NDXOUT, NVARY, NOP, NFIND, NPICK, NERR,
           NDCOL);
  } else if (NPICK >= kFirstConditionCode) {
    CONDIT(VALUE, DERIVS, RESULT, NDXOUT, NVARY, NOP[1], NFIND, NPICK, NERR,
           NDCOL);
  } else if (NPICK < 0) {
    GETER1(VALUE, DERIVS, RESULT, NDXOUT, NVARY, NOP[1], NFIND, NPICK, NERR);
  }
}

namespace {

// Number of output columns swept together in one backward pass.
constexpr int kColumnBlock = 8;

// One node of the first backward pass applied to column c (1-based): the
// node's sensitivity d is passed on to its operands and replaced by d times
// the node's value (by 0 for a negation). A zero sensitivity is skipped.
inline void BackwardNode(double* c, int i, int left, int right,
                         double weight_left, double weight_right, double v,
                         bool negate) {
  const double d = c[i];
  if (d == 0.0) return;
  if (left > 0) c[left] += weight_left * d;
  if (right > 0) c[right] += weight_right * d;
  c[i] = negate ? 0.0 : d * v;
}

// Nodes `from` down to `to` for a full block of kColumnBlock columns, all of
// which reach above `from`; columns are `ld` apart from `base` (1-based).
// The common node, with a node as left operand and a binary operator, is
// unrolled over the block.
void BackwardFullBlock(double* base, std::ptrdiff_t ld, int from, int to,
                       const Vector1<const int>& nlop,
                       const Vector1<const int>& noper,
                       const Vector1<const int>& nrop,
                       const Vector1<double>& value,
                       const Vector1<double>& wgtlft,
                       const Vector1<double>& wgtrgt) {
  for (int i = from; i >= to; --i) {
    const int left = nlop(i);
    const int code = noper(i);
    const int right = ReadsRightOperand(code) ? nrop(i) : 0;
    const bool negate = IsExactOperation(code);
    const double weight_left = wgtlft(i);
    const double weight_right = right > 0 ? wgtrgt(i) : 0.0;
    const double v = RoundedValue(code, value(i));
    if (left > 0 && right > 0) {
      for (int b = 0; b < kColumnBlock; ++b) {
        double* c = base + b * ld;
        const double d = c[i];
        if (d == 0.0) continue;
        c[left] += weight_left * d;
        c[right] += weight_right * d;
        c[i] = d * v;
      }
    } else {
      for (int b = 0; b < kColumnBlock; ++b) {
        BackwardNode(base + b * ld, i, left, right, weight_left, weight_right,
                     v, negate);
      }
    }
  }
}

// First backward pass over the columns of a block of outputs at once. Each
// column receives exactly the operations, in the same order, that a pass of
// its own would apply: columns share nothing but the graph data, which is
// read once per node for the whole block. Column J is seeded with 1 at its
// output node K = NDXOUT(J); rows 1..K are zeroed first and rows above K are
// never touched.
void FirstBackwardPass(const Matrix1<double>& derivs, std::ptrdiff_t ld,
                       const Vector1<const int>& nlop,
                       const Vector1<const int>& noper,
                       const Vector1<const int>& nrop,
                       const Vector1<const int>& ndxout,
                       const Vector1<double>& value,
                       const Vector1<double>& wgtlft,
                       const Vector1<double>& wgtrgt, int nvary, int nfind) {
  for (int j0 = 1; j0 <= nfind; j0 += kColumnBlock) {
    const int width = nfind - j0 + 1 < kColumnBlock ? nfind - j0 + 1
                                                    : kColumnBlock;
    // Column b of the block as a 1-based pointer, and its output node.
    double* column[kColumnBlock];
    int top[kColumnBlock];
    int highest = 0;
    int lowest = 0;
    for (int b = 0; b < width; ++b) {
      const int j = j0 + b;
      const int k = ndxout(j);
      for (int i = 1; i <= k; ++i) derivs(i, j) = 0.0;
      derivs(k, j) = 1.0;
      column[b] = derivs.At(1, j) - 1;
      top[b] = k;
      if (k > highest) highest = k;
      if (b == 0 || k < lowest) lowest = k;
    }
    // Above the lowest output node not every column takes part; a block of
    // fewer columns is swept with the checks throughout.
    const int full_from = width == kColumnBlock ? lowest : nvary;
    for (int i = highest; i > full_from && i >= nvary + 1; --i) {
      const int left = nlop(i);
      const int code = noper(i);
      const int right = ReadsRightOperand(code) ? nrop(i) : 0;
      const bool negate = IsExactOperation(code);
      const double weight_left = wgtlft(i);
      const double weight_right = right > 0 ? wgtrgt(i) : 0.0;
      const double v = RoundedValue(code, value(i));
      for (int b = 0; b < width; ++b) {
        if (i > top[b]) continue;
        BackwardNode(column[b], i, left, right, weight_left, weight_right, v,
                     negate);
      }
    }
    if (width == kColumnBlock) {
      BackwardFullBlock(column[0], ld, full_from, nvary + 1, nlop, noper, nrop,
                        value, wgtlft, wgtrgt);
    }
  }
}

}  // namespace

void ROUND1_FOR(double* VALUE, double* DERIVS, const double* CONS,
                double& RESULT, const int* NOP, const int* NLOP,
                const int* NOPER, const int* NROP, const int* NDXOUT,
                const int& NVARY, const int& NFIND, const int& NPICK,
                const int& NTOP, int& NERR, double* WGTLFT, double* WGTRGT,
                int* NDCOL, const int& ToCopy, double* A, double* B) {
  const Vector1<double> value(VALUE);
  const Matrix1<double> derivs(DERIVS, NOP[1]);
  const Vector1<const int> nlop(NLOP);
  const Vector1<const int> noper(NOPER);
  const Vector1<const int> nrop(NROP);
  const Vector1<const int> ndxout(NDXOUT);
  const Vector1<double> wgtlft(WGTLFT);
  const Vector1<double> wgtrgt(WGTRGT);
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int nodes = NOP[0];
  const int ntop = NTOP;

  NERR = 0;
  const int failure =
      Round1Forward(value, Vector1<const double>(CONS), nlop, noper, nrop,
                      wgtlft, wgtrgt, nvary, nodes);
  if (failure != 0) {
    NERR = failure;
    RESULT = 0.0;
    return;
  }

  // First backward pass: derivatives with respect to the data, and the
  // sensitivity to the relative rounding error of every operation except
  // negation, which is exact.
  FirstBackwardPass(derivs, NOP[1], nlop, noper, nrop, ndxout, value, wgtlft,
                    wgtrgt, nvary, nfind);

  // Second backward pass for composed graphs: the sensitivity of each rounded
  // operation is propagated through error-free operations only; the data
  // rows keep the derivatives of the first pass.
  if (ntop != kNoSplit) {
    for (int j = 1; j <= nfind; ++j) {
      const int k = ndxout(j);
      for (int i = nvary + 1; i <= k; ++i) derivs(i, j) = 0.0;
      if (ntop == kNoRoundedOperation) continue;
      derivs(k, j) = 1.0;
      for (int i = k; i >= ntop; --i) {
        const double d = derivs(i, j);
        if (noper(i) > 0) {
          derivs(i, j) = d * RoundedValue(noper(i), value(i));
          continue;
        }
        if (d == 0.0) continue;
        if (nlop(i) >= ntop) derivs(nlop(i), j) += wgtlft(i) * d;
        if (ReadsRightOperand(noper(i)) && nrop(i) >= ntop) {
          derivs(nrop(i), j) += wgtrgt(i) * d;
        }
        derivs(i, j) = 0.0;
      }
    }
  }

  Round1Finish(VALUE, DERIVS, RESULT, NOP, NDXOUT, NVARY, NFIND, NPICK, NERR,
               NDCOL, ToCopy, A, B);
}

}  // namespace dravik
