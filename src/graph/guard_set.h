// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Guards: the branches a recorded run took, kept with its graph.
//
// An algorithm that branches on recorded values (a comparison, abs, max,
// sign, a truth test, sort) leaves one guard per decision: the nodes it
// compared, the relation, and the outcome it took. The graph is valid at
// another data point exactly when every guard has the same outcome there,
// because the run would then perform the same operations in the same order.
// So at a new point the manager evaluates the graph's values in double, the
// arithmetic the host itself performs, and re-runs the algorithm only when a
// guard flips.
//
// Operands are node numbers of the graph (constants, inputs, operations),
// renumbered with the operations when the graph is pruned; the nodes a guard
// reads are kept alive by the pruning.
#ifndef DRAVIK_GRAPH_GUARD_SET_H
#define DRAVIK_GRAPH_GUARD_SET_H

#include <cstdint>
#include <vector>

#include "base/protocol.h"

namespace dravik {

// The relations a guard may record are those of the protocol table
// (kGuardLess ... kGuardIsInf); the first six compare two values, isnan
// and isinf test one.
// Whether `relation` is one of the guard relations.
bool IsGuardRelation(int32_t relation);
// Fails with "dravik:badArgument" ("<call>: relation <r> is not one of
// 1-8 (<, <=, ...).") unless `relation` is one of them.
void RequireGuardRelation(int32_t relation, const char* call);
// Whether the relation reads a right operand.
bool GuardReadsRight(int32_t relation);
// The relation at the values (IEEE comparisons: any comparison with a NaN
// is false, except "!=").
bool GuardRelationHolds(int32_t relation, double x, double y);

struct Guard {
  int32_t left = 0;
  int32_t relation = 0;
  int32_t right = 0;  // 0 for a relation of one value
  bool outcome = false;
};

// The guards of one algorithm's graph, in recording order. Owns its entries.
class CGuardSet {
 public:
  void Clear() { m_guards.clear(); }
  void Add(const Guard& guard) { m_guards.push_back(guard); }
  bool Empty() const { return m_guards.empty(); }
  int32_t Size() const { return static_cast<int32_t>(m_guards.size()); }
  const std::vector<Guard>& Items() const { return m_guards; }

  // Pruning, with op(node) = node - nvary - 1 the 0-based operation index:
  // sets mark[op(n)] = 1 for every operation a guard reads, then, once the
  // survivors are numbered (mark[op] = new number), renumbers the operands.
  void MarkOperands(int32_t nvary, int32_t* mark) const;
  void Renumber(int32_t nvary, const int32_t* mark);

  // Whether every guard has its recorded outcome. `value` is node-indexed
  // from 1 (inputs, then operations), `cons` 1-based constants.
  bool Hold(const double* value, const double* cons) const;

 private:
  std::vector<Guard> m_guards;
};

// Values of the nodes of one algorithm's graph in double, as the host
// computes them: value[0..nvary-1] = the data point, then one per operation
// (left/oper/right 0-based from operation 1). Returns false when an operation
// is outside its domain (its value is then unknown).
bool EvaluateGraphValues(const double* data, int32_t nvary, const double* cons,
                         const int32_t* left, const int32_t* oper,
                         const int32_t* right, int32_t operations,
                         double* value);

}  // namespace dravik

#endif  // DRAVIK_GRAPH_GUARD_SET_H
