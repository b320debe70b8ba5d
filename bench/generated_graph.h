// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random straight-line graphs for the benchmarks.
//
// Each graph has 6 inputs and a given number of operations drawn at random
// from + - * /: the left operand is one of the last few nodes, the right
// operand an input in [0.5, 1.5], so no divisor is zero; an operation whose
// value at the data point would leave [0.25, 4] in magnitude is redrawn, so
// values stay moderate at every size. Outputs are spread evenly over the operations, the last output being
// the last operation. The arrays use the node-indexed layout of ROUND1_FOR
// (1-based node numbers, entry i-1 describes node i).
#ifndef DRAVIK_BENCH_GENERATED_GRAPH_H
#define DRAVIK_BENCH_GENERATED_GRAPH_H

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace dravik::bench {

constexpr int kInputs = 6;
// Left operands are drawn from this many most recent nodes.
constexpr int kOperandWindow = 8;

struct GeneratedGraph {
  int nvary = kInputs;
  int nodes = kInputs;
  std::vector<int> nlop, noper, nrop, ndxout;
  std::vector<double> data;
};

// `window` (default kOperandWindow): left operands are drawn from this many
// most recent nodes; with 1 every operation uses the one before it, so no
// operation is dead (with the default, most operations reach no output).
inline GeneratedGraph Generate(int operations, int outputs,
                               int window_size = kOperandWindow) {
  GeneratedGraph g;
  std::mt19937 rng(12345u + static_cast<unsigned>(operations));
  std::uniform_int_distribution<int> op_code(1, 4);
  std::uniform_int_distribution<int> input(1, kInputs);
  std::uniform_real_distribution<double> value(0.5, 1.5);
  for (int i = 0; i < kInputs; ++i) g.data.push_back(value(rng));
  g.nodes = kInputs + operations;
  g.nlop.assign(static_cast<std::size_t>(g.nodes), 0);
  g.noper.assign(static_cast<std::size_t>(g.nodes), 0);
  g.nrop.assign(static_cast<std::size_t>(g.nodes), 0);
  // Values at the data point, to steer the choice of operations.
  std::vector<double> v(g.data);
  v.resize(static_cast<std::size_t>(g.nodes), 0.0);
  for (int i = kInputs + 1; i <= g.nodes; ++i) {
    const int window = std::min(window_size, i - 1);
    std::uniform_int_distribution<int> back(1, window);
    const int left = i - back(rng);
    const int right = input(rng);
    const double l = v[static_cast<std::size_t>(left - 1)];
    const double r = v[static_cast<std::size_t>(right - 1)];
    // A drawn operation whose result leaves [0.25, 4] in magnitude is drawn
    // again (a few times), so that values stay moderate at any size.
    int code = op_code(rng);
    double x = 0.0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      x = code == 1 ? l + r : code == 2 ? l - r : code == 3 ? l * r : l / r;
      const double m = x < 0.0 ? -x : x;
      if (m >= 0.25 && m <= 4.0) break;
      code = op_code(rng);
    }
    v[static_cast<std::size_t>(i - 1)] = x;
    g.nlop[static_cast<std::size_t>(i - 1)] = left;
    g.noper[static_cast<std::size_t>(i - 1)] = code;
    g.nrop[static_cast<std::size_t>(i - 1)] = right;
  }
  for (int j = 1; j <= outputs; ++j) {
    const long long offset = static_cast<long long>(j) * operations / outputs;
    g.ndxout.push_back(kInputs + static_cast<int>(offset));
  }
  return g;
}

}  // namespace dravik::bench

#endif  // DRAVIK_BENCH_GENERATED_GRAPH_H
