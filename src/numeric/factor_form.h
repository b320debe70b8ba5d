// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Routines of the square-root form of the matrix analysis.
//
// Instead of the Gram matrices A = R R^T and B = D D^T over the live values,
// the matrix analysis can keep the factors themselves: one column per live
// value holding its error functional in an orthonormal basis (a column of
// R^T or D^T). A linear combination of values is then the same combination
// of columns, and no product of two functionals is ever formed until the
// very end, so cancellation costs the relative accuracy of the functional
// once, not twice as in the Gram matrices. The entries are double-double
// numbers held in two arrays of the same layout, the high parts and the low
// parts (FH, FL), column-major with leading dimension LDF, 1-based.
//
// All routines allocate nothing, keep no state and work in place.
#ifndef DRAVIK_NUMERIC_FACTOR_FORM_H
#define DRAVIK_NUMERIC_FACTOR_FORM_H

#include "numeric/double_double.h"

namespace dravik {

// z(1..N) = CI x(1..N) + CJ y(1..N) in double-double; with CJ zero y is not
// read (it may be null). z may be x or y. SQUARES is the sum of the squares
// of the high parts of z.
void FACTOR_COMBINE(const int& N, const DoubleDouble& CI, const double* XH,
                    const double* XL, const DoubleDouble& CJ,
                    const double* YH, const double* YL, double* ZH,
                    double* ZL, double& SQUARES);

// FACTOR_COMBINE, and RESIDUAL: a bound on the Euclidean norm of the
// rounding of z, the exact CI x + CJ y minus the z stored, up to
// 2^-150 (|CI| |x| + |CJ| |y|) (with x and y the Euclidean norms of the
// columns, which the caller adds). It follows the roundings actually made
// (an exact product of doubles, a sum whose terms occupy disjoint rows,
// is no rounding at all) instead of their worst case.
void FACTOR_COMBINE_RESIDUAL(const int& N, const DoubleDouble& CI,
                             const double* XH, const double* XL,
                             const DoubleDouble& CJ, const double* YH,
                             const double* YL, double* ZH, double* ZL,
                             double& SQUARES, double& RESIDUAL);

// Householder QR, in double-double, of the columns LIST(1..NCOL) of the
// M-row array F (LIST null: columns 1..NCOL). Afterwards the columns hold
// the triangular factor in rows 1..RANK and zeros below it, and the inner
// products of every pair of them are those before (an orthogonal
// transformation of the rows). Columns are taken in the order of LIST; a
// column with nothing left below the rows already used keeps its entries
// there and does not use a row, so RANK is the number of independent
// columns found. Rows beyond M are never touched.
void FACTOR_QR(const int& M, const int& NCOL, const int* LIST, double* FH,
               double* FL, const int& LDF, int& RANK);

// The cheap compression: every row (1..M) that is nonzero in exactly one of
// the listed columns holds a direction of that column alone, so all such
// rows of a column are rotated into one (their entries replaced by the
// length of their part of the column, in double-double, in the first of
// them), and the rows that are then zero in every listed column are
// dropped: the remaining rows move up, keeping their order. Inner products
// of the listed columns are kept; USED is the number of rows left. IWORK
// holds M integers. Entries of columns not listed are not kept.
void FACTOR_MERGE(const int& M, const int& NCOL, const int* LIST, double* FH,
                  double* FL, const int& LDF, int* IWORK, int& USED);

// The compression of error columns (store/factor_store.h): each of the
// listed columns p holds, in rows 1..M, one bound per row in ER (and in ED
// when it is not null), and what matters of them is, for any linear
// combination of the columns, the sum of the absolute values of rows
// BLOCK+1..M plus a multiple of the Euclidean length of rows 1..BLOCK (the
// rows made by rotations, ERROR_QR). Plain rows nonzero in exactly one
// listed column are replaced by one row holding the sums of their absolute
// values (every later combination is a multiple of that column there, so
// those sums are kept exactly; in double, rounded up), rows of the block
// likewise by the root of their sum of squares; rows zero in every listed
// column are dropped, the rest move up in order. USED and BLOCK are the
// numbers of rows left; IWORK holds M integers. Entries of columns not
// listed are not kept.
void ERROR_MERGE(const int& M, const int& NCOL, const int* LIST, double* ER,
                 double* ED, const int& LDE, int* IWORK, int& BLOCK,
                 int& USED);

// Householder QR, in double, of the error columns LIST(1..NCOL) of ER
// followed by the same columns of ED (ED null: ER's alone), rows 1..M:
// afterwards rows 1..RANK hold the triangular factor (its rows that are
// zero in every column dropped) and the rows below are zero; every column
// keeps its Euclidean length and every pair its inner product (an
// orthogonal transformation of the rows), up to the rounding of double,
// that of a Householder QR (the rows are folded into the factor in blocks
// by FOLD_FACTOR). WORK holds ErrorQRWork(total columns) doubles.
long long ErrorQRWork(long long columns);
void ERROR_QR(const int& M, const int& NCOL, const int* LIST, double* ER,
              double* ED, const int& LDE, double* WORK, int& RANK);

// With U (KU x M, upper triangular in the leading rows, from FACTOR_QR of
// the data functionals of M values) and V (KV x M, from FACTOR_QR of their
// rounding functionals): overwrites V by X = V U^-1 in double-double, so
// that X^T X = U^-T (V^T V) U^-1 has the eigenvalues of the generalized
// problem (V^T V) u = lambda (U^T U) u. COND is ||(U S)^-1||_F with S the
// diagonal that scales the columns of U to unit length (a bound on the
// inverse of the smallest singular value of the scaled data functionals,
// through which their relative errors reach lambda); WORK holds M
// doubles. Returns 0, or 1 when U
// has a zero diagonal entry (KU < M counts as one): then X and COND are not
// set.
int FACTOR_SOLVE(const int& M, const int& KU, const double* UH,
                 const double* UL, const int& LDU, const int& KV, double* VH,
                 double* VL, const int& LDV, double* WORK, double& COND);

// The unit eigenvector W (M) of the largest eigenvalue LAMBDA (> 0, from an
// eigenvalue routine) of the symmetric M x M matrix G (packed upper, as
// FACTOR_GRAM leaves it), by three steps of inverse iteration with the
// shift s = LAMBDA (1 + 1e-8), through the Cholesky factor of the positive
// definite s I - G in A (M x M work). Returns 0, or 1 when that factor
// breaks down or the iteration vanishes: W is then not set.
int FACTOR_TOPVEC(const int& M, const double* G, const double& LAMBDA,
                  double* A, double* W);

// The packed upper triangle (entry (p, q), p <= q, at p + q(q-1)/2) of the
// M x M Gram matrix X^T X of the leading K rows of X, summed in
// double-double and rounded.
void FACTOR_GRAM(const int& M, const int& K, const double* XH,
                 const double* XL, const int& LDX, double* G);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_FACTOR_FORM_H
