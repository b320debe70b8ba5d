// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The streamed evaluation of one algorithm: ROUND1_FOR / ROUND1_ACC /
// ROUND1_EXACT without the node x output matrix of sensitivities.
//
// The backward sweep runs over all outputs at once, node by node from the
// last one down. A node's sensitivities live in a slot from the moment its
// highest user is swept until the sweep reaches the node itself; slots are
// handed out during the sweep from a stack of free ones (ROUND1_SLOTS
// counts how many a graph needs), so the sensitivities take (number of
// slots) x NFIND doubles, the graph's width times the outputs, not its
// length. Each swept node yields one row of rounding-error
// sensitivities (one entry per output); rows are gathered into blocks of
// kStreamBlock nodes and each block is folded at once into what the
// measures need and dropped:
//   1..4  the NFIND x NFIND triangular factor of the rounding block (a
//         Householder update of the factor by the block), then OMEGA1_REDUCED
//   <= -1 the sums of absolute values of each output's column (compensated
//         summation), then GETER1_REDUCED
//   >= 6  nothing: CONDIT reads the data derivatives only
//   0, 5  nothing.
// Between two blocks the caller's poll (if any) is asked whether to go on.
//
// Agreement with the reference kernels (ROUND1_FOR, ROUND1_ACC,
// ROUND1_EXACT, the same arguments): the forward values, the local
// partials, the data derivatives and every rounding sensitivity are the same
// numbers, computed by the same operations in the same order (the slots
// only move them; a slot just taken receives a product where the reference
// adds it to a zero entry, the same number; a zero may differ in sign), so
// "EXP", the condition numbers (codes >= 6), the host matrices A and B and
// RESULT for code 0 agree bit for bit. Where a sensitivity overflows, both
// numbers are not finite. The sums of absolute values are formed in
// another order: both sums are of the same n nonnegative terms, the
// reference within (n - 1) u of the exact sum and the streamed one
// (compensated) within 2u, so the GETER1 numbers differ by at most
// (n + 1) u relative, n the number of operations. The triangular factor
// of the rounding block has the same Gram matrix as the reference's up to a
// backward error of c * NFIND * u in each column (Householder reductions of
// the same rows, in another order), and the reference forms that Gram
// matrix by sums over all n rows, within about n u; the measures 1..4
// depend on the Gram matrix only, so the numbers agree to (c * NFIND + n) * u
// times the conditioning of the generalized singular value problem (the
// tests hold both paths to 64 * (NFIND + 2) * u on short graphs whose data
// factor is well conditioned, and to that plus n u on graphs of up to 2^19
// nodes).
#ifndef DRAVIK_NUMERIC_ROUND1_STREAM_H
#define DRAVIK_NUMERIC_ROUND1_STREAM_H

#include "numeric/round_failure.h"

namespace dravik {

// Nodes whose rounding rows are folded into the measure's reduction at
// once; also the interval (in swept nodes) at which the poll is asked.
inline constexpr int kStreamBlock = 64;

// Failure number of an evaluation the poll stopped.
inline constexpr int kStreamStopped = nerr::kStopped;

// Failure number of a sweep whose work space holds too few slots.
inline constexpr int kStreamSlots = nerr::kSlots;

// The hook between two blocks of the sweep: go_on(state) is called after
// every kStreamBlock nodes of a backward pass; a return of 0 ends the
// evaluation at once with NERR = kStreamStopped and RESULT = 0.0. The
// function must not throw; it is where the layer above checks for a
// pending interrupt (the numerical routine itself never reaches the host).
struct Round1Poll {
  int (*go_on)(void* state);
  void* state;
};

// The derivative stage of ROUND1_STREAM.
enum Round1StreamMode : int {
  kStreamPlain = 0,       // double, as ROUND1_FOR
  kStreamAccurate = 1,    // double-double derivatives, as ROUND1_ACC
  kStreamExactData = 2,   // double-double values too, as ROUND1_EXACT
};

// ROUND1_SLOTS: the number of slots the streamed sweep of a graph needs
// (round1_stream.cpp). A node's slot is its own from its highest user (or
// from the start, for an output) down to the node itself; data item I has
// slot I.
//   NODES              in    NVARY + number of operations
//   NLOP, NOPER, NROP  in    the graph, node-indexed, as for ROUND1_FOR
//   NDXOUT(NFIND)      in    output nodes
//   NVARY, NFIND       in
//   IWORK(2*NODES)     work
// Returns NSLOT (NVARY <= NSLOT <= NODES), the number of slots
// ROUND1_STREAM holds at once on this graph (its first pass).
int ROUND1_SLOTS(const int& NODES, const int* NLOP, const int* NOPER,
                 const int* NROP, const int* NDXOUT, const int& NVARY,
                 const int& NFIND, int* IWORK);

// Ints of IWORK ROUND1_STREAM needs for NODES nodes and NSLOT slots.
inline constexpr long long Round1StreamIntWork(long long nodes,
                                               long long nslot) {
  return nodes + nslot + 2;
}

// Added to a Round1StreamMode: the sweep forms the arithmetic operations'
// local partials again from the values of each node and its operands (by
// the forward pass's expressions, so the same numbers) instead of keeping
// them from the forward pass, which then keeps only those of the elementary
// functions. That writes and reads 16 bytes per node less and spends
// nothing on nodes the sweep passes by; on graphs where every node is
// swept, keeping them was measured faster. The exact-data stage always
// keeps them.
inline constexpr int kStreamFormPartials = 4;

// Added to kStreamAccurate: the elementary functions' partials in
// double-double too (elementary_pairs.h), formed at each node's own row in
// the sweep; a few hundred nanoseconds per elementary node, so the classic
// analysis asks for them only where its bound says the partials in double
// cannot be trusted. The exact-data stage always forms them.
inline constexpr int kStreamElementaryPairs = 8;

// The derivative stage of a MODE (a Round1StreamMode, perhaps with
// kStreamFormPartials or kStreamElementaryPairs added).
inline constexpr int Round1StreamStage(int mode) {
  return mode & ~(kStreamFormPartials | kStreamElementaryPairs);
}

// Whether ROUND1_STREAM in MODE keeps every node's local partials from its
// forward pass: in WGTLFT / WGTRGT, rounded to double (the double-double
// stage forms the low parts of a quotient's partials again from them in
// the sweep, the same numbers), at the exact data in double-double, four
// doubles per node in WORK.
inline constexpr bool Round1StreamKeepsPartials(int mode) {
  return Round1StreamStage(mode) == kStreamExactData ||
         (mode & kStreamFormPartials) == 0;
}

// Doubles of WORK ROUND1_STREAM needs for NODES nodes, NSLOT slots, NFIND
// outputs and the given mode.
inline constexpr long long Round1StreamWork(long long nodes, long long nslot,
                                            long long nfind, int mode) {
  const int stage = Round1StreamStage(mode);
  const long long copies = stage == kStreamPlain ? 1 : 2;
  const long long partials = stage == kStreamExactData ? 4 * nodes : 0;
  const long long value_lo = stage == kStreamExactData ? nodes : 0;
  return copies * nslot * nfind + 2 * nfind * kStreamBlock + 2 * nfind +
         partials + value_lo;
}

// The choice between the two evaluations of one algorithm. The dense
// reference kernels (ROUND1_FOR, ROUND1_ACC, ROUND1_EXACT) keep the node x
// output matrix of sensitivities but spend nothing on slots or on folding
// blocks: on graphs without dead operations they were measured faster with
// one output in every stage (a single column read and written strictly in
// order, as the node values are), and in double with up to ten outputs
// while the matrix stays small (1 MiB, near a core's share of the cache).
// Beyond, and with more outputs, the streamed sweep is the faster one (it
// sweeps all outputs at once in vectors), and on long graphs it keeps its
// smaller working memory.
// Both give the same numbers within the bound stated above.
//
// Nodes up to which a one-output evaluation with double-double derivatives
// runs the dense kernel; in double it runs the dense kernel at every size
// (on graphs without dead operations measured at 0.67x (WKL) to 0.72x
// (code 0) the time of the streamed sweep at 10^6 nodes, for 4 bytes per
// node more; in double-double 0.89x (WKL), but for
// 44 bytes per node more, so beyond this bound the streamed sweep's smaller
// memory is kept).
inline constexpr long long kDenseOneOutputNodes = 1LL << 19;
// Outputs up to which an evaluation in double may run the dense kernel, and
// the bytes of its node x output matrix up to which it does.
inline constexpr long long kDenseFewOutputs = 10;
inline constexpr long long kDenseSweepBytes = 1LL << 20;

// Whether the evaluation of NODES nodes and NFIND outputs in MODE runs the
// dense kernel (true) or ROUND1_STREAM (false).
inline constexpr bool Round1DenseChosen(long long nodes, long long nfind,
                                        int mode) {
  if (nfind == 1) {
    return Round1StreamStage(mode) == kStreamPlain ||
           nodes <= kDenseOneOutputNodes;
  }
  return Round1StreamStage(mode) == kStreamPlain && nfind <= kDenseFewOutputs &&
         8 * nodes * nfind <= kDenseSweepBytes;
}

// Rows of the reduced matrix D of ROUND1_STREAM.
inline constexpr long long Round1StreamRows(long long nvary, long long nfind) {
  return nvary + 2 * nfind;
}

// ROUND1_STREAM: evaluate, differentiate and measure one algorithm,
// streamed (round1_stream.cpp).
//   VALUE(NODES)       in/out  as ROUND1_FOR
//   CONS(*)            in      constants
//   RESULT             out     as ROUND1_FOR
//   NODES              in      NVARY + number of operations (NOP(1))
//   NLOP, NOPER, NROP  in      the graph
//   NDXOUT(NFIND)      in      output nodes
//   NVARY, NFIND, NPICK, NTOP  in  as ROUND1_FOR
//   NERR               out     as ROUND1_FOR, or kStreamStopped
//   WGTLFT, WGTRGT     out     local derivatives in double: as ROUND1_FOR
//                              in the plain and the accurate stage, as
//                              ROUND1_EXACT at the exact data; with
//                              kStreamFormPartials those of the elementary
//                              operations only, in node order (entry e for
//                              the e-th one; NODES - NVARY entries always
//                              suffice)
//   NDCOL(NFIND)       work
//   ToCopy             in      nonzero: fill A and B as ROUND1_FOR does (A
//                              null: B alone)
//   A(NFIND, NODES-NVARY), B(NFIND, NVARY)  out  as ROUND1_FOR
//   NSLOT              in      slots WORK holds: ROUND1_SLOTS's count, or
//                              any capacity; when the sweep needs more it
//                              ends with NERR = kStreamSlots and RESULT 0.0
//                              (call again with ROUND1_SLOTS's count)
//   IWORK(Round1StreamIntWork(NODES, NSLOT))  work
//   D(LDD, NFIND)      out     rows 1..NVARY the data derivatives (D(I, J) =
//                              dy_J/dx_I); work space of the measures after;
//                              LDD >= Round1StreamRows(NVARY, NFIND)
//   LDD                in
//   WORK(Round1StreamWork(NODES, NSLOT, NFIND, MODE))  work
//   MODE               in      a Round1StreamMode, perhaps with
//                              kStreamFormPartials added
//   POLL               in      null, or the hook asked between blocks
void ROUND1_STREAM(double* VALUE, const double* CONS, double& RESULT,
                   const int& NODES, const int* NLOP, const int* NOPER,
                   const int* NROP, const int* NDXOUT, const int& NVARY,
                   const int& NFIND, const int& NPICK, const int& NTOP,
                   int& NERR, double* WGTLFT, double* WGTRGT, int* NDCOL,
                   const int& ToCopy, double* A, double* B, const int& NSLOT,
                   int* IWORK, double* D, const int& LDD, double* WORK,
                   const int& MODE, const Round1Poll* POLL);

// The part of OMEGA1 after the reduction of the rounding block (omega1.cpp).
//   VALUE in; D(LDD, NFIND) in/out: rows 1..NVARY the data derivatives,
//   rows NVARY+1..NVARY+NFIND an NFIND x NFIND matrix with the rounding
//   block's column Gram matrix; work after (rows up to NVARY + 2*NFIND).
//   RESULT out; NDXOUT in; NVARY in; LDD in (>= NVARY + 2*NFIND); NFIND in;
//   NPICK in (1..4); NERR out (set only on failure); NDCOL work.
void OMEGA1_REDUCED(const double* VALUE, double* D, double& RESULT,
                    const int* NDXOUT, const int& NVARY, const int& LDD,
                    const int& NFIND, const int& NPICK, int& NERR, int* NDCOL);

// GETER1 with its numerator given (geter1.cpp): RNUM is the largest, over
// the outputs, sum of absolute rounding-error sensitivities. DERIVS holds
// the data derivatives in rows 1..NVARY; the other arguments as GETER1.
void GETER1_REDUCED(const double* VALUE, const double* DERIVS, double& RESULT,
                    const int* NDXOUT, const int& NVARY, const int& LDD,
                    const int& NFIND, const int& NPICK, int& NERR,
                    const double& RNUM);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND1_STREAM_H
