// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND2_FOR: evaluation, differentiation and comparison of two algorithms.
//
// Arguments (all by reference, 1-based, column-major; column K or block K
// belongs to algorithm K = 1, 2):
//   VALUE    double (NOP(3), 2)         out   VALUE(i, K): value of operation
//                                             i of algorithm K.
//   DERIVS   double (NOP(3), NOP(4), 2) out   DERIVS(j, k, K): change of
//                                             output k per unit relative
//                                             rounding error of operation j,
//                                             j <= NDXOUT(k, K) (0.0 for
//                                             negations); later rows are not
//                                             written. Work space of OMEGA2.
//   D        double (NVARY)             in    the data point.
//   CONS     double (LDC, 2)            in    CONS(c, K): constant c of K.
//   RESULT   double                     out   error measuring number; 0.0 on
//                                             failure.
//   NOP      int (4)                    in    NOP(1), NOP(2): operations of
//                                             algorithms 1 and 2; NOP(3) row
//                                             capacity of VALUE, WGTLFT,
//                                             WGTRGT and DERIVS; NOP(4)
//                                             output capacity of DERIVS.
//   NLOP     int (LDN, 2)               in    left operand of operation i:
//                                             -c constant c, 1..NVARY a data
//                                             item, NVARY+i' operation i' < i.
//   NOPER    int (LDN, 2)               in    operator code of operation i.
//   NROP     int (LDN, 2)               in    right operand, read for codes
//                                             below 5.
//   NDXOUT   int (LDX, 2)               in    operation number of output k.
//   NVARY    int                        in    number of data items.
//   NFIND    int                        in    number of outputs.
//   NPICK    int                        in    1 "JW1/2", 2 "JW2/1", -1
//                                             "ER1/2", -2 "ER2/1".
//   NERR     int                        out   0, or 1 zero divisor, 2 square
//                                             root of a value <= 0, or the
//                                             failure number of the measure.
//   WGTLFT   double (NOP(3), 2)         out   local derivative of operation i
//                                             with respect to its left operand.
//   WGTRGT   double (NOP(3), 2)         out   same for the right operand.
//   NDCOL    int (NFIND)                work  profiles used by OMEGA2.
//   limits   int (3)                    in    LDN, LDC, LDX: leading
//                                             dimensions of the operation
//                                             arrays, of CONS and of NDXOUT.
//   ToCopy   int                        in    nonzero: fill A and B.
//   A        double (NFIND, NOP(1))     out   A(k, j) = DERIVS(j, k, 1) up to
//                                             output k's operation, 0.0 after.
//   B        double (NFIND, NOP(2))     out   the same for algorithm 2.
//   POLL     Round1Poll                 in    null, or asked after every
//                                             kStreamBlock swept nodes
//                                             (both sweeps, both
//                                             algorithms); a 0 stops the
//                                             evaluation: NERR = kStopped,
//                                             RESULT = 0.0.
//
// Operator codes other than 2..6 are evaluated as an addition of the two
// operands; codes of 5 and above read no right operand, which then counts as
// 0.0 and receives no derivative.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round2.h"
#include "numeric/round2_stages.h"
#include "numeric/round_failure.h"

namespace dravik {

int Round2Forward(double* VALUE, double* WGTLFT, double* WGTRGT,
                  const double* D, const double* CONS, const int* NLOP,
                  const int* NOPER, const int* NROP, int NVARY, int NOPS,
                  Round2BlockPoll& poll) {
  const Vector1<double> value(VALUE);
  const Vector1<double> wgtlft(WGTLFT);
  const Vector1<double> wgtrgt(WGTRGT);
  const Vector1<const double> data(D);
  const Vector1<const double> cons(CONS);
  const Vector1<const int> nlop(NLOP);
  const Vector1<const int> noper(NOPER);
  const Vector1<const int> nrop(NROP);
  const int nvary = NVARY;
  // Reference 0 (no operand) reads as 0.0, so that a code that takes a
  // right operand but was stored without one stays inside the arrays.
  auto operand = [&](int ref) {
    if (ref < 0) return cons(-ref);
    if (ref == 0) return 0.0;
    if (ref <= nvary) return data(ref);
    return value(ref - nvary);
  };
  for (int i = 1; i <= NOPS; ++i) {
    if (!poll.GoOn()) return nerr::kStopped;
    const int code = noper(i);
    const double xl = operand(nlop(i));
    const double xr = Round2TakesRight(code) ? operand(nrop(i)) : 0.0;
    if (IsElementary(code)) {
      const int failure = nerr::ElementaryFailure(EvaluateElementary(
          code, xl, xr, value(i), wgtlft(i), wgtrgt(i)));
      if (failure != 0) return failure;
      continue;
    }
    // Codes of 0 and below are no operator here: they add both operands.
    const int table_code = code > 0 ? code : 0;
    const int failure = nerr::OperandFailure(CheckOperands(table_code, xl, xr));
    if (failure != nerr::kNone) return failure;
    const LocalRule local = EvaluateOperator(table_code, xl, xr);
    value(i) = local.value;
    wgtlft(i) = local.d_left;
    if (!IsUnaryOperator(table_code)) wgtrgt(i) = local.d_right;
  }
  return 0;
}

void ROUND2_FOR(double* VALUE, double* DERIVS, const double* D,
                const double* CONS, double& RESULT, const int* NOP,
                const int* NLOP, const int* NOPER, const int* NROP,
                const int* NDXOUT, const int& NVARY, const int& NFIND,
                const int& NPICK, int& NERR, double* WGTLFT, double* WGTRGT,
                int* NDCOL, const int* limits, const int& ToCopy, double* A,
                double* B, const Round1Poll* POLL) {
  const int rows = NOP[2];
  const int ldn = limits[0];
  const int ldc = limits[1];
  const int ldx = limits[2];
  const Matrix1<double> value(VALUE, rows);
  const Matrix1<double> wgtlft(WGTLFT, rows);
  const Matrix1<double> wgtrgt(WGTRGT, rows);
  const Matrix1<const double> cons(CONS, ldc);
  const Matrix1<const int> nlop(NLOP, ldn);
  const Matrix1<const int> noper(NOPER, ldn);
  const Matrix1<const int> nrop(NROP, ldn);
  const Matrix1<const int> ndxout(NDXOUT, ldx);
  const int nvary = NVARY;
  const int nfind = NFIND;
  const std::ptrdiff_t block = static_cast<std::ptrdiff_t>(rows) * NOP[3];

  Round2BlockPoll poll(POLL);
  auto stop = [&]() {
    NERR = nerr::kStopped;
    RESULT = 0.0;
  };
  NERR = 0;
  for (int alg = 1; alg <= 2; ++alg) {
    const int failure = Round2Forward(
        value.At(1, alg), wgtlft.At(1, alg), wgtrgt.At(1, alg), D,
        cons.At(1, alg), nlop.At(1, alg), noper.At(1, alg), nrop.At(1, alg),
        nvary, NOP[alg - 1], poll);
    if (failure != 0) {
      NERR = failure;
      RESULT = 0.0;
      return;
    }
  }

  for (int alg = 1; alg <= 2; ++alg) {
    const Matrix1<double> derivs(DERIVS + (alg - 1) * block, rows);
    for (int k = 1; k <= nfind; ++k) {
      const int m = ndxout(k, alg);
      for (int j = 1; j <= m; ++j) derivs(j, k) = 0.0;
      derivs(m, k) = 1.0;
      for (int j = m; j >= 1; --j) {
        if (!poll.GoOn()) return stop();
        const double d = derivs(j, k);
        if (d == 0.0) continue;
        if (nlop(j, alg) > nvary) {
          derivs(nlop(j, alg) - nvary, k) += wgtlft(j, alg) * d;
        }
        if (Round2TakesRight(noper(j, alg)) && nrop(j, alg) > nvary) {
          derivs(nrop(j, alg) - nvary, k) += wgtrgt(j, alg) * d;
        }
        derivs(j, k) = Round2Exact(noper(j, alg))
                           ? 0.0
                           : d * Round2RoundedValue(noper(j, alg), value(j, alg));
      }
    }
  }

  if (ToCopy != 0) {
    double* const host[2] = {A, B};
    for (int alg = 1; alg <= 2; ++alg) {
      const Matrix1<double> derivs(DERIVS + (alg - 1) * block, rows);
      const Matrix1<double> copy(host[alg - 1], nfind);
      for (int k = 1; k <= nfind; ++k) {
        const int m = ndxout(k, alg);
        for (int j = 1; j <= m; ++j) copy(k, j) = derivs(j, k);
        for (int j = m + 1; j <= NOP[alg - 1]; ++j) copy(k, j) = 0.0;
      }
    }
  }

  if (NPICK > 0 && nfind > 1) {
    OMEGA2(DERIVS, RESULT, NDXOUT, NFIND, NPICK, NERR, NDCOL, NOP, ldx);
  }
  if (NPICK < 0 || nfind == 1) {
    GETER2(DERIVS, RESULT, NDXOUT, NFIND, NPICK, NERR, NOP, ldx);
  }
}

}  // namespace dravik
