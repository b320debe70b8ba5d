// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorded graph as dravik_truth receives it, checked before any use.
//
// The host hands over the six fields of an exported graph (constants, left
// operands, operator codes, right operands, outputs, data size) as arrays of
// doubles. CheckGraph turns them into the node-indexed layout ROUND1_FOR
// reads, after making sure that every entry is an integer where an integer
// is meant, that every operand names a constant, an input or an earlier
// operation of the same graph, that every operator code has a magnitude in
// 1..6 and that every output is an operation. Nothing is read beyond the
// counts given with the arrays.
#ifndef DRAVIK_TRUTH_TRUTH_GRAPH_H
#define DRAVIK_TRUTH_TRUTH_GRAPH_H

#include <cstddef>
#include <string>
#include <vector>

namespace dravik::truth {

// A refusal: the host error identifier and its message.
struct Failure {
  std::string id;
  std::string message;
};

// Throws the refusal "dravik_truth:<id>" with `message`.
[[noreturn]] void Refuse(const char* id, const std::string& message);

// A field as the host holds it: `count` doubles from `data` (may be null when
// count is 0).
struct FieldView {
  const double* data = nullptr;
  std::size_t count = 0;
};

// The six fields of one element of an exported graph.
struct GraphFields {
  FieldView constant;
  FieldView left;
  FieldView oper;
  FieldView right;
  FieldView output;
  FieldView data_size;
};

// One algorithm's graph in the node-indexed layout (1-based node n is at
// index n - 1; positions 1..nvary of the operation arrays are unused).
struct Graph {
  int nvary = 0;
  int operations = 0;
  std::vector<double> constants;
  std::vector<int> left;
  std::vector<int> oper;
  std::vector<int> right;
  std::vector<int> outputs;  // node numbers, always operations
  int split = 0;             // split node of a composed graph, 0 for none
};

// The 0-based index of 1-based number `node`: of a node in the
// node-indexed arrays, of constant c (operand -c) in the constants.
inline std::size_t At(int node) { return static_cast<std::size_t>(node - 1); }

// Checks the fields of algorithm `algorithm` (1 or 2, for the messages) and
// builds its graph. With `outputs_are_operations` the outputs are operation
// numbers (the layout of a compared pair) and become node numbers here.
// Throws Failure on any malformed entry.
Graph CheckGraph(const GraphFields& fields, int algorithm,
                 bool outputs_are_operations);

// The split node the single-algorithm sweep needs, derived from the signs of
// the operator codes: 0 when no code is negative, -1 when every operation
// from the first one on is error-free, otherwise the first rounded node
// after a leading error-free run (or the first operation's node when that
// one is rounded).
int SplitNode(const std::vector<int>& oper, int nvary, int operations);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_GRAPH_H
