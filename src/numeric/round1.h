// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer numeric (src/numeric): the numerical routines, free functions over
// 1-based column-major arrays with explicit leading dimensions. They use the
// base layer's operator table only; they allocate nothing, keep no state and
// never reach the host (text goes to a sink the caller passes).
//
// Numerical routines of the classic analysis of one algorithm.
//
// ROUND1_FOR evaluates a recorded graph (node-indexed layout) at a data point,
// differentiates it backward from every output and reduces the sensitivities
// to one error measuring number with the measure chosen by NPICK:
//   1..4  OMEGA1   rounding errors against data perturbations, 2-norm
//   5     XPRMNT   experimental slot, always 0.0
//   >= 6  CONDIT   condition number of the outputs (7 normwise, else
//                  componentwise)
//   <= -1 GETER1   rounding errors against data perturbations, sums of
//                  absolute values
//   0     none     evaluation and derivatives only
// SQUARE and DIAGON are the triangular reduction and the singular value step
// the measures share.
//
// Conventions of every routine here: arrays are passed as the address of their
// element 1 (or (1, 1)), indices are 1-based, matrices column-major with an
// explicit leading dimension; scalars are passed by reference. The routines
// allocate nothing, keep no state and make no host call. A failure is reported
// as a failure number NERR (numeric/round_failure.h; 0 = none) with the
// result set to 0.0; the caller maps it to a failure code by name. The argument tables of each
// routine open its source file; the lists below give the order and direction.
#ifndef DRAVIK_NUMERIC_ROUND1_H
#define DRAVIK_NUMERIC_ROUND1_H

namespace dravik {

// Largest number of columns SQUARE can order (the size of its ordering table).
inline constexpr int kSquareMaxColumns = 1000;

// Evaluate, differentiate and measure one algorithm (round1_for.cpp).
//   VALUE(NOP(1))        in/out  node values; data in rows 1..NVARY on entry
//   DERIVS(NOP(2),NFIND) out     sensitivities; work space of the measures
//   CONS(*)              in      constants
//   RESULT               out     error measuring number (untouched if NPICK=0)
//   NOP(2)               in      node count, row capacity of DERIVS
//   NLOP, NOPER, NROP    in      operands and operator codes, node-indexed
//   NDXOUT(NFIND)        in      output nodes
//   NVARY, NFIND, NPICK  in      data size, output count, measure code
//   NTOP                 in      split node of a composed graph (0: none)
//   NERR                 out     failure number
//   WGTLFT, WGTRGT       out     local derivatives, node-indexed
//   NDCOL(NFIND)         work    column profiles of the measures
//   ToCopy               in      nonzero: fill A and B
//   A(NFIND,*)           out     rounding-error sensitivities (NPICK < 6);
//                                null: B alone is filled
//   B(NFIND,NVARY)       out     data derivatives
void ROUND1_FOR(double* VALUE, double* DERIVS, const double* CONS,
                double& RESULT, const int* NOP, const int* NLOP,
                const int* NOPER, const int* NROP, const int* NDXOUT,
                const int& NVARY, const int& NFIND, const int& NPICK,
                const int& NTOP, int& NERR, double* WGTLFT, double* WGTRGT,
                int* NDCOL, const int& ToCopy, double* A, double* B);

// Measures 1..4 ("JWE", "WKE", "JWL", "WKL") in the 2-norm (omega1.cpp).
//   VALUE in; DERIVS in/out (overwritten); RESULT out; NDXOUT in; NVARY in;
//   NOP(2) in; NFIND in; NPICK in; NERR out (set only on failure 4 or 5);
//   NDCOL work.
void OMEGA1(const double* VALUE, double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int* NOP,
            const int& NFIND, const int& NPICK, int& NERR, int* NDCOL);

// Negative measure codes ("ERE" -1, "ERL" -3, unnamed -2, -4) in sums of
// absolute values (geter1.cpp).
//   VALUE in; DERIVS in; RESULT out; NDXOUT in; NVARY in; LDD (row capacity
//   of DERIVS) in; NFIND in; NPICK in; NERR out (set only on failure 3).
void GETER1(const double* VALUE, const double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int& LDD,
            const int& NFIND, const int& NPICK, int& NERR);

// Condition number of the outputs with respect to the data (condit.cpp).
//   VALUE in; DERIVS in/out (overwritten); RESULT out; NDXOUT in; NVARY in;
//   LDD (row capacity of DERIVS) in; NFIND in; NPICK in (|NPICK| = 7
//   normwise, otherwise componentwise); NERR out (set only on failure 6);
//   NDCOL work.
void CONDIT(const double* VALUE, double* DERIVS, double& RESULT,
            const int* NDXOUT, const int& NVARY, const int& LDD,
            const int& NFIND, const int& NPICK, int& NERR, int* NDCOL);

// Profile-respecting Householder reduction of a tall block to an N x N upper
// triangular factor with the same column Gram matrix (square.cpp).
//   A(LDA,N) in/out; NDCOL(N) in; N in; ORDER in (true: process columns in
//   increasing order of profile); LDA in.
// Returns 0 when done; nonzero when N exceeds kSquareMaxColumns, in which
// case nothing is read or written.
int SQUARE(double* A, const int* NDCOL, const int& N, const bool& ORDER,
           const int& LDA);

// Singular values of the N x N matrix B, in place on its diagonal, carrying
// the column transformations over to A when WITHA is true (diagon.cpp).
//   B(LDA,N) in/out; A(LDA,N) in/out (not touched when WITHA is false, may
//   then alias B); N in; WITHA in; IERR out (0 success, 1 sweep limit);
//   LDA in.
void DIAGON(double* B, double* A, const int& N, const bool& WITHA, int& IERR,
            const int& LDA);

// Experimental measure "EXP": returns 0.0 and writes nothing (xprmnt.cpp).
//   DERIVS, VALUE, OPVALUES (= address of VALUE(NVARY+1)), NDXOUT, NVARY,
//   NOP(2), NFIND: all in.
double XPRMNT(const double* DERIVS, const double* VALUE, const double* OPVALUES,
              const int* NDXOUT, const int& NVARY, const int* NOP,
              const int& NFIND);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND1_H
