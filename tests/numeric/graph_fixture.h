// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Small computational graphs for the evaluator tests, with an independent
// reference evaluator.
//
// A Graph is held in the node-indexed layout: node numbers 1..nvary are the
// data items, nvary + i is operation i, -c is constant c. ToTwoColumn()
// produces the operation-indexed columns of the two-algorithm layout.
#ifndef DRAVIK_TESTS_NUMERIC_GRAPH_FIXTURE_H
#define DRAVIK_TESTS_NUMERIC_GRAPH_FIXTURE_H

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace dravik::testing {

struct Graph {
  int nvary = 0;
  std::vector<double> cons;
  // Node-indexed; entries 1..nvary are unused.
  std::vector<int> nlop, noper, nrop;
  std::vector<int> outputs;  // node numbers

  explicit Graph(int data_items)
      : nvary(data_items),
        nlop(data_items, 0),
        noper(data_items, 0),
        nrop(data_items, 0) {}

  int Constant(double c) {
    cons.push_back(c);
    return -static_cast<int>(cons.size());
  }
  int Op(int code, int left, int right = 0) {
    nlop.push_back(left);
    noper.push_back(code);
    nrop.push_back(right);
    return static_cast<int>(nlop.size());
  }
  void Output(int node) { outputs.push_back(node); }
  int Nodes() const { return static_cast<int>(nlop.size()); }
  int Operations() const { return Nodes() - nvary; }
  int Nfind() const { return static_cast<int>(outputs.size()); }
};

// Node values of g at x computed directly from the operator table. Node
// `perturbed` (an operation) has its value multiplied by 1 + delta; when
// `frozen` is given, every operation with a positive code other than
// `perturbed` keeps its value from `frozen` instead of being recomputed.
inline std::vector<double> EvaluateReference(
    const Graph& g, const std::vector<double>& x, int perturbed = 0,
    double delta = 0.0, const std::vector<double>* frozen = nullptr) {
  std::vector<double> v(static_cast<std::size_t>(g.Nodes()) + 1, 0.0);
  for (int i = 1; i <= g.nvary; ++i) v[i] = x[i - 1];
  auto operand = [&](int ref) { return ref < 0 ? g.cons[-ref - 1] : v[ref]; };
  for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
    const int code = g.noper[i - 1];
    if (frozen != nullptr && code > 0 && i != perturbed) {
      v[i] = (*frozen)[i];
      continue;
    }
    const double l = operand(g.nlop[i - 1]);
    const double r = std::abs(code) <= 4 ? operand(g.nrop[i - 1]) : 0.0;
    double y = 0.0;
    switch (std::abs(code)) {
      case 1:
        y = l + r;
        break;
      case 2:
        y = l - r;
        break;
      case 3:
        y = l * r;
        break;
      case 4:
        y = l / r;
        break;
      case 5:
        y = std::sqrt(l);
        break;
      case 6:
        y = -l;
        break;
    }
    v[i] = i == perturbed ? y * (1.0 + delta) : y;
  }
  return v;
}

// Two graphs in the two-column layout with capacities larger than needed, so
// that every leading dimension differs from the extent in use.
struct TwoColumn {
  int ldn = 0, ldc = 0, ldx = 0;
  std::vector<double> cons;
  std::vector<int> nlop, noper, nrop, ndxout;
  int nops[2] = {0, 0};
};

inline TwoColumn ToTwoColumn(const Graph& g1, const Graph& g2) {
  TwoColumn t;
  const Graph* g[2] = {&g1, &g2};
  t.ldn = std::max(g1.Operations(), g2.Operations()) + 2;
  t.ldc = static_cast<int>(std::max(g1.cons.size(), g2.cons.size())) + 1;
  t.ldx = g1.Nfind() + 1;
  t.cons.assign(2 * t.ldc, std::numeric_limits<double>::quiet_NaN());
  t.nlop.assign(2 * t.ldn, 0);
  t.noper.assign(2 * t.ldn, 0);
  t.nrop.assign(2 * t.ldn, 0);
  t.ndxout.assign(2 * t.ldx, 0);
  for (int k = 0; k < 2; ++k) {
    t.nops[k] = g[k]->Operations();
    for (std::size_t c = 0; c < g[k]->cons.size(); ++c)
      t.cons[k * t.ldc + c] = g[k]->cons[c];
    for (int i = 1; i <= t.nops[k]; ++i) {
      const int node = g[k]->nvary + i;
      t.nlop[k * t.ldn + i - 1] = g[k]->nlop[node - 1];
      t.noper[k * t.ldn + i - 1] = g[k]->noper[node - 1];
      t.nrop[k * t.ldn + i - 1] = g[k]->nrop[node - 1];
    }
    for (int j = 1; j <= g[k]->Nfind(); ++j)
      t.ndxout[k * t.ldx + j - 1] = g[k]->outputs[j - 1] - g[k]->nvary;
  }
  return t;
}

// Central-difference step and tolerance: with h = eps^(1/3) the truncation
// and rounding errors are both of order eps^(2/3).
inline double CentralStep() { return std::cbrt(2.220446049250313e-16); }
inline double CentralTolerance() {
  const double e23 =
      std::cbrt(2.220446049250313e-16) * std::cbrt(2.220446049250313e-16);
  return 1000.0 * e23;
}

// d y_out / d delta at delta = 0 for a relative perturbation of node `op`.
inline double RelativeSensitivity(const Graph& g, const std::vector<double>& x,
                                  int op, int out_node,
                                  const std::vector<double>* frozen = nullptr) {
  const double h = CentralStep();
  const double up = EvaluateReference(g, x, op, h, frozen)[out_node];
  const double down = EvaluateReference(g, x, op, -h, frozen)[out_node];
  return (up - down) / (2.0 * h);
}

// d y_out / d x_item by central differences.
inline double DataDerivative(const Graph& g, std::vector<double> x, int item,
                             int out_node) {
  const double h = CentralStep() * std::max(1.0, std::fabs(x[item - 1]));
  const double x0 = x[item - 1];
  x[item - 1] = x0 + h;
  const double up = EvaluateReference(g, x)[out_node];
  x[item - 1] = x0 - h;
  const double down = EvaluateReference(g, x)[out_node];
  return (up - down) / (2.0 * h);
}

}  // namespace dravik::testing

#endif  // DRAVIK_TESTS_NUMERIC_GRAPH_FIXTURE_H
