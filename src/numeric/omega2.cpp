// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// OMEGA2: comparison of two algorithms in the 2-norm.
//
// Arguments (all by reference, 1-based, column-major):
//   DERIVS  double (NOP(3), NOP(4), 2)  in/out  entry: DERIVS(j, k, K) the
//                                               sensitivity of output k of
//                                               algorithm K to the relative
//                                               rounding error of its
//                                               operation j, for j <=
//                                               NDXOUT(k, K); later rows are
//                                               not read. Exit: work storage.
//   RESULT  double                      out     max over output weightings y
//                                               of ||D_L1 y|| / ||D_L2 y||,
//                                               L1 = NPICK, L2 = 3 - NPICK;
//                                               0.0 on failure.
//   NDXOUT  int (LDX, 2)                in      operation number of output k
//                                               of algorithm K.
//   NFIND   int                         in      number of outputs.
//   NPICK   int                         in      1: algorithm 1 over 2; 2:
//                                               algorithm 2 over 1. Other
//                                               codes name no comparison: the
//                                               routine returns at once,
//                                               leaving every argument as it
//                                               is.
//   NERR    int                         out     4 when an algorithm has fewer
//                                               operations than outputs or
//                                               more outputs than SQUARE can
//                                               order; 5 when DIAGON fails or
//                                               the reference factor is
//                                               numerically singular; not
//                                               written on success.
//   NDCOL   int (NFIND)                 work    column profiles for SQUARE.
//   NOP     int (4)                     in      operations of algorithms 1
//                                               and 2, row capacity, output
//                                               capacity of DERIVS.
//   LDX     int                         in      leading dimension of NDXOUT.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round2.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

// The reference factor counts as singular when its smallest singular value,
// taken as this fraction, no longer changes its largest one.
constexpr double kSingularityDivisor = 10.0;

}  // namespace

void OMEGA2(double* DERIVS, double& RESULT, const int* NDXOUT, const int& NFIND,
            const int& NPICK, int& NERR, int* NDCOL, const int* NOP,
            const int& LDX) {
  if (NPICK != 1 && NPICK != 2) return;
  const int rows = NOP[2];
  const std::ptrdiff_t block = static_cast<std::ptrdiff_t>(rows) * NOP[3];
  const Matrix1<const int> ndxout(NDXOUT, LDX);
  const Vector1<int> ndcol(NDCOL);
  const int nfind = NFIND;
  auto factor = [&](int alg) { return DERIVS + (alg - 1) * block; };

  auto fail = [&](int nerr) {
    RESULT = 0.0;
    NERR = nerr;
  };

  // Reduce each algorithm's sensitivity matrix to an NFIND x NFIND factor.
  for (int alg = 1; alg <= 2; ++alg) {
    const Matrix1<double> derivs(factor(alg), rows);
    for (int k = 1; k <= nfind; ++k) ndcol(k) = ndxout(k, alg);
    const int nops = NOP[alg - 1];
    if (nops < nfind) return fail(nerr::kOmega);
    if (nops > nfind) {
      if (SQUARE(factor(alg), NDCOL, NFIND, true, rows) != 0) {
        return fail(nerr::kOmega);
      }
    } else {
      for (int k = 1; k <= nfind; ++k) {
        for (int j = ndcol(k) + 1; j <= nfind; ++j) derivs(j, k) = 0.0;
      }
    }
  }

  OMEGA2_REDUCED(factor(1), factor(2), rows, RESULT, NFIND, NPICK, NERR);
}

void OMEGA2_REDUCED(double* F1, double* F2, const int& LDF, double& RESULT,
                    const int& NFIND, const int& NPICK, int& NERR) {
  if (NPICK != 1 && NPICK != 2) return;
  const int nfind = NFIND;
  const int rows = LDF;
  double* const factors[2] = {F1, F2};
  auto factor = [&](int alg) { return factors[alg - 1]; };
  auto fail = [&](int nerr) {
    RESULT = 0.0;
    NERR = nerr;
  };

  const int l1 = NPICK;
  const int l2 = 3 - NPICK;
  const Matrix1<double> measured(factor(l1), rows);
  const Matrix1<double> reference(factor(l2), rows);

  // Equilibrate the outputs: scale output k (column k) of both factors by
  // the power of two nearest to the reciprocal of the norm of its column
  // in the reference. The generalized singular values do not change (the
  // same nonsingular scaling of the outputs in both), and powers of two add
  // no rounding; but outputs of very different size (the stable roots
  // 1e9 and 1e-9 of x^2 + 1e9 x + 1) otherwise make the reference factor
  // look singular.
  for (int k = 1; k <= nfind; ++k) {
    double amax = 0.0;
    for (int i = 1; i <= nfind; ++i)
      amax = std::fmax(amax, std::fabs(reference(i, k)));
    if (amax == 0.0 || !std::isfinite(amax)) continue;
    double sum = 0.0;
    for (int i = 1; i <= nfind; ++i) {
      const double t = reference(i, k) / amax;
      sum += t * t;
    }
    int exponent = 0;
    std::frexp(amax * std::sqrt(sum), &exponent);
    for (int i = 1; i <= nfind; ++i) {
      reference(i, k) = std::ldexp(reference(i, k), -exponent);
      measured(i, k) = std::ldexp(measured(i, k), -exponent);
    }
  }

  int ierr = 0;
  DIAGON(factor(l2), factor(l1), NFIND, true, ierr, rows);
  if (ierr != 0) return fail(nerr::kDiagon);

  if (nfind != 1) {
    double mn = reference(1, 1);
    double mx = reference(1, 1);
    for (int i = 1; i <= nfind; ++i) {
      if (reference(i, i) < mn) mn = reference(i, i);
      if (reference(i, i) > mx) mx = reference(i, i);
    }
    if (mx + mn / kSingularityDivisor == mx) return fail(nerr::kDiagon);
  }

  for (int i = 1; i <= nfind; ++i) {
    const double sigma = reference(i, i);
    for (int j = 1; j <= nfind; ++j) measured(j, i) /= sigma;
  }

  DIAGON(factor(l1), factor(l2), NFIND, false, ierr, rows);
  if (ierr != 0) return fail(nerr::kDiagon);

  double result = measured(1, 1);
  for (int i = 1; i <= nfind; ++i) {
    if (measured(i, i) > result) result = measured(i, i);
  }
  // 0/0 or Inf/Inf left by a singular value of 0 or a value that overflowed
  // is no number.
  if (std::isnan(result)) return fail(nerr::kDiagon);
  RESULT = result;
}

}  // namespace dravik
