// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// OMEGA1: error measures "JWE" (1), "WKE" (2), "JWL" (3), "WKL" (4).
//
// Arguments (all by reference, 1-based, column-major):
//   VALUE   double (*)              in      node values: data in rows
//                                           1..NVARY, output J at NDXOUT(J).
//   DERIVS  double (NOP(2), NFIND)  in/out  entry: column J holds the data
//                                           derivatives of output J in rows
//                                           1..NVARY and its rounding-error
//                                           sensitivities in rows
//                                           NVARY+1..NDXOUT(J); later rows
//                                           are not read. Exit: work storage
//                                           (rows up to NVARY + 2*NFIND).
//   RESULT  double                  out     the largest generalized singular
//                                           value of (rounding block, scaled
//                                           data block); 0.0 on failure.
//   NDXOUT  int (NFIND)             in      node of output J.
//   NVARY   int                     in      number of data items.
//   NOP     int (2)                 in      NOP(1) node count (NVARY + number
//                                           of operations), NOP(2) row
//                                           capacity of DERIVS, at least
//                                           max(NOP(1), NVARY + 2*NFIND).
//   NFIND   int                     in      number of outputs.
//   NPICK   int                     in      1..4 as above: > 2 measures the
//                                           data relative to the largest data
//                                           item, 2 and 4 add a perturbation
//                                           of each output.
//   NERR    int                     out     on failure 4 (fewer operations or
//                                           data-block rows than outputs, or
//                                           more outputs than the triangular
//                                           reduction can order) or 5 (DIAGON
//                                           failed or the data block is
//                                           numerically singular); not written
//                                           on success.
//   NDCOL   int (NFIND)             work    column profiles for SQUARE.
//
// Both blocks are reduced to NFIND x NFIND triangular factors with the same
// column Gram matrices (SQUARE); the data factor is diagonalized with the
// same column transformations applied to the rounding factor (DIAGON), the
// rounding factor's columns are divided by the data singular values, and the
// largest singular value of the result is the measure.
#include <cmath>

#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round1_stream.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

// The data factor counts as singular when its smallest singular value, taken
// as this fraction, no longer changes its largest one.
constexpr double kSingularityDivisor = 10.0;

}  // namespace

void OMEGA1(const double* VALUE, double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int* NOP,
            const int& NFIND, const int& NPICK, int& NERR, int* NDCOL) {
  const Vector1<const double> value(VALUE);
  const int ldd = NOP[1];
  const Matrix1<double> derivs(DERIVS, ldd);
  const Vector1<const int> ndxout(NDXOUT);
  const Vector1<int> ndcol(NDCOL);
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int nops = NOP[0] - nvary;

  auto fail = [&](int nerr) {
    RESULT = 0.0;
    NERR = nerr;
  };

  // Rounding block: rows NVARY+1.., column J up to output J's operation.
  for (int j = 1; j <= nfind; ++j) ndcol(j) = ndxout(j) - nvary;
  if (nops < nfind) return fail(nerr::kOmega);
  if (nfind < nops) {
    if (SQUARE(derivs.At(nvary + 1, 1), NDCOL, NFIND, true, ldd) != 0) {
      return fail(nerr::kOmega);
    }
  } else {
    for (int j = 1; j <= nfind; ++j) {
      if (ndcol(j) >= nfind) continue;
      for (int i = ndxout(j) + 1; i <= nvary + nfind; ++i) derivs(i, j) = 0.0;
    }
  }

  OMEGA1_REDUCED(VALUE, DERIVS, RESULT, NDXOUT, NVARY, ldd, NFIND, NPICK, NERR,
                 NDCOL);
}

void OMEGA1_REDUCED(const double* VALUE, double* D, double& RESULT,
                    const int* NDXOUT, const int& NVARY, const int& LDD,
                    const int& NFIND, const int& NPICK, int& NERR,
                    int* NDCOL) {
  const Vector1<const double> value(VALUE);
  const int ldd = LDD;
  double* const DERIVS = D;
  const Matrix1<double> derivs(DERIVS, ldd);
  const Vector1<const int> ndxout(NDXOUT);
  const Vector1<int> ndcol(NDCOL);
  const int nvary = NVARY;
  const int nfind = NFIND;
  auto fail = [&](int nerr) {
    RESULT = 0.0;
    NERR = nerr;
  };
  // Data rows, scaled to perturbations relative to each data item or to the
  // largest one.
  if (NPICK > 2) {
    double xmax = 0.0;
    for (int i = 1; i <= nvary; ++i) {
      if (std::fabs(value(i)) > xmax) xmax = std::fabs(value(i));
    }
    for (int j = 1; j <= nfind; ++j) {
      for (int i = 1; i <= nvary; ++i) derivs(i, j) *= xmax;
    }
  } else {
    for (int j = 1; j <= nfind; ++j) {
      for (int i = 1; i <= nvary; ++i) derivs(i, j) *= value(i);
    }
  }

  // Data block; "WKE" and "WKL" append a diagonal block of output
  // perturbations, for which the reduced rounding block moves down.
  int nr = nvary;
  if (NPICK == 2 || NPICK == 4) {
    for (int j = 1; j <= nfind; ++j) {
      for (int i = nvary + 1; i <= nvary + nfind; ++i) {
        derivs(nfind + i, j) = derivs(i, j);
      }
    }
    double ymax = 0.0;
    if (NPICK == 4) {
      for (int j = 1; j <= nfind; ++j) {
        const double y = std::fabs(value(ndxout(j)));
        if (y > ymax) ymax = y;
      }
    }
    for (int j = 1; j <= nfind; ++j) {
      ndcol(j) = nvary + j;
      for (int i = nvary + 1; i <= nvary + j - 1; ++i) derivs(i, j) = 0.0;
      derivs(nvary + j, j) = NPICK == 4 ? ymax : std::fabs(value(ndxout(j)));
    }
    nr = nvary + nfind;
  } else {
    for (int j = 1; j <= nfind; ++j) ndcol(j) = nvary;
  }

  if (nr < nfind) return fail(nerr::kOmega);

  // Equilibrate the outputs: scale output J in both blocks by the power of
  // two nearest to the reciprocal of its data row's norm. The number is
  // unchanged (the same nonsingular row scaling of both matrices of the
  // pair leaves the generalized singular values alone), and the scaling by
  // powers of two adds no rounding; but outputs of very different size (a
  // root of 1e-7 beside one of 1e7) otherwise leave a data factor whose small
  // singular values the singular value step cannot resolve.
  for (int j = 1; j <= nfind; ++j) {
    double amax = 0.0;
    for (int i = 1; i <= ndcol(j); ++i)
      amax = std::fmax(amax, std::fabs(derivs(i, j)));
    if (amax == 0.0 || !std::isfinite(amax)) continue;
    double sum = 0.0;
    for (int i = 1; i <= ndcol(j); ++i) {
      const double t = derivs(i, j) / amax;
      sum += t * t;
    }
    int exponent = 0;
    std::frexp(amax * std::sqrt(sum), &exponent);
    for (int i = 1; i <= ndcol(j); ++i)
      derivs(i, j) = std::ldexp(derivs(i, j), -exponent);
    for (int i = nr + 1; i <= nr + nfind; ++i)
      derivs(i, j) = std::ldexp(derivs(i, j), -exponent);
  }

  if (nfind < nr) {
    if (SQUARE(DERIVS, NDCOL, NFIND, false, ldd) != 0) {
      return fail(nerr::kOmega);
    }
  }

  double* const data_factor = DERIVS;
  double* const rounding_factor = derivs.At(nr + 1, 1);
  int ierr = 0;
  DIAGON(data_factor, rounding_factor, NFIND, true, ierr, ldd);
  if (ierr != 0) return fail(nerr::kDiagon);

  if (nfind > 1) {
    double smax = derivs(1, 1);
    double smin = derivs(1, 1);
    for (int j = 1; j <= nfind; ++j) {
      if (derivs(j, j) > smax) smax = derivs(j, j);
      if (derivs(j, j) < smin) smin = derivs(j, j);
    }
    if (smax + smin / kSingularityDivisor == smax) {
      return fail(nerr::kDiagon);
    }
  }

  for (int j = 1; j <= nfind; ++j) {
    const double sigma = derivs(j, j);
    for (int i = 1; i <= nfind; ++i) derivs(nr + i, j) /= sigma;
  }

  DIAGON(rounding_factor, data_factor, NFIND, false, ierr, ldd);
  if (ierr != 0) return fail(nerr::kDiagon);

  double result = derivs(nr + 1, 1);
  for (int j = 1; j <= nfind; ++j) {
    if (derivs(nr + j, j) > result) result = derivs(nr + j, j);
  }
  // One output with a zero data factor escapes the singularity test above:
  // a rounding factor of 0 as well (an output computed exactly that no
  // datum moves) leaves 0/0, which is no number; a nonzero one an infinite
  // measure.
  if (std::isnan(result)) return fail(nerr::kDiagon);
  RESULT = result;
}

}  // namespace dravik
