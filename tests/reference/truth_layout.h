// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test graph in the layout of the high-precision replay, and its
// measures from their definition at the values the algorithm computes.
#ifndef DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H
#define DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H

#include <mpfr.h>

#include <cstddef>
#include <vector>

#include "base/operator_table.h"
#include "numeric/graph_fixture.h"
#include "truth/mp_array.h"
#include "truth/truth_graph.h"
#include "truth/truth_measure.h"

namespace dravik::reference {

// The replay's layout of g (the same node-indexed arrays); `split` is the
// first rounded node of a leading error-free run (0: none).
inline truth::Graph ToTruth(const testing::Graph& g, int split = 0) {
  truth::Graph t;
  t.nvary = g.nvary;
  t.operations = g.Operations();
  t.constants = g.cons;
  t.left = g.nlop;
  t.oper = g.noper;
  t.right = g.nrop;
  t.outputs = g.outputs;
  t.split = split;
  return t;
}

// The value of operator `code` at x (and y) by its row's rule.
inline double ValueOf(int code, double x, double y) {
  const OperatorRule* row = OperatorRow(code);
  return row->value(x, row->arity == 1 ? 0.0 : y);
}

// The node values of g at x as the algorithm computes them (node n at
// index n; index 0 unused).
inline std::vector<double> NodeValues(const testing::Graph& g,
                                      const std::vector<double>& x) {
  std::vector<double> v(static_cast<std::size_t>(g.Nodes()) + 1, 0.0);
  for (int i = 1; i <= g.nvary; ++i) v[i] = x[i - 1];
  auto operand = [&](int ref) { return ref < 0 ? g.cons[-ref - 1] : v[ref]; };
  for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
    const int code = g.noper[i - 1];
    v[i] = ValueOf(code, operand(g.nlop[i - 1]),
                   ReadsRightOperand(code) ? operand(g.nrop[i - 1]) : 0.0);
  }
  return v;
}

// g's node values at x, in 400 bits.
inline void SetTruthValues(truth::MpArray& values, const testing::Graph& g,
                           const std::vector<double>& x) {
  const std::vector<double> v = NodeValues(g, x);
  for (std::size_t k = 1; k < v.size(); ++k) {
    mpfr_set_d(values[k - 1], v[k], MPFR_RNDN);
  }
}

// The measure of one algorithm or the comparison number of a pair at x,
// from its definition in 400 bits at the computed values.
inline double Definition(const std::vector<testing::Graph>& graphs,
                         int measure, const std::vector<double>& x) {
  truth::MpArray first(static_cast<std::size_t>(graphs[0].Nodes()), 400);
  SetTruthValues(first, graphs[0], x);
  if (graphs.size() == 1) {
    return truth::RecomputeMeasure(ToTruth(graphs[0]), first, measure, 400);
  }
  truth::MpArray second(static_cast<std::size_t>(graphs[1].Nodes()), 400);
  SetTruthValues(second, graphs[1], x);
  return truth::RecomputePairMeasure(ToTruth(graphs[0]), first,
                                     ToTruth(graphs[1]), second, measure,
                                     400);
}

}  // namespace dravik::reference

#endif  // DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H
