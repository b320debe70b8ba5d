// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test graph in the layout of the high-precision replay.
#ifndef DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H
#define DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H

#include "numeric/graph_fixture.h"
#include "truth/truth_graph.h"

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

}  // namespace dravik::reference

#endif  // DRAVIK_TESTS_REFERENCE_TRUTH_LAYOUT_H
