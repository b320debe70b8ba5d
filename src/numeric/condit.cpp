// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CONDIT: condition number of the outputs with respect to the data, 2-norm.
//
// Arguments (all by reference, 1-based, column-major):
//   VALUE   double (*)           in      node values: data in rows 1..NVARY,
//                                        output J at row NDXOUT(J).
//   DERIVS  double (LDD, NFIND)  in/out  entry: rows 1..NVARY of column J hold
//                                        dy_J/dx_I. Exit: work storage.
//   RESULT  double               out     the condition number; 0.0 on failure.
//   NDXOUT  int (NFIND)          in      node of output J.
//   NVARY   int                  in      number of data items.
//   LDD     int                  in      row capacity of DERIVS,
//                                        >= max(NVARY, NFIND).
//   NFIND   int                  in      number of outputs.
//   NPICK   int                  in      |NPICK| = 7: normwise,
//                                        ||J|| max|x| / max|y|; any other
//                                        code: componentwise, the 2-norm of
//                                        x_I (dy_J/dx_I) / y_J.
//   NERR    int                  out     set to 6 on failure (a needed output
//                                        value is zero, the ordering table is
//                                        too small, or DIAGON fails); not
//                                        written on success.
//   NDCOL   int (NFIND)          work    column profiles for SQUARE.
//
// With more outputs than data items the Jacobian block has fewer rows than
// columns; its rows are completed by zero rows NVARY+1..NFIND (overwriting
// whatever the rows below the data hold), so the singular value step sees the
// NVARY x NFIND block alone.
#include <cmath>

#include "numeric/binary_exponent.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

constexpr int kNormwiseCode = 7;

}  // namespace

void CONDIT(const double* VALUE, double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int& LDD,
            const int& NFIND, const int& NPICK, int& NERR, int* NDCOL) {
  const Vector1<const double> value(VALUE);
  const Matrix1<double> derivs(DERIVS, LDD);
  const Vector1<const int> ndxout(NDXOUT);
  const Vector1<int> ndcol(NDCOL);
  const int nvary = NVARY;
  const int nfind = NFIND;
  const bool normwise = NPICK == kNormwiseCode || NPICK == -kNormwiseCode;

  auto fail = [&]() {
    RESULT = 0.0;
    NERR = nerr::kCondit;
  };

  double xmax = 0.0;
  double ymax = 0.0;
  if (normwise) {
    for (int i = 1; i <= nvary; ++i) {
      if (std::fabs(value(i)) > xmax) xmax = std::fabs(value(i));
    }
    for (int j = 1; j <= nfind; ++j) {
      ndcol(j) = nvary;
      const double y = std::fabs(value(ndxout(j)));
      if (y > ymax) ymax = y;
    }
    if (ymax == 0.0) return fail();
  } else {
    for (int j = 1; j <= nfind; ++j) {
      ndcol(j) = nvary;
      const double y = value(ndxout(j));
      if (y == 0.0) return fail();
      for (int i = 1; i <= nvary; ++i) {
        derivs(i, j) = (value(i) * derivs(i, j)) / y;
      }
    }
  }

  // A Jacobian block far from 1 (tanh(-314) has the derivative 1e-272) is
  // reduced times a power of two that brings its largest entry to order 1:
  // the squares of its entries would underflow (the number read 0) or
  // overflow. The singular values scale with it, exactly.
  double largest = 0.0;
  for (int j = 1; j <= nfind; ++j) {
    for (int i = 1; i <= nvary; ++i) {
      largest = std::fmax(largest, std::fabs(derivs(i, j)));
    }
  }
  int32_t scale = 0;
  if (largest > 0.0 && std::isfinite(largest) &&
      !(largest >= 0x1p-400 && largest <= 0x1p400)) {
    scale = BinaryExponent(largest);
    for (int j = 1; j <= nfind; ++j) {
      for (int i = 1; i <= nvary; ++i) {
        derivs(i, j) = TimesPowerOfTwo(derivs(i, j), -scale);
      }
    }
  }
  if (nvary > nfind) {
    if (SQUARE(DERIVS, NDCOL, NFIND, false, LDD) != 0) return fail();
  } else {
    for (int j = 1; j <= nfind; ++j) {
      for (int i = nvary + 1; i <= nfind; ++i) derivs(i, j) = 0.0;
    }
  }

  int ierr = 0;
  DIAGON(DERIVS, DERIVS, NFIND, false, ierr, LDD);
  if (ierr != 0) return fail();

  double result = 0.0;
  for (int j = 1; j <= nfind; ++j) {
    if (derivs(j, j) > result) result = derivs(j, j);
  }
  result = TimesPowerOfTwo(result, scale);
  if (normwise) result = (xmax * result) / ymax;
  // An output that overflowed gives Inf / Inf: no number.
  if (std::isnan(result)) return fail();
  RESULT = result;
}

}  // namespace dravik
