// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_graph.h"

#include <climits>
#include <cmath>
#include <string>

#include "base/operator_table.h"

namespace dravik::truth {
namespace {

// Largest node count accepted: the sweep indexes its arrays with int and
// needs room for two extra rows per output.
constexpr long long kMaxNodes = INT_MAX / 4;

std::string Num(long long v) { return std::to_string(v); }

std::string Where(const char* field, std::size_t k, int algorithm) {
  return "entry " + Num(static_cast<long long>(k) + 1) + " of field \"" +
         field + "\" of algorithm " + Num(algorithm);
}

// Entry k (0-based) of a field as an integer. A value that is not a finite
// integer is refused; magnitudes beyond 2^53 are clamped (every range check
// that follows refuses them anyway).
long long IntegerEntry(const FieldView& field, std::size_t k, const char* name,
                       int algorithm) {
  const double v = field.data[k];
  if (!std::isfinite(v) || v != std::trunc(v)) {
    Refuse("notInteger", Where(name, k, algorithm) + " is not an integer");
  }
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (v > kLimit) return static_cast<long long>(kLimit);
  if (v < -kLimit) return -static_cast<long long>(kLimit);
  return static_cast<long long>(v);
}

// Whether `ref` names a constant (-constants..-1) or a node below `node`.
bool OperandInGraph(long long ref, long long node, long long constants) {
  if (ref < 0) return -ref <= constants;
  return ref >= 1 && ref < node;
}

// Checks operation i (0-based) of the fields f, whose node is nvary + i +
// 1, and enters it into g: an integer operator code of a recordable
// magnitude, operands that name a constant or an earlier node, and a right
// operand of 0 for a unary operator.
void CheckOperation(const GraphFields& f, std::size_t i, long long nvary,
                    long long constants, int algorithm, Graph& g) {
  const long long node = nvary + static_cast<long long>(i) + 1;
  const std::size_t at = static_cast<std::size_t>(node - 1);
  const long long code = IntegerEntry(f.oper, i, "operator", algorithm);
  const long long magnitude = code < 0 ? -code : code;
  if (magnitude > 2147483647LL ||
      !IsRecordableOperator(static_cast<int>(magnitude))) {
    Refuse("operatorRange",
           Where("operator", i, algorithm) + " is " + Num(code) +
               "; operator codes are " +
               OperatorCodeList(IsRecordableOperator, "and", "..") +
               ", negative for error-free operations");
  }
  const long long left = IntegerEntry(f.left, i, "left", algorithm);
  const long long right = IntegerEntry(f.right, i, "right", algorithm);
  std::string range =
      "; operation " + Num(static_cast<long long>(i) + 1) + " may use ";
  if (constants > 0) range += "constants -" + Num(constants) + "..-1 and ";
  range += node > 1 ? "nodes 1.." + Num(node - 1) : "no node";
  if (!OperandInGraph(left, node, constants)) {
    Refuse("operandRange", Where("left", i, algorithm) + " is " + Num(left) +
                               ", outside the graph" + range);
  }
  if (ReadsRightOperand(static_cast<int>(magnitude))) {
    if (!OperandInGraph(right, node, constants)) {
      Refuse("operandRange", Where("right", i, algorithm) + " is " +
                                 Num(right) + ", outside the graph" + range);
    }
  } else if (right != 0) {
    Refuse("operandRange", Where("right", i, algorithm) + " is " + Num(right) +
                               "; a unary operation has right operand 0");
  }
  g.left[at] = static_cast<int>(left);
  g.oper[at] = static_cast<int>(code);
  g.right[at] = static_cast<int>(right);
}

// Checks the output field and enters the outputs into g as node numbers:
// operation nodes nvary+1..nvary+m, or, with `outputs_are_operations` (a
// compared pair), operation numbers 1..m.
void CheckOutputs(const FieldView& output, long long nvary, std::size_t m,
                  bool outputs_are_operations, int algorithm, Graph& g) {
  const long long nodes = nvary + static_cast<long long>(m);
  const long long first = outputs_are_operations ? 1 : nvary + 1;
  const long long last =
      outputs_are_operations ? static_cast<long long>(m) : nodes;
  g.outputs.reserve(output.count);
  for (std::size_t j = 0; j < output.count; ++j) {
    const long long out = IntegerEntry(output, j, "output", algorithm);
    if (out < first || out > last) {
      Refuse("outputRange",
             Where("output", j, algorithm) + " is " + Num(out) + "; outputs" +
                 (outputs_are_operations ? " of a compared pair are operation"
                                           " numbers "
                                         : " are operation nodes ") +
                 Num(first) + ".." + Num(last));
    }
    g.outputs.push_back(
        static_cast<int>(outputs_are_operations ? out + nvary : out));
  }
}

}  // namespace

void Refuse(const char* id, const std::string& message) {
  throw Failure{std::string("dravik_truth:") + id, message};
}

Graph CheckGraph(const GraphFields& f, int algorithm,
                 bool outputs_are_operations) {
  if (f.data_size.count != 1) {
    Refuse("fieldShape", "field \"data_size\" of algorithm " + Num(algorithm) +
                             " must be a scalar");
  }
  const long long nvary = IntegerEntry(f.data_size, 0, "data_size", algorithm);
  if (nvary < 0 || nvary > kMaxNodes) {
    Refuse("dataSize", "field \"data_size\" of algorithm " + Num(algorithm) +
                           " must lie in 0.." + Num(kMaxNodes));
  }
  const std::size_t m = f.oper.count;
  if (f.left.count != m || f.right.count != m) {
    Refuse("fieldShape",
           "fields \"left\", \"operator\" and \"right\" of algorithm " +
               Num(algorithm) + " must have the same length (" +
               Num(static_cast<long long>(f.left.count)) + ", " +
               Num(static_cast<long long>(m)) + ", " +
               Num(static_cast<long long>(f.right.count)) + ")");
  }
  const long long nodes = nvary + static_cast<long long>(m);
  const long long outputs = static_cast<long long>(f.output.count);
  if (nodes + 2 * outputs > kMaxNodes) {
    Refuse("graphSize",
           "the graph of algorithm " + Num(algorithm) + " is too large");
  }
  const long long constants = static_cast<long long>(f.constant.count);

  Graph g;
  g.nvary = static_cast<int>(nvary);
  g.operations = static_cast<int>(m);
  g.constants.assign(f.constant.data, f.constant.data + f.constant.count);
  const std::size_t size = static_cast<std::size_t>(nodes);
  g.left.assign(size, 0);
  g.oper.assign(size, 0);
  g.right.assign(size, 0);

  for (std::size_t i = 0; i < m; ++i) {
    CheckOperation(f, i, nvary, constants, algorithm, g);
  }

  CheckOutputs(f.output, nvary, m, outputs_are_operations, algorithm, g);
  g.split = SplitNode(g.oper, g.nvary, g.operations);
  return g;
}

int SplitNode(const std::vector<int>& oper, int nvary, int operations) {
  int a = 0;
  for (int i = 1; i <= operations; ++i) {
    const int c = oper[static_cast<std::size_t>(nvary + i - 1)];
    if (i == 1 && c < 0) a = -1;
    if (a == -1 && c > 0) a = i;
    if (a == 0 && i > 1 && c < 0) a = 1;
  }
  return a <= 0 ? a : a + nvary;
}

}  // namespace dravik::truth
