// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One evaluation of the module's classic kernels (ROUND1_FOR and its
// accurate variants) on a test graph, with the buffers sized as the
// analysis object sizes them, for the tests that compare the module's
// numbers and node values with a reference.
#ifndef DRAVIK_TESTS_REFERENCE_CLASSIC_RUN_H
#define DRAVIK_TESTS_REFERENCE_CLASSIC_RUN_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "numeric/graph_fixture.h"
#include "numeric/round1.h"

namespace dravik::reference {

// The arrays of one run on g at x: node values (the data in the first
// rows), derivatives, weights and output columns, with a leading dimension
// that holds every node and two rows per output.
struct ClassicBuffers {
  ClassicBuffers(const testing::Graph& g, const std::vector<double>& x)
      : nodes(g.Nodes()),
        nfind(g.Nfind()),
        ld(std::max(nodes, g.nvary + 2 * nfind)),
        value(ld, 0.0),
        derivs(std::size_t(ld) * nfind, 0.0),
        wl(ld, 0.0),
        wr(ld, 0.0),
        ndcol(nfind, 0),
        nop{nodes, ld} {
    std::copy(x.begin(), x.end(), value.begin());
  }

  // The node values after the run, node-indexed from 1 (entry 0 unused).
  std::vector<double> NodeValues() const {
    std::vector<double> v(1, 0.0);
    v.insert(v.end(), value.begin(), value.begin() + nodes);
    return v;
  }

  int nodes, nfind, ld;
  std::vector<double> value, derivs, wl, wr;
  std::vector<int> ndcol;
  int nop[2];
  double a = 0.0, b = 0.0;  // the host-driven pass's two scalars, unused
};

// The constants of g as the kernels take them: a valid address also when
// there are none (the kernels read none then).
inline const double* Constants(const testing::Graph& g) {
  static const double none = 0.0;
  return g.cons.empty() ? &none : g.cons.data();
}

// ROUND1_FOR on the buffers with measure `npick` and split node `split`:
// its number into `result`, its failure number returned.
inline int RunRound1For(const testing::Graph& g, ClassicBuffers& buf, int npick,
                        double& result, int split = 0) {
  int nerr = 0;
  ROUND1_FOR(buf.value.data(), buf.derivs.data(), Constants(g), result, buf.nop,
             g.nlop.data(), g.noper.data(), g.nrop.data(), g.outputs.data(),
             g.nvary, buf.nfind, npick, split, nerr, buf.wl.data(),
             buf.wr.data(), buf.ndcol.data(), 0, &buf.a, &buf.b);
  return nerr;
}

}  // namespace dravik::reference

#endif  // DRAVIK_TESTS_REFERENCE_CLASSIC_RUN_H
