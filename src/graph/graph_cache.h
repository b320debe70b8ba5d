// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kept graphs: earlier recorded graphs of one guarded algorithm.
//
// A search moves back and forth across the boundaries of a few branch
// patterns (a probe steps over a pivot change and the next step comes
// back), so the graph a guard flip calls for is often one an earlier run
// already recorded. The manager keeps the last few graphs it replaced,
// each with its guards, and at a point where the current graph's guards do
// not all hold it tries them before running the algorithm again: a kept
// graph whose every guard holds there is the graph the run would record,
// for the same reason the current one is while its guards hold.
//
// Bounds: at most kKeptGraphs graphs and kKeptBytes bytes per algorithm; a
// graph larger than that is not kept. The most recently used come first,
// and the least recently used leave first.
#ifndef DRAVIK_GRAPH_GRAPH_CACHE_H
#define DRAVIK_GRAPH_GRAPH_CACHE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "graph/guard_set.h"

namespace dravik {

constexpr int32_t kKeptGraphs = 16;
constexpr int64_t kKeptBytes = int64_t{64} << 20;

// One algorithm's complete graph, copied out of the manager's storage:
// constants, the operations (0-based from operation 1), the outputs (node
// or operation numbers as the manager's layout has them), the guards, and
// the split node of the error-free head. Owns its arrays.
struct KeptGraph {
  std::vector<double> cons;
  std::vector<int32_t> left;
  std::vector<int32_t> oper;
  std::vector<int32_t> right;
  std::vector<int32_t> out;
  CGuardSet guards;
  int32_t top = 0;

  int32_t Operations() const { return static_cast<int32_t>(oper.size()); }
  int32_t Constants() const { return static_cast<int32_t>(cons.size()); }
  int32_t Outputs() const { return static_cast<int32_t>(out.size()); }
  int64_t Bytes() const;
  bool SameAs(const KeptGraph& other) const;
};

// The kept graphs of one algorithm, most recently used first. Owns them.
class CGraphCache {
 public:
  void Clear();
  int32_t Size() const { return static_cast<int32_t>(m_graphs.size()); }
  int64_t Bytes() const { return m_nBytes; }
  const KeptGraph& At(int32_t i) const { return m_graphs[static_cast<size_t>(i)]; }

  // Puts `graph` first, drops an equal graph kept before, then the least
  // recently used until the bounds hold (a graph beyond the byte bound
  // alone is not kept).
  void Keep(KeptGraph&& graph);
  // Removes graph i and hands it over.
  KeptGraph Take(int32_t i);

 private:
  std::deque<KeptGraph> m_graphs;
  int64_t m_nBytes = 0;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_GRAPH_CACHE_H
