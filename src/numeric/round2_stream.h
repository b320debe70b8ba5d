// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The streamed comparison of two algorithms: ROUND2_FOR without the
// operation x output matrices of sensitivities.
//
// Each algorithm is evaluated forward as ROUND2_FOR does (values and local
// derivatives per operation: the tape) and then swept backward once over
// all outputs at once. An operation's sensitivities live in a slot from the
// moment its highest user is swept until the sweep reaches the operation
// itself (the slot discipline of ROUND1_STREAM; the data items receive
// nothing, since the comparison reads rounding sensitivities only), so the
// sweep holds (number of slots) x NFIND doubles, the graph's width times the
// outputs, not its length. Each swept operation yields a row of rounding
// sensitivities (one entry per output); rows are gathered into blocks of
// kStreamBlock operations, and each block is folded at once into what the
// measure needs and dropped:
//   1, 2 with NFIND > 1  the NFIND x NFIND triangular factor of the
//                        algorithm's sensitivity matrix (the Householder
//                        update of ROUND1_STREAM), then OMEGA2_REDUCED
//   -1, -2, and NFIND = 1  the sum of squares of every sensitivity
//                        (compensated summation per output), then
//                        GETER2_REDUCED.
// The caller's poll (if any) is asked after every kStreamBlock operations
// of each forward pass and after every block of each backward sweep.
//
// Agreement with ROUND2_FOR (the reference, same arguments where they
// exist): the values, the local derivatives and every rounding sensitivity
// are the same numbers, computed by the same operations in the same order
// (a zero may differ in sign), so the host matrices A and B agree bit for
// bit. The sums of squares are formed in another order: the reference's
// within (N - 1) u of the exact sum, the streamed one (compensated per
// output, then added over the outputs) within (NFIND + 2) u, N being NFIND
// times the algorithm's operations; so "ER1/2", "ER2/1" (and "JW" of one
// output), the square root of a ratio of two such sums, differ by at most
// (N1 + N2) / 2 + NFIND + 3 units of rounding, relative. For "JW1/2" and
// "JW2/1" the triangular factor of each algorithm has the Gram matrix of the
// algorithm's sensitivity matrix up to a backward error of c * NFIND * u
// per column, and the reference's triangular reduction of all n rows has
// one growing with n; the measure depends on the two Gram matrices only, so
// the numbers agree to (c * NFIND + n) u times the conditioning of the
// generalized singular value problem (the tests hold both paths to
// (64 (NFIND + 2) + N1 + N2) u relative, N the operations, on graph pairs
// whose reference factor is well conditioned; on a numerically singular
// one either path may be the one that fails).
// Where a sensitivity overflows, both numbers are not finite or both
// evaluations fail with the same failure number.
#ifndef DRAVIK_NUMERIC_ROUND2_STREAM_H
#define DRAVIK_NUMERIC_ROUND2_STREAM_H

#include "numeric/round1_stream.h"

namespace dravik {

// Ints of IWORK ROUND2_SLOTS needs for an algorithm of NOPS operations (the
// slot of each operation and the stack of free ones).
inline constexpr long long Round2SlotsIntWork(long long nops) {
  return 2 * nops;
}

// ROUND2_SLOTS: the number of slots the streamed sweep of algorithm ALG of a
// two-algorithm graph needs (round2_stream.cpp): the count of ROUND1_SLOTS
// over the algorithm's operations (the data items take no slot here).
//   NOPS                 in    operations of algorithm ALG
//   NLOP, NOPER, NROP    in    that algorithm's columns (operation-indexed,
//                              as for ROUND2_FOR)
//   NDXOUT(NFIND)        in    that algorithm's outputs (operation numbers)
//   NVARY, NFIND         in
//   IWORK(Round2SlotsIntWork(NOPS))  work
// Returns NSLOT, 0 <= NSLOT <= NOPS.
int ROUND2_SLOTS(const int& NOPS, const int* NLOP, const int* NOPER,
                 const int* NROP, const int* NDXOUT, const int& NVARY,
                 const int& NFIND, int* IWORK);

// Ints of IWORK ROUND2_STREAM needs for a row capacity ROWS and NSLOT slots.
inline constexpr long long Round2StreamIntWork(long long rows,
                                               long long nslot) {
  return rows + nslot + 1;
}

// Doubles of WORK ROUND2_STREAM needs for NSLOT slots and NFIND outputs.
inline constexpr long long Round2StreamWork(long long nslot, long long nfind) {
  return nslot * nfind + 2 * nfind * kStreamBlock + 2 * nfind * nfind +
         2 * nfind;
}

// The choice between the two evaluations of a comparison. ROUND2_FOR sweeps
// each output's column on its own and keeps both algorithms' operation x
// output matrices (8 * NFIND bytes per operation); ROUND2_STREAM sweeps all
// outputs at once and keeps slots, at a cost per operation that shrinks
// less than the dense one's with fewer outputs. Measured (bench_round2,
// graphs without dead operations, 10^4 to 10^6 operations per algorithm):
// with one output the dense sweep is 1.5x faster, with two 1.2-1.35x, with
// four 1.03-1.07x; from six outputs on the streamed one is level or faster
// (1.1-1.4x at ten, more with more outputs). The dense kernel runs below
// six outputs while its matrices stay within kDense2SweepBytes; beyond, the
// memory they take decides for the streamed sweep. With one output it
// always runs: its matrices take 16 B per operation of both algorithms,
// and the streamed sweep lowers the peak memory little (measured at 10^7
// operations: 841 MB dense in 0.47 s, 802 MB streamed in 0.72 s).
inline constexpr long long kDense2ManyOutputs = 6;
inline constexpr long long kDense2SweepBytes = 1LL << 26;

// Whether a comparison of algorithms of OPS1 and OPS2 operations and NFIND
// outputs runs ROUND2_FOR (true) or ROUND2_STREAM (false).
inline constexpr bool Round2DenseChosen(long long ops1, long long ops2,
                                        long long nfind) {
  return nfind == 1 || (nfind < kDense2ManyOutputs &&
                        8 * (ops1 + ops2) * nfind <= kDense2SweepBytes);
}

// ROUND2_STREAM: evaluate, differentiate and compare two algorithms,
// streamed (round2_stream.cpp).
//   VALUE(NOP(3),2)       out   as ROUND2_FOR
//   D(NVARY)              in    data point
//   CONS(LDC,2)           in    constants
//   RESULT                out   as ROUND2_FOR
//   NOP(3)                in    operations of 1 and 2, row capacity of
//                               VALUE, WGTLFT and WGTRGT
//   NLOP, NOPER, NROP(LDN,2)  in  as ROUND2_FOR
//   NDXOUT(LDX,2)         in    outputs as operation numbers
//   NVARY, NFIND, NPICK   in    as ROUND2_FOR
//   NERR                  out   as ROUND2_FOR, kStreamStopped, or
//                               kStreamSlots when the sweep needs more than
//                               NSLOT slots (RESULT 0.0; call again with
//                               the larger ROUND2_SLOTS count of the two)
//   WGTLFT, WGTRGT(NOP(3),2)  out  local derivatives
//   limits(3)             in    LDN, LDC, LDX
//   ToCopy                in    nonzero: fill A and B as ROUND2_FOR does
//   A(NFIND,NOP(1)), B(NFIND,NOP(2))  out  as ROUND2_FOR
//   NSLOT                 in    slots WORK holds (any capacity)
//   IWORK(Round2StreamIntWork(NOP(3), NSLOT))  work
//   WORK(Round2StreamWork(NSLOT, NFIND))       work
//   POLL                  in    null, or the hook asked between blocks
void ROUND2_STREAM(double* VALUE, const double* D, const double* CONS,
                   double& RESULT, const int* NOP, const int* NLOP,
                   const int* NOPER, const int* NROP, const int* NDXOUT,
                   const int& NVARY, const int& NFIND, const int& NPICK,
                   int& NERR, double* WGTLFT, double* WGTRGT,
                   const int* limits, const int& ToCopy, double* A, double* B,
                   const int& NSLOT, int* IWORK, double* WORK,
                   const Round1Poll* POLL);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND2_STREAM_H
