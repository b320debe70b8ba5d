// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folds of a block of rounding-error rows into what the measures of the
// streamed sweep read: FOLD_FACTOR updates the M x M triangular factor
// (measures 1..4), FOLD_ABS_SUMS the sums of absolute values of each entry
// (the negative codes).
#ifndef DRAVIK_NUMERIC_FOLD_FACTOR_H
#define DRAVIK_NUMERIC_FOLD_FACTOR_H

namespace dravik {

// COUNT rounded up to a multiple of four (the length of a vector).
inline constexpr long long FoldFactorRows(long long count) {
  return (count + 3) / 4 * 4;
}

// Doubles of WORK FOLD_FACTOR and FOLD_FACTOR_UNBLOCKED need for M columns
// and COUNT rows (M * COUNT when COUNT is a multiple of four).
inline constexpr long long FoldFactorWork(long long m, long long count) {
  return m * FoldFactorRows(count);
}

// FOLD_FACTOR (fold_factor.cpp): the Householder update of R by COUNT rows,
// blocked (the reflectors of a panel of columns applied to the others at
// once). Its rounding errors are those of a Householder QR factorization of
// the M + COUNT rows [R; W']: the new R'R is R'R + W W' + E with
// |E(i, j)| <= c * M * u * norm(column i) * norm(column j) of [R; W'] (u the
// unit roundoff, c a small constant), the same bound as the unblocked form.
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
// left alone. An infinity or a NaN in the rows makes the column of R it
// is in not finite (in FOLD_FACTOR its diagonal entry: no reflector exists
// there), while the columns before it are those of the finite entries.
void FOLD_FACTOR(double* R, const int& LDR, const int& M, const double* W,
                 const int& LDW, const int& COUNT, double* WORK);

// FOLD_FACTOR_UNBLOCKED (fold_factor.cpp): the same update one column at a
// time (each reflector applied to every later column in turn), the arguments
// as FOLD_FACTOR's; the reference that the blocked form is measured and
// tested against.
void FOLD_FACTOR_UNBLOCKED(double* R, const int& LDR, const int& M,
                           const double* W, const int& LDW, const int& COUNT,
                           double* WORK);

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
