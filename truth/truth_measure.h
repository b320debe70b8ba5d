// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The error-measuring numbers of one algorithm computed again in multiple
// precision from their definitions, so that the module's own number can be
// checked at any point.
//
// At given node values (the double values the module computed, or the
// values of the multiple-precision replay) every step runs at `bits` bits:
// the local partial derivatives of each operation by its operator's rule,
// the reverse sweeps (the second one for a composed graph, through the
// error-free operations only), the sensitivities to the rounding error of
// each operation (times the rule's multiple of the unit roundoff for an
// elementary function; 0 for a negation), and then the measure itself:
//   1..4  "JWE", "WKE", "JWL", "WKL": the largest generalized singular value
//         of the pair (rounding sensitivities S, scaled data derivatives D),
//         the square root of the largest eigenvalue of W W^T with
//         W = L^-1 S and L L^T = D D^T (+ the output term of "WKE", "WKL");
//   5     "EXP": 0;
//   <= -1 "ERE", "ERL" and the unnamed -2, -4: worst-case sums;
//   >= 6  the condition numbers (7 normwise, the others componentwise):
//         the largest singular value of the scaled Jacobian.
// No reduction or singular value routine of the module is used.
#ifndef DRAVIK_TRUTH_TRUTH_MEASURE_H
#define DRAVIK_TRUTH_TRUTH_MEASURE_H

#include "mp_array.h"
#include "truth_graph.h"

namespace dravik::truth {

// Whose definition of the codes that the analysis kinds define apart:
// the classic kind's worst-case sums for the negative codes and 0 for
// code 5; the matrix kinds' largest eigenvalues, sqrt(lambda_max(S S^T) /
// lambda_max(D D^T)) for the negative codes (D elementwise for -1,
// normwise for -3, unscaled for -2 and -4, no output term) and, for code
// 5, the generalized singular value with unscaled data derivatives; for a
// compared pair the negative codes as the ratio of the spectral norms of
// the two matrices of rounding sensitivities. Codes 1-4, 6 and 7 and the
// pair's positive codes are the same in every kind.
enum class Definition { kClassic, kMatrix };

// The number of measure code `npick` of graph g at the node values `nodes`
// (node n at index n - 1, at least g.nvary + g.operations numbers; rows
// 1..nvary are the data point), computed at `bits` bits and rounded to
// double. +Inf where the definition is infinite (the data block does not
// have full row rank); NaN where it is not defined: a zero denominator or
// output the measure divides by, more outputs than rows of a data block
// without output rows, an infinite local derivative (the square root of 0),
// or no outputs.
double RecomputeMeasure(const Graph& g, const MpArray& nodes, int npick,
                        long bits,
                        Definition definition = Definition::kClassic);

// The comparison number of a compared pair (codes 1 "JW1/2", 2 "JW2/1",
// -1 "ER1/2", -2 "ER2/1"; the magnitude 2 names the second algorithm
// first) at the node values of both algorithms: with more than one output
// and a positive code the largest generalized singular value of the two
// matrices of rounding sensitivities, otherwise the ratio of their
// Frobenius norms. +Inf where the reference's matrix does not have full
// row rank, NaN where its norm is 0 or the outputs do not match.
double RecomputePairMeasure(const Graph& first, const MpArray& first_nodes,
                            const Graph& second, const MpArray& second_nodes,
                            int npick, long bits,
                            Definition definition = Definition::kClassic);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_MEASURE_H
