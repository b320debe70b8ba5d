// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recording passes of the graph manager: the module-driven pass of every
// evaluation, the host-driven pass, and the checks that close each run.
#include "graph/constraint_list.h"
#include "graph/pass_context.h"
#include "base/exception.h"
#include "base/memory.h"
#include "graph/graph_manager.h"

#include <utility>

namespace dravik {

// The `clearer`: however a pass is left, the recorder leaves the context and
// no algorithm is being recorded any more.
class GraphPassClearer {
 public:
  GraphPassClearer(CGraphManager& manager, CPassContext& context)
      : m_manager(manager), m_context(context) {}
  GraphPassClearer(const GraphPassClearer&) = delete;
  GraphPassClearer& operator=(const GraphPassClearer&) = delete;
  ~GraphPassClearer() {
    CGraphRecorder* recorder = m_context.Recorder();
    if (recorder != nullptr && recorder->Owner() == &m_manager) {
      m_context.InstallRecorder(nullptr);
    }
    m_manager.m_nRecording = 0;
    m_manager.m_bHostDriven = false;
    m_manager.m_constantIndex.Forget();
  }

 private:
  CGraphManager& m_manager;
  CPassContext& m_context;
};

namespace {

void EmptyConstraints(CPassContext& context) {
  if (context.Constraints() != nullptr) context.Constraints()->Empty();
}

}  // namespace

CGraphRecorder& CGraphManager::Current(CPassContext& context) const {
  CGraphRecorder* recorder = context.Recorder();
  Require(recorder != nullptr && recorder->Owner() == this,
          "the recording pass lost its graph recorder");
  return *recorder;
}

void CGraphManager::InstallNewRecorder(CPassContext& context) {
  Require(context.Recorder() == nullptr,
          "a graph recorder is already installed");
  context.InstallRecorder(MakeHost<CGraphRecorder>(*this));
}

void CGraphManager::StartRun(int32_t algorithm, bool count_first,
                             CPassContext& context) {
  m_nRecording = algorithm;
  m_guards[algorithm == 2 ? 1 : 0].Clear();
  Current(context).Reset(count_first);
}

// The details of an input size mismatch at the end of a run.
constexpr const char* kReadCounts =
    "The data point has %d values; the algorithm read %d.";

void CGraphManager::CloseRun(const CGraphRecorder& recorder) {
  const bool single = m_nAlgorithms == 1;
  const int32_t outputs = recorder.Outputs();
  if (m_nRecording == 1) {
    m_nOperations[0] = recorder.Operations();
    m_nInputs = recorder.Inputs();
    m_nConstants[0] = recorder.Constants();
    if (single) m_nOutputs = outputs;
    if (m_nInputs != m_nDataSize) {
      throw CException::Detailed(
          single ? kInputSizeMismatch : kInputSizeMismatch1, kReadCounts,
          m_nDataSize, m_nInputs);
    }
    if (outputs == 0) throw CException(single ? kNoOutput : kNoOutput1);
    if (!single && !m_bRecordAnew[1] && outputs != m_nOutputs) {
      m_bRecordAnew[1] = true;
      throw CException(kDifferentOutputCounts);
    }
    m_nOutputs = outputs;
    if (m_nOperations[0] == 0) {
      throw CException(single ? kNoOperation : kNoOperation1);
    }
    return;
  }
  Require(m_nRecording == 2 && !single,
          "CloseRun: algorithm 2 needs two algorithms");
  m_nOperations[1] = recorder.Operations();
  m_nConstants[1] = recorder.Constants();
  m_nInputs = recorder.Inputs();
  if (m_nInputs != m_nDataSize) {
    throw CException::Detailed(kInputSizeMismatch2, kReadCounts, m_nDataSize,
                               m_nInputs);
  }
  if (outputs == 0) throw CException(kNoOutput2);
  if (outputs != m_nOutputs) {
    m_bRecordAnew[0] = true;
    throw CException(kDifferentOutputCounts);
  }
  if (m_nOperations[1] == 0) throw CException(kNoOperation2);
}

void CGraphManager::AllocateFromCounts() {
  // Each array is released before its new one is taken.
  const int32_t n =
      m_nOperations[0] > m_nOperations[1] ? m_nOperations[0] : m_nOperations[1];
  const int64_t length = m_nAlgorithms == 1
                             ? static_cast<int64_t>(m_nDataSize) + n
                             : 2 * static_cast<int64_t>(n);
  m_left.Reset(static_cast<size_t>(length));
  m_oper.Reset(static_cast<size_t>(length));
  m_right.Reset(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i)
    m_left[i] = m_oper[i] = m_right[i] = 0;
  const int64_t outputs = static_cast<int64_t>(m_nOutputs) * m_nAlgorithms;
  m_out.Reset(static_cast<size_t>(outputs));
  for (int64_t i = 0; i < outputs; ++i) m_out[i] = 0;
  m_nOperationCapacity = n;
  m_nOutputCapacity = m_nOutputs;
}

void CGraphManager::CloseFirstRun(const CGraphRecorder& recorder) {
  CloseRun(recorder);
  m_bRecordAnew[0] = recorder.DataDependent();
  // The one place a comparison refuses a split first graph: whether the
  // second graph is recorded now or kept from an earlier pass. The first
  // graph is recorded again next time, so that a kept split graph never
  // slips past this check.
  if (m_nAlgorithms == 2 && m_nTop != 0) {
    m_bRecordAnew[0] = true;
    throw CException(kComparingErrorFree);
  }
}

void CGraphManager::RecordSecond(CPassContext& context) {
  StartRun(2, true, context);
  RunUserAlgorithm(2, context);
  CGraphRecorder& recorder = Current(context);
  if (!recorder.CountOnly()) {
    recorder.Prune(m_nAlgorithms);
    if (recorder.SplitNode() != 0) throw CException(kComparingErrorFree);
  }
  CloseRun(recorder);
  m_bRecordAnew[1] = recorder.DataDependent();
}

void CGraphManager::GiveUpOpenPass(CPassContext& context) {
  // A pass runs wholly inside RecordPass, or, driven by the host, between
  // BeginPass and EndPass while every call on the context is a recording
  // call. So a pass still open when a new one starts is one that a failed
  // recording call left open (or the copy of such a graph): it is given
  // up, and the graph is recorded afresh.
  if (m_nRecording == 0) return;
  { GraphPassClearer clearer(*this, context); }
  MarkForRecording();
}

bool CGraphManager::GraphHolds(const double* cons, const int32_t* left,
                               const int32_t* oper, const int32_t* right,
                               int32_t operations, const CGuardSet& guards) {
  m_guardValues.resize(static_cast<size_t>(m_nDataSize) +
                       static_cast<size_t>(operations));
  return EvaluateGraphValues(m_pData, m_nDataSize, cons, left, oper, right,
                             operations, m_guardValues.data()) &&
         guards.Hold(m_guardValues.data(), cons);
}

bool CGraphManager::ReplaceByKept(int32_t k) {
  CGraphCache& kept = m_kept[k];
  for (int32_t i = 0; i < kept.Size(); ++i) {
    const KeptGraph& g = kept.At(i);
    // The algorithms of a comparison share their output count.
    if (m_nAlgorithms == 2 && g.Outputs() != m_nOutputs) continue;
    if (!GraphHolds(g.cons.data(), g.left.data(), g.oper.data(),
                    g.right.data(), g.Operations(), g.guards)) {
      continue;
    }
    KeptGraph chosen = kept.Take(i);
    kept.Keep(Snapshot(k));
    Restore(k, std::move(chosen));
    ++m_nKeptHits;
    return true;
  }
  kept.Keep(Snapshot(k));
  return false;
}

void CGraphManager::CheckGuards() {
  if (!m_bComplete) return;
  for (int32_t k = 0; k < m_nAlgorithms; ++k) {
    if (m_bRecordAnew[k] || m_guards[k].Empty()) continue;
    ++m_nGuardChecks;
    GraphArrays graph;
    GetGraphArrays(graph, k + 1);
    if (GraphHolds(graph.cons, graph.left, graph.oper, graph.right,
                   graph.operations, m_guards[k])) {
      continue;
    }
    ++m_nGuardFlips;
    if (!ReplaceByKept(k)) m_bRecordAnew[k] = true;
  }
}

void CGraphManager::RecordPass(double* data, CPassContext& context) {
  m_pData = data;
  GiveUpOpenPass(context);
  CheckGuards();
  if (!m_bRecordAnew[0] && !m_bRecordAnew[1]) return;
  m_bComplete = false;
  EmptyConstraints(context);
  InstallNewRecorder(context);
  GraphPassClearer clearer(*this, context);
  m_nTop = 0;

  if (m_bRecordAnew[0]) {
    StartRun(1, true, context);
    RunUserAlgorithm(1, context);
    CGraphRecorder& recorder = Current(context);
    if (!recorder.CountOnly()) {
      recorder.Prune(m_nAlgorithms);
      m_nTop = recorder.SplitNode();
    }
    CloseFirstRun(recorder);
  }
  if (m_nAlgorithms == 2 && m_bRecordAnew[1]) RecordSecond(context);

  if (m_nOperationCapacity == 0) {
    // The runs above only counted: store into exactly sized storage.
    MarkForRecording();
    m_nRecording = 1;
    AllocateFromCounts();
    StartRun(1, true, context);
    EmptyConstraints(context);
    RunUserAlgorithm(1, context);
    CGraphRecorder& recorder = Current(context);
    recorder.Prune(m_nAlgorithms);
    m_nTop = recorder.SplitNode();
    CloseFirstRun(recorder);
    if (m_nAlgorithms == 2) RecordSecond(context);
  }
  // A take-over (recording call 16) during a run may have left this
  // manager with the graph of a pass that only counted: nothing is stored,
  // so this evaluation fails and the next one records anew.
  if (m_left.get() == nullptr) {
    MarkForRecording();
    throw CException("dravik:graphIncomplete",
                     "Computational graph is not complete!");
  }
  m_bComplete = true;
}

bool CGraphManager::BeginPass(double* data, CPassContext& context) {
  Require(m_nAlgorithms == 1,
          "BeginPass: host-driven passes record one algorithm");
  GiveUpOpenPass(context);
  m_pData = data;
  CheckGuards();
  if (!m_bRecordAnew[0]) return false;
  m_bComplete = false;
  EmptyConstraints(context);
  InstallNewRecorder(context);
  m_nTop = 0;
  m_bHostDriven = true;
  StartRun(1, false, context);
  return true;
}

void CGraphManager::EndPass(CPassContext& context) {
  if (!m_bRecordAnew[0]) return;
  Require(m_nRecording == 1, "EndPass: no host-driven pass is in progress");
  GraphPassClearer clearer(*this, context);
  context.RethrowPending();
  CGraphRecorder& recorder = Current(context);
  const bool stored = m_nOperationCapacity > 0;
  if (stored) {
    recorder.Prune(m_nAlgorithms);
    m_nTop = recorder.SplitNode();
  }
  CloseRun(recorder);
  m_bRecordAnew[0] = recorder.DataDependent();
  if (stored) m_bComplete = true;
}

}  // namespace dravik
