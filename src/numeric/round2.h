// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Numerical routines of the classic comparison of two algorithms.
//
// ROUND2_FOR evaluates and differentiates two recorded graphs (two-column,
// operation-indexed layout; column K holds algorithm K) at one data point and
// reduces the two rounding-error sensitivity matrices to one number: how much
// larger the effect of one algorithm's rounding errors is than the other's.
// Measure codes: 1 "JW1/2", 2 "JW2/1" (2-norm, OMEGA2 when there is more than
// one output), -1 "ER1/2", -2 "ER2/1" (Frobenius norms, GETER2).
//
// Conventions as in round1.h: addresses of element (1, 1), 1-based indices,
// column-major arrays with explicit leading dimensions, scalars by reference,
// no allocation, no state, no host call; failures come back as NERR with the
// result 0.0. The argument tables open each source file.
#ifndef DRAVIK_NUMERIC_ROUND2_H
#define DRAVIK_NUMERIC_ROUND2_H

#include "numeric/round1_stream.h"

namespace dravik {

// Evaluate, differentiate and compare two algorithms (round2_for.cpp).
//   VALUE(NOP(3),2)             out   operation values
//   DERIVS(NOP(3),NOP(4),2)     out   sensitivities; work space of OMEGA2
//   D(NVARY)                    in    data point
//   CONS(LDC,2)                 in    constants
//   RESULT                      out   error measuring number
//   NOP(4)                      in    operations of 1 and 2, row capacity,
//                                     output capacity
//   NLOP, NOPER, NROP(LDN,2)    in    operations, operation-indexed
//   NDXOUT(LDX,2)               in    outputs as operation numbers
//   NVARY, NFIND, NPICK         in    data size, outputs, measure code
//   NERR                        out   failure number
//   WGTLFT, WGTRGT(NOP(3),2)    out   local derivatives
//   NDCOL(NFIND)                work  profiles of OMEGA2
//   limits(3)                   in    LDN, LDC, LDX
//   ToCopy                      in    nonzero: fill A and B
//   A(NFIND,NOP(1)), B(NFIND,NOP(2))  out  sensitivities of 1 and 2
//   POLL                        in    null, or the hook asked after every
//                                     kStreamBlock nodes of the forward and
//                                     backward sweeps; a 0 from it ends the
//                                     evaluation with NERR = nerr::kStopped
//                                     and RESULT = 0.0
void ROUND2_FOR(double* VALUE, double* DERIVS, const double* D,
                const double* CONS, double& RESULT, const int* NOP,
                const int* NLOP, const int* NOPER, const int* NROP,
                const int* NDXOUT, const int& NVARY, const int& NFIND,
                const int& NPICK, int& NERR, double* WGTLFT, double* WGTRGT,
                int* NDCOL, const int* limits, const int& ToCopy, double* A,
                double* B, const Round1Poll* POLL = nullptr);

// Ratio of the Frobenius norms of the two sensitivity matrices
// (geter2.cpp).
//   DERIVS in; RESULT out; NDXOUT(LDX,2) in; NFIND in; NPICK in; NERR out
//   (set only on failure 3); NOP(4) in; LDX in.
void GETER2(const double* DERIVS, double& RESULT, const int* NDXOUT,
            const int& NFIND, const int& NPICK, int& NERR, const int* NOP,
            const int& LDX);

// Largest generalized singular value of the pair of sensitivity matrices
// (omega2.cpp).
//   DERIVS in/out (overwritten); RESULT out; NDXOUT(LDX,2) in; NFIND in;
//   NPICK in; NERR out (set only on failure 4 or 5); NDCOL work; NOP(4) in;
//   LDX in.
void OMEGA2(double* DERIVS, double& RESULT, const int* NDXOUT, const int& NFIND,
            const int& NPICK, int& NERR, int* NDCOL, const int* NOP,
            const int& LDX);

// GETER2 with the two sums of squares given (geter2.cpp): SUM1, SUM2 in
// (algorithm 1's and 2's); RESULT out; NPICK in; NERR out (set only on
// failure 3).
void GETER2_REDUCED(const double& SUM1, const double& SUM2, double& RESULT,
                    const int& NPICK, int& NERR);

// The part of OMEGA2 after each algorithm's sensitivities are reduced to an
// NFIND x NFIND matrix with the same column Gram matrix (omega2.cpp).
//   F1(LDF,NFIND), F2(LDF,NFIND) in/out (overwritten): algorithm 1's and
//   2's; LDF in; RESULT out; NFIND in; NPICK in (1, 2; other codes return
//   at once); NERR out (set only on failure 5).
void OMEGA2_REDUCED(double* F1, double* F2, const int& LDF, double& RESULT,
                    const int& NFIND, const int& NPICK, int& NERR);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND2_H
