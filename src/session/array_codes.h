// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The array recording calls, after the scalar codes 1-16, with the same
// numbers in graph and matrix mode.
//
// Each records in one host call exactly the scalar operations the scalar
// codes would record for the array, element by element in column-major
// order (the order of a loop i = 1:numel), so that the graph, the matrices
// and every number computed from them are the same as on the scalar path.
// Arrays are passed as real double arrays; shapes are the two-dimensional
// ones the host reports, and results take the shape of the operand (the
// value class restores shapes of more dimensions itself).
//
//  17 inputs         (n)                          -> nodes 1xn, values 1xn
//  18 outputs        (nodes) | matrix: (nodes, values)          -> 1
//  19 constants      (values)                     -> nodes, shape of values
//  20 unary          (nodes, op) | matrix: (nodes, op, x, z)    -> nodes
//  21 binary         (left, op, right) | matrix: (left, op, right, x, y, z)
//                    one side may be a single element (scalar expansion)
//                                                  -> nodes, expanded shape
//  22 reduction      (nodes, op, values), op 1 sum or 3 product, per column
//                    from the first row to the last; an empty column is the
//                    constant 0 (sum) or 1 (product)  -> nodes 1xc, values
//  23 dot products   (left, right, x, y): every product first, then per
//                    column their sum from the first row to the last
//                                                  -> nodes 1xc, values
//  24 matrix product (A, B, x, y): entry (i, j), rows outer and columns
//                    inner, is a(i,1) b(1,j) + a(i,2) b(2,j) + ... in order
//                    of k; an inner size of 0 gives the constant 0
//                                                  -> nodes mxr, values
//  25 references     (nodes): one more reference each (matrix mode)
//                                                  -> nodes
//  26 releases       (nodes): one reference less each (matrix mode) -> 1
//  28 expanded binary (left, op, right), graph mode: the host's expansion
//                    of singleton dimensions (a scalar, a row with a matrix,
//                    a column with a row, arrays of more dimensions), the
//                    operations in the column-major order of the result
//                                                  -> nodes, the result's
//                                                     full shape
//  29 packed constants (values), graph mode    -> packed, shape of values
//  30 packed binary  (left, op, right), graph mode: code 28 on packed
//                    operands, op + - .* ./    -> packed, the result's
//                                                  full shape
//  31 packed unary   (operand, op), graph mode: code 20 on a packed
//                    operand, op negation, abs or sqrt
//                                                  -> packed, its shape
// A packed array holds recorded values as the value class keeps them: a
// complex array whose real parts are the values and whose imaginary parts
// the node numbers, so that one array carries both and one call answers
// both; codes 30 and 31 compute the values of their results, each the one
// rounded operation the host computes on doubles.
// Codes 22-24 compute the values of the results in the same order as the
// operations, and answer them as the second result: the value class cannot
// compute them itself in that order without a loop.
#ifndef DRAVIK_SESSION_ARRAY_CODES_H
#define DRAVIK_SESSION_ARRAY_CODES_H

#include <cstdint>

#include "base/protocol.h"

namespace dravik {


constexpr int32_t kFirstArrayCode = kInputArray;
constexpr int32_t kLastArrayCode = kReleaseArray;

inline bool IsArrayCode(int32_t code) {
  return code >= kFirstArrayCode && code <= kLastArrayCode;
}

}  // namespace dravik

#endif  // DRAVIK_SESSION_ARRAY_CODES_H
