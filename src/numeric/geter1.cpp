// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GETER1: error measure of one algorithm in sums of absolute values.
//
// Arguments (all by reference, 1-based, column-major):
//   VALUE   double (*)           in   node values: data in rows 1..NVARY,
//                                     output J at row NDXOUT(J).
//   DERIVS  double (LDD, NFIND)  in   column J: rows 1..NVARY the data
//                                     derivatives of output J, rows
//                                     NVARY+1..NDXOUT(J) its rounding-error
//                                     sensitivities; later rows are not read.
//   RESULT  double               out  NUM / DEN (below); 0.0 on failure.
//   NDXOUT  int (NFIND)          in   node of output J.
//   NVARY   int                  in   number of data items.
//   LDD     int                  in   row capacity of DERIVS.
//   NFIND   int                  in   number of outputs.
//   NPICK   int                  in   measure code; M = -NPICK selects the
//                                     denominator: 2 and 4 add an output
//                                     perturbation, 3 and 4 measure data
//                                     relative to the largest data item, and
//                                     every other M is treated as 1 ("ERE").
//   NERR    int                  out  set to 3 when DEN is 0.0; not written
//                                     otherwise.
//
// NUM is the largest, over the outputs, first-order change of an output when
// every operation commits a relative error of at most one unit; DEN the
// largest change caused by data (and output) perturbations of one unit.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round1_stream.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {


}  // namespace

void GETER1(const double* VALUE, const double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int& LDD,
            const int& NFIND, const int& NPICK, int& NERR) {
  const Matrix1<const double> derivs(DERIVS, LDD);
  const Vector1<const int> ndxout(NDXOUT);
  const int nvary = NVARY;
  const int nfind = NFIND;
  double num = 0.0;
  for (int j = 1; j <= nfind; ++j) {
    double s = 0.0;
    for (int i = nvary + 1; i <= ndxout(j); ++i) s += std::fabs(derivs(i, j));
    if (s > num) num = s;
  }

  GETER1_REDUCED(VALUE, DERIVS, RESULT, NDXOUT, NVARY, LDD, NFIND, NPICK,
                 NERR, num);
}

void GETER1_REDUCED(const double* VALUE, const double* DERIVS, double& RESULT,
                    const int* NDXOUT, const int& NVARY, const int& LDD,
                    const int& NFIND, const int& NPICK, int& NERR,
                    const double& RNUM) {
  const Vector1<const double> value(VALUE);
  const Matrix1<const double> derivs(DERIVS, LDD);
  const Vector1<const int> ndxout(NDXOUT);
  const int nvary = NVARY;
  const int nfind = NFIND;
  // Computed in 64 bits so that the most negative code has a negation.
  const long long m = -static_cast<long long>(NPICK);
  double xmax = 0.0;
  if (m > 2) {
    for (int i = 1; i <= nvary; ++i) {
      if (std::fabs(value(i)) > xmax) xmax = std::fabs(value(i));
    }
  }
  const double num = RNUM;
  double den = 0.0;
  double ymax = 0.0;
  for (int j = 1; j <= nfind; ++j) {
    const double y = std::fabs(value(ndxout(j)));
    if (y > ymax) ymax = y;
    double s = 0.0;
    if (m == 3 || m == 4) {
      for (int i = 1; i <= nvary; ++i) s += std::fabs(derivs(i, j));
      s = s * xmax;
    } else {
      for (int i = 1; i <= nvary; ++i) {
        s += std::fabs(derivs(i, j) * value(i));
      }
      if (m == 2) s = y + s;
    }
    if (s > den) den = s;
  }
  if (m == 4) den = den + ymax;

  // A value that overflowed leaves infinite sums, whose ratio is no number.
  if (den == 0.0 || std::isnan(num / den)) {
    RESULT = 0.0;
    NERR = nerr::kGeter;
    return;
  }
  RESULT = num / den;
}

}  // namespace dravik
