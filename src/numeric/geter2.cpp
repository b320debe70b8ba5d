// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GETER2: comparison of two algorithms in the Frobenius norm.
//
// Arguments (all by reference, 1-based, column-major):
//   DERIVS  double (NOP(3), NOP(4), 2)  in   DERIVS(j, k, K): sensitivity of
//                                            output k of algorithm K to the
//                                            relative rounding error of its
//                                            operation j, j <= NDXOUT(k, K);
//                                            later rows are not read.
//   RESULT  double                      out  |NPICK| = 1: ||D_1||_F /
//                                            ||D_2||_F; |NPICK| = 2: the
//                                            inverse; 0.0 on failure. Other
//                                            codes name no comparison and
//                                            leave RESULT as it is.
//   NDXOUT  int (LDX, 2)                in   operation number of output k of
//                                            algorithm K.
//   NFIND   int                         in   number of outputs.
//   NPICK   int                         in   measure code (+-1, +-2).
//   NERR    int                         out  3 when the denominator's sum of
//                                            squares is 0.0; not written
//                                            otherwise.
//   NOP     int (4)                     in   NOP(3) row capacity and NOP(4)
//                                            output capacity of DERIVS.
//   LDX     int                         in   leading dimension of NDXOUT.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round2.h"
#include "numeric/round_failure.h"

namespace dravik {

void GETER2(const double* DERIVS, double& RESULT, const int* NDXOUT,
            const int& NFIND, const int& NPICK, int& NERR, const int* NOP,
            const int& LDX) {
  const int rows = NOP[2];
  const Matrix1<const int> ndxout(NDXOUT, LDX);
  const std::ptrdiff_t block = static_cast<std::ptrdiff_t>(rows) * NOP[3];

  double sums[2];
  for (int alg = 1; alg <= 2; ++alg) {
    const Matrix1<const double> derivs(DERIVS + (alg - 1) * block, rows);
    double s = 0.0;
    for (int k = 1; k <= NFIND; ++k) {
      for (int j = 1; j <= ndxout(k, alg); ++j)
        s += derivs(j, k) * derivs(j, k);
    }
    sums[alg - 1] = s;
  }

  GETER2_REDUCED(sums[0], sums[1], RESULT, NPICK, NERR);
}

void GETER2_REDUCED(const double& SUM1, const double& SUM2, double& RESULT,
                    const int& NPICK, int& NERR) {
  const bool first_over_second = NPICK == 1 || NPICK == -1;
  const bool second_over_first = NPICK == 2 || NPICK == -2;
  if (!first_over_second && !second_over_first) return;
  const double num = first_over_second ? SUM1 : SUM2;
  const double den = first_over_second ? SUM2 : SUM1;
  // A value that overflowed leaves infinite sums, whose ratio is no number.
  if (den == 0.0 || std::isnan(num / den)) {
    RESULT = 0.0;
    NERR = nerr::kGeter;
    return;
  }
  RESULT = std::sqrt(num / den);
}

}  // namespace dravik
