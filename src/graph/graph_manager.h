// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer graph (src/graph): recording storage, recorder, recording passes,
// pruning, constraint lists. It uses base and numeric, and reaches whoever
// runs the algorithms only through CPassContext (pass_context.h).
//
// CGraphManager: the storage of the computational graph of one analysis
// object (one algorithm, or two compared) and the recording passes that fill
// it.
//
// Layouts. With one algorithm the operation arrays NLOP, NOPER and NROP are
// node-indexed: data size leading positions that hold nothing, then one entry
// per operation; outputs are node numbers. With two algorithms every array
// has two columns, column K for algorithm K, each with the capacity as its
// leading dimension; operations are indexed by operation number and, after a
// pass, outputs are operation numbers. Readers outside a pass get the base of
// each array (Cons, Left, ...); the recorder gets views positioned for the
// algorithm it records.
//
// Kept graphs. When a guard of the current graph flips, the graph is kept
// (graph_cache.h) and the kept graphs of that algorithm are tried at the
// point before the algorithm runs again; the first whose guards all hold
// takes the current one's place in the storage, so every reader (export,
// counts, the analyses) sees the graph in use. Copies carry the kept
// graphs; a take-over (Adopt), a new data size and MarkForRecording (new
// parameters, a restart) drop them with the current graph.
//
// Ownership. The manager owns CONS, NLOP, NOPER, NROP, NDXOUT, the scratch
// array of the compaction and the index of the constants being recorded,
// host blocks held in HostArray (they survive between host calls and the
// test host counts them). It refers to the data
// point without owning it, except after Adopt: the point of the other
// context is copied, since that context may go first. During a pass it creates
// a recorder, which the context owns while it is installed; the `clearer` scope
// guard removes it from the context whatever way the pass ends.
#ifndef DRAVIK_GRAPH_GRAPH_MANAGER_H
#define DRAVIK_GRAPH_GRAPH_MANAGER_H

#include <cstdint>
#include <vector>

#include "graph/graph_arrays.h"
#include "graph/constant_index.h"
#include "graph/graph_cache.h"
#include "graph/pass_context.h"
#include "graph/graph_recorder.h"
#include "graph/guard_set.h"
#include "base/memory.h"

namespace dravik {

class CPassContext;

// Start capacities of the storage that grows by doubling.
constexpr int32_t kStartConstants = 32;
constexpr int32_t kStartOutputs = 1;
constexpr int32_t kStartOperations = 1;
// Spare output slots of a graph taken over from another context.
constexpr int32_t kAdoptSpareOutputs = 20;

class CGraphManager {
 public:
  // Refers to `data` (size elements); constant storage for 32 constants per
  // algorithm; every algorithm is to be recorded.
  CGraphManager(double* data, int32_t size, int32_t algorithms);
  // A copy sized exactly to the source's counts.
  CGraphManager(const CGraphManager& other);
  CGraphManager& operator=(const CGraphManager&) = delete;
  virtual ~CGraphManager();

  // Runs algorithm 1 or 2 of the context through the host.
  virtual void RunUserAlgorithm(int algorithm, CPassContext& context);

  // --- Passes --------------------------------------------------------------
  // Records every algorithm that must be recorded anew: the first pass of a
  // fresh manager counts, allocates exactly and records again.
  void RecordPass(double* data, CPassContext& context);
  // Host-driven pass (one algorithm): installs a recorder and returns true
  // when the host must run the algorithm.
  bool BeginPass(double* data, CPassContext& context);
  void EndPass(CPassContext& context);
  void MarkForRecording();
  // A new current data point; a new size invalidates the graph.
  void SetData(double* data, int32_t size, bool force);
  // Rebuilds this manager as a one-algorithm graph from another manager's
  // recorder in mid-pass (recording call 16).
  void Adopt(const CGraphRecorder& other);

  // --- For the recorder ------------------------------------------------------
  // Views of the algorithm being recorded (bases when no pass runs).
  RecorderViews ViewsForRecorder() const;
  // Double the storage of the recorder's current algorithm (ignored when no
  // pass is in progress) and refresh the recorder's views.
  void GrowConstants(CGraphRecorder& recorder);
  void GrowOperations(CGraphRecorder& recorder);
  void GrowOutputs(CGraphRecorder& recorder);
  // Compaction work array with at least n entries.
  int32_t* Scratch(int32_t n);
  // The index of the constants of the run being recorded (constant_index.h);
  // held during a pass only.
  CConstantIndex& ConstantIndex() { return m_constantIndex; }
  CGraphRecorder* ActiveRecorder() const { return m_pActive; }
  void SetActiveRecorder(CGraphRecorder* recorder) { m_pActive = recorder; }
  void DetachRecorder(const CGraphRecorder* recorder);

  // --- Readers ---------------------------------------------------------------
  int32_t Operations(int32_t algorithm) const;
  int32_t Constants(int32_t algorithm) const;
  int32_t OutputCount() const { return m_nOutputs; }
  int32_t InputCount() const { return m_nInputs; }
  int32_t DataSize() const { return m_nDataSize; }
  int32_t Top() const { return m_nTop; }
  int32_t Algorithms() const { return m_nAlgorithms; }
  int32_t OperationCapacity() const { return m_nOperationCapacity; }
  int32_t ConstantCapacity() const { return m_nConstantCapacity; }
  int32_t OutputCapacity() const { return m_nOutputCapacity; }
  bool Complete() const { return m_bComplete; }
  bool RecordAnew(int32_t algorithm) const;
  int32_t Recording() const { return m_nRecording; }
  bool HostDriven() const { return m_bHostDriven; }
  double* Data() const { return m_pData; }
  const double* Cons() const { return m_cons.get(); }
  const int32_t* Left() const { return m_left.get(); }
  const int32_t* Oper() const { return m_oper.get(); }
  const int32_t* Right() const { return m_right.get(); }
  const int32_t* Out() const { return m_out.get(); }
  // The export views of one algorithm (any j other than 2 gives algorithm
  // 1). Sizes never exceed what the storage holds.
  void GetGraphArrays(GraphArrays& arrays, int32_t algorithm) const;
  int64_t ReservedBytes() const;
  int64_t UsedBytes() const;

  // --- Guards ----------------------------------------------------------------
  // The guards of the algorithm being recorded; the recorder appends to them.
  CGuardSet& RecordingGuards();
  // The guards of algorithm 1 or 2 (any other j gives algorithm 1).
  const CGuardSet& Guards(int32_t algorithm) const;
  // Guard checks made at new data points, and how many of them found a
  // guard whose outcome had changed (each such check re-runs the algorithm).
  int64_t GuardChecks() const { return m_nGuardChecks; }
  int64_t GuardFlips() const { return m_nGuardFlips; }
  // Flips answered by a kept graph (no run of the algorithm), and the kept
  // graphs of algorithm 1 or 2.
  int64_t KeptHits() const { return m_nKeptHits; }
  const CGraphCache& Kept(int32_t algorithm) const;

 private:
  friend class GraphPassClearer;

  void Reset();
  void ReleaseStorage();
  // Makes the data point a copy of n values that this manager owns.
  void OwnDataCopy(const double* values, int32_t n);
  void AllocateFromCounts();
  void StartRun(int32_t algorithm, bool count_first, CPassContext& context);
  // Ends a pass that a failed recording call left open.
  void GiveUpOpenPass(CPassContext& context);
  void CloseRun(const CGraphRecorder& recorder);
  // The context's recorder, which must be this manager's.
  CGraphRecorder& Current(CPassContext& context) const;
  void InstallNewRecorder(CPassContext& context);
  // Closes the run of algorithm 1 (its split node already in m_nTop); in a
  // comparison a split first graph is refused (kComparingErrorFree) and
  // marked for recording anew.
  void CloseFirstRun(const CGraphRecorder& recorder);
  // Algorithm 2 of a pass: its run, compaction and checks.
  void RecordSecond(CPassContext& context);
  // Marks for recording every complete algorithm that has guards of which
  // one has another outcome at the current data point.
  void CheckGuards();
  // Whether the graph's guards all hold at the current data point, its
  // values computed in double into m_guardValues.
  bool GraphHolds(const double* cons, const int32_t* left, const int32_t* oper,
                  const int32_t* right, int32_t operations,
                  const CGuardSet& guards);
  // Keeps the current graph of algorithm k (0-based) and puts in its place
  // the first kept graph whose guards all hold; false when none does.
  bool ReplaceByKept(int32_t k);
  KeptGraph Snapshot(int32_t k) const;
  void Restore(int32_t k, KeptGraph&& graph);
  // Grows the storage to hold at least these counts per algorithm, keeping
  // what every algorithm has stored.
  void ReserveStorage(int32_t operations, int32_t constants, int32_t outputs);

  int32_t m_nOperationCapacity = 0;
  int32_t m_nConstantCapacity = kStartConstants;
  int32_t m_nDataSize = 0;
  int32_t m_nOutputCapacity = 0;
  double* m_pData = nullptr;
  HostArray<double> m_cons;
  HostArray<int32_t> m_left;
  HostArray<int32_t> m_oper;
  HostArray<int32_t> m_right;
  HostArray<int32_t> m_out;
  int32_t m_nOperations[2] = {0, 0};
  int32_t m_nInputs = 0;
  int32_t m_nOutputs = 0;
  int32_t m_nConstants[2] = {0, 0};
  int32_t m_nTop = 0;
  bool m_bRecordAnew[2] = {true, false};
  int32_t m_nRecording = 0;
  int32_t m_nAlgorithms = 1;
  HostArray<int32_t> m_scratch;
  int32_t m_nScratch = 0;
  bool m_bComplete = false;
  // Not part of the graph: the recorder bound to this manager (so that each
  // side can forget the other when it goes first), and whether the pass in
  // progress is host-driven (only such a pass may be ended by call 15).
  CGraphRecorder* m_pActive = nullptr;
  bool m_bHostDriven = false;
  // The copied data point of an adopted graph (see Adopt).
  HostArray<double> m_ownedData;
  // The branches each algorithm's last run took, the node values the guard
  // check computes into, and the check counts.
  CGuardSet m_guards[2];
  std::vector<double> m_guardValues;
  int64_t m_nGuardChecks = 0;
  int64_t m_nGuardFlips = 0;
  CGraphCache m_kept[2];
  int64_t m_nKeptHits = 0;
  // Recording work, not part of the graph: never copied, released when a
  // pass ends, forgotten wherever the constants are rewritten.
  CConstantIndex m_constantIndex;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_GRAPH_MANAGER_H
