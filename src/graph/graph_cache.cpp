// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/graph_cache.h"

#include <cstring>
#include <utility>

namespace dravik {
namespace {

bool SameGuards(const CGuardSet& a, const CGuardSet& b) {
  if (a.Size() != b.Size()) return false;
  const std::vector<Guard>& x = a.Items();
  const std::vector<Guard>& y = b.Items();
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].left != y[i].left || x[i].relation != y[i].relation ||
        x[i].right != y[i].right || x[i].outcome != y[i].outcome) {
      return false;
    }
  }
  return true;
}

}  // namespace

int64_t KeptGraph::Bytes() const {
  const int64_t words = static_cast<int64_t>(left.size() + oper.size() +
                                             right.size() + out.size());
  return 8 * static_cast<int64_t>(cons.size()) + 4 * words +
         static_cast<int64_t>(sizeof(Guard)) * guards.Size();
}

bool KeptGraph::SameAs(const KeptGraph& other) const {
  // Constants compare by bits: a kept -0 is not the graph of a 0.
  if (top != other.top || cons.size() != other.cons.size()) return false;
  for (size_t i = 0; i < cons.size(); ++i) {
    if (std::memcmp(&cons[i], &other.cons[i], sizeof(double)) != 0) {
      return false;
    }
  }
  return left == other.left && oper == other.oper && right == other.right &&
         out == other.out && SameGuards(guards, other.guards);
}

void CGraphCache::Clear() {
  m_graphs.clear();
  m_nBytes = 0;
}

void CGraphCache::Keep(KeptGraph&& graph) {
  const int64_t bytes = graph.Bytes();
  if (bytes > kKeptBytes) return;
  for (size_t i = 0; i < m_graphs.size(); ++i) {
    if (m_graphs[i].SameAs(graph)) {
      Take(static_cast<int32_t>(i));
      break;
    }
  }
  m_graphs.push_front(std::move(graph));
  m_nBytes += bytes;
  while (m_graphs.size() > static_cast<size_t>(kKeptGraphs) ||
         m_nBytes > kKeptBytes) {
    m_nBytes -= m_graphs.back().Bytes();
    m_graphs.pop_back();
  }
}

KeptGraph CGraphCache::Take(int32_t i) {
  auto at = m_graphs.begin() + i;
  KeptGraph graph = std::move(*at);
  m_graphs.erase(at);
  m_nBytes -= graph.Bytes();
  return graph;
}

}  // namespace dravik
