// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The graph-driven matrix analysis (analysis kind 2).
//
// The algorithm's computational graph is recorded once in graph mode by a
// CBGraphManager and then replayed into the matrices at every evaluation,
// with no host call once the graph is recorded. A liveness pass over the
// graph finds where each operand is used for the last time, so that its
// column is recycled right there, and the largest number of values alive
// at once, so that the store is sized before the replay.
//
// CBrennikGraph owns its graph manager and the two integer maps of the
// replay (grown to the needed length, never shrunk). CBrennikAGraph is the
// single-matrix variant for a comparison, sharing one CBrennik part.
#ifndef DRAVIK_STORE_BRENNIK_GRAPH_H
#define DRAVIK_STORE_BRENNIK_GRAPH_H

#include <cstdint>

#include "graph/graph_manager.h"
#include "store/brennik.h"
#include "store/brennik_a.h"

namespace dravik {

// The graph manager of one algorithm of a comparison or of a single
// analysis; it runs user algorithm m_nAlgorithm (1 or 2, 0 until set).
class CBGraphManager : public CGraphManager {
 public:
  CBGraphManager(double* data, int32_t n) : CGraphManager(data, n, 1) {}
  CBGraphManager(const CBGraphManager& other) = default;

  void RunUserAlgorithm(int algorithm, CPassContext& context) override;
  ~CBGraphManager() override = default;

  int32_t m_nAlgorithm = 0;
};

class CBrennikGraph : public virtual CBrennik {
 public:
  CBrennikGraph(double* data, int32_t n, int32_t measure);
  // The copy has the same graph; its maps are made at its first replay.
  CBrennikGraph(const CBrennikGraph& other);
  ~CBrennikGraph() override;

  // Records the graph of algorithm k when the manager asks for it, then
  // replays it into the store.
  void RunAlgorithm(int32_t k, CMatrixContext& context) override;
  HostPtr<CBrennik> Clone() const override;
  void SetData(double* data, int32_t n) override;
  void GetGraphArrays(GraphArrays& arrays) const override;
  int64_t GetAllocatedBytes() const override;
  int64_t GetUsedBytes() const override;

  // SetData with the analysis object's flag that forces a new recording.
  void SetGraphData(double* data, int32_t n, bool force);
  const CBGraphManager& Manager() const { return m_Manager; }
  // Largest number of values alive at once in the last liveness pass.
  int32_t LiveMaximum() const { return m_nLiveMaximum; }

 private:
  // Map entry (column index, negative for a constant) of a graph node.
  int32_t& MapEntry(int32_t node);
  // Value of the column of a map entry: a constant's entry is negative.
  double ValueOf(int32_t entry);
  // Backward pass: last-use flags into m_nodeMap, the maximum live count.
  int32_t Liveness(int32_t nvary, int32_t operations, int32_t outputs);

  // The recorded graph, and the replay's node and constant maps (owned).
  CBGraphManager m_Manager;
  HostArray<int32_t> m_nodeMap;
  int32_t m_nNodeMapCap = 0;
  HostArray<int32_t> m_constMap;
  int32_t m_nConstMapCap = 0;
  int32_t m_nLiveMaximum = 0;
};

class CBrennikAGraph : public CBrennikA, public CBrennikGraph {
 public:
  CBrennikAGraph(double* data, int32_t n);
  CBrennikAGraph(const CBrennikAGraph& other) = default;
  HostPtr<CBrennik> Clone() const override;
};

}  // namespace dravik

#endif  // DRAVIK_STORE_BRENNIK_GRAPH_H
