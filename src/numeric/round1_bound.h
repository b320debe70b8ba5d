// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_BOUND: a bound on the relative error that the derivative stage of
// ROUND1_FOR / ROUND1_ACC / ROUND1_STREAM leaves in the number of one
// algorithm, through the rounding of the local partials (the elementary
// functions' ones above all, which come from the math library to within a
// few units of their last digit) and of the stage's own products and sums.
//
// Where a data derivative is the difference of large path products (the
// stable cosine 2 sin(x/2)^2 / x^2 at x = 1e-10: terms of 1e10 cancel to
// -x/8), a relative error of u in one partial is amplified by the ratio of
// the terms to their sum; nothing in the sweep itself shows it. The bound
// is a second backward sweep over absolute values, one scalar per node: with
// weights W(J) > 0 for the outputs,
//   S(i) >= sum_J W(J) |d y_J / d v_i|    (every path product taken with its
//                                          absolute value)
//   E(i) >= sum_J W(J) |computed - exact sensitivity of y_J to v_i|,
// a node i with partials p passes on
//   S(l) += |p_l| S(i),  E(l) += |p_l| (E(i) + (e_i + u_p) S(i)) + u_s S(l)
// (S(l) after the addition), e_i the relative error of node i's computed
// partials, u_p that of the stage's product and u_s that of each addition
// into a sum. The data items receive a bound on the error of the data
// derivatives, the operations one on that of their rounding sensitivities
// (a composed graph's second pass is followed likewise). The bound is of
// first order in the errors of the partials; its own rounding is covered by
// a factor of 2 on its result.
//
// The measure then turns these into a bound on its relative error:
//   codes 6, 7 (the largest singular value s of the scaled Jacobian J):
//       |ds| <= ||dJ||, the bound ||dJ||_F / s;
//   codes 1..4 (the largest generalized singular value r of the rounding
//       block R against the scaled data block D, W scaling D's columns to
//       unit length, which leaves r alone):
//       r' / r - 1 within (d + ||dR|| / (r s_min)) / (1 - d),
//       d = ||dD|| / s_min, s_min the smallest singular value of D W (from
//       a one-sided Jacobi method, less its own error), Inf for d >= 1;
//   codes <= -1 (the ratio NUM / DEN of sums of absolute values):
//       (dNUM / NUM + dDEN / DEN) / (1 - dDEN / DEN).
// Code 0 and 5 have no bound (0).
#ifndef DRAVIK_NUMERIC_ROUND1_BOUND_H
#define DRAVIK_NUMERIC_ROUND1_BOUND_H

namespace dravik {

// The derivative stages: plain double; double-double with the elementary
// partials in double; double-double with them in double-double too
// (kStreamElementaryPairs, and the exact-data stage).
inline constexpr int kBoundPlain = 0;
inline constexpr int kBoundDoubleDouble = 1;
inline constexpr int kBoundPairs = 2;
// As kBoundPairs, at the exact data: the values come in double-double from
// the data (the elementary ones in double), and their own errors are
// bounded by a forward pass first (one more double per node) and carried
// into the partials formed from them.
inline constexpr int kBoundExact = 3;

// Doubles of WORK ROUND1_BOUND needs.
inline constexpr long long Round1BoundWork(long long nodes, long long nvary,
                                           long long nfind) {
  return 3 * nodes + (nvary + nfind) * nfind + nfind;
}

// Whether the graph of NODES nodes holds an operation whose partials come
// from the math library (an elementary function other than the absolute
// value): then the bound is worth its sweep.
bool Round1HasLibraryPartials(const int& NODES, const int* NOPER,
                              const int& NVARY);

// ROUND1_BOUND (round1_bound.cpp).
//   VALUE(NODES)       in   node values after the evaluation (data first)
//   CONS(*)            in   constants
//   NODES              in   NVARY + number of operations
//   NLOP, NOPER, NROP  in   the graph, node-indexed
//   NDXOUT(NFIND)      in   output nodes
//   NVARY, NFIND       in
//   NPICK              in   the measure code
//   NTOP               in   as for ROUND1_FOR
//   RESULT             in   the number the evaluation gave
//   B(NFIND, NVARY)    in   the data derivatives, B(J, I) = dy_J/dx_I
//   WGTLFT, WGTRGT     in   the local partials in double, node-indexed, as
//                           the evaluation left them (not with
//                           kStreamFormPartials)
//   STAGE              in   kBoundPlain, kBoundDoubleDouble or kBoundPairs
//   WORK(Round1BoundWork(NODES, NVARY, NFIND))  work
// Returns the bound on the relative error of RESULT (0 where nothing is
// rounded on the way, +Inf where no bound holds).
double ROUND1_BOUND(const double* VALUE, const double* CONS, const int& NODES,
                    const int* NLOP, const int* NOPER, const int* NROP,
                    const int* NDXOUT, const int& NVARY, const int& NFIND,
                    const int& NPICK, const int& NTOP, const double& RESULT,
                    const double* B, const double* WGTLFT,
                    const double* WGTRGT, const int& STAGE, double* WORK);

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_ROUND1_BOUND_H
