// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/brennik_graph.h"

#include <algorithm>

#include "base/memory.h"

namespace dravik {

// Keeps a matrix analysis and its graph manager on the same data: construction, copying and
// SetGraphData hand both the same pointer and length. RunAlgorithm stores the algorithm number in
// the manager before recording, and that number, not the argument, selects what runs here.
void CBGraphManager::RunUserAlgorithm(int /*algorithm*/, CPassContext& context) {
  // The manager holds one algorithm's graph; which user algorithm that is
  // is the owner's choice.
  context.RunAlgorithm(m_nAlgorithm);
}

CBrennikGraph::CBrennikGraph(double* data, int32_t n, int32_t measure)
    : CBrennik(data, n, measure), m_Manager(data, n) {}

// The maps, their capacities and m_nLiveMaximum start out empty or 0, so capacity and array agree.
CBrennikGraph::CBrennikGraph(const CBrennikGraph& other)
    : CBrennik(other), m_Manager(other.m_Manager) {}

CBrennikGraph::~CBrennikGraph() = default;

HostPtr<CBrennik> CBrennikGraph::Clone() const {
  return MakeHost<CBrennikGraph>(*this);
}

void CBrennikGraph::SetData(double* data, int32_t n) {
  SetGraphData(data, n, false);
}

void CBrennikGraph::SetGraphData(double* data, int32_t n, bool force) {
  CBrennik::SetData(data, n);
  m_Manager.SetData(data, n, force);
}

void CBrennikGraph::GetGraphArrays(GraphArrays& arrays) const {
  m_Manager.GetGraphArrays(arrays, 1);
}

int64_t CBrennikGraph::GetAllocatedBytes() const {
  return CBrennik::GetAllocatedBytes() + m_Manager.ReservedBytes() +
         4 * (static_cast<int64_t>(m_nNodeMapCap) + m_nConstMapCap);
}

int64_t CBrennikGraph::GetUsedBytes() const {
  // One map entry per operation, input and constant: 10, 3 and 2 of them make 4 * 15 = 60 bytes.
  return CBrennik::GetUsedBytes() + m_Manager.UsedBytes() +
         4 * (static_cast<int64_t>(m_Manager.Operations(1)) +
              m_Manager.InputCount() + m_Manager.Constants(1));
}

// CBrennik is a virtual base, so it is built here; the CBrennik initializer in CBrennikGraph's
// constructor is skipped.
CBrennikAGraph::CBrennikAGraph(double* data, int32_t n)
    : CBrennik(data, n, 0), CBrennikA(data, n), CBrennikGraph(data, n, 0) {}

HostPtr<CBrennik> CBrennikAGraph::Clone() const {
  return MakeHost<CBrennikAGraph>(*this);
}

}  // namespace dravik
