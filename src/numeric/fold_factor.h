// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folds of a block of rounding-error rows into what the measures of the
// streamed sweep read: FOLD_FACTOR updates the M x M triangular factor
// (measures 1..4), FOLD_ABS_SUMS the sums of absolute values of each entry
// (the negative codes).
#ifndef DRAVIK_NUMERIC_FOLD_FACTOR_H
#define DRAVIK_NUMERIC_FOLD_FACTOR_H

namespace dravik {

// Doubles of WORK FOLD_FACTOR needs for M columns and COUNT rows.
inline constexpr long long FoldFactorWork(long long m, long long count) {
  return m * count;
}

// FOLD_FACTOR (fold_factor.cpp): the Householder update of R by COUNT rows.
//   R(LDR, M)       in/out  upper triangular factor (the part below the
//                           diagonal is neither read nor written); on exit
//                           R'R (new) = R'R (old) + W W' up to rounding
//   LDR             in      >= M
//   M               in      >= 0, columns of R (entries of one row)
//   W(LDW, COUNT)   in      the rows to fold, one per column of W (row P is
//                           W(1..M, P))
//   LDW             in      >= M
//   COUNT           in      >= 0
//   WORK(FoldFactorWork(M, COUNT))  work
// Column K is reflected onto R(K, K) by the reflector of (R(K, K), the
// entries K of the rows); a column whose entries in the rows are all zero is
// left alone. A row holding an infinity or a NaN makes the diagonal entry of
// its first such column not finite (no reflector exists there).
void FOLD_FACTOR(double* R, const int& LDR, const int& M, const double* W,
                 const int& LDW, const int& COUNT, double* WORK);

// FOLD_ABS_SUMS (fold_factor.cpp): Neumaier's compensated summation of the
// absolute values of COUNT rows, entry by entry.
//   SUMS(M), COMP(M)  in/out  running sums and their compensations (the sum
//                             of entry K is SUMS(K) + COMP(K)); start at 0
//   M                 in      >= 0
//   W(LDW, COUNT)     in      the rows, one per column (as FOLD_FACTOR)
//   LDW               in      >= M
//   COUNT             in      >= 0
void FOLD_ABS_SUMS(double* SUMS, double* COMP, const int& M, const double* W,
                   const int& LDW, const int& COUNT);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_FOLD_FACTOR_H
