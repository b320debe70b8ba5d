// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CDravik: the context behind one handle.
//
// A context owns its analysis object, the names of the user's algorithms,
// the stored data point and parameters, the failure counters and reporting
// mode, and the state of a run of the algorithms. It lives on the host's
// persistent allocator from the call that creates it until command 1006 (or
// until the host unloads the module), and is reached from the host only
// through the registry identity held in its handle.
//
// Ownership. The registry owns the context (registry.h). The context owns
// its analysis object and the recorder of a pass in progress (HostPtr), and
// the names, parameters, stored data and point (HostArray), all on the host
// allocator so that they survive between host calls. The constraint list and
// the matrix recorder it links during an evaluation belong to the analysis
// object; the extra results belong to the host call that passed them.
#ifndef DRAVIK_SESSION_CONTEXT_H
#define DRAVIK_SESSION_CONTEXT_H

#include <cstdint>

#include "base/exception.h"
#include "base/memory.h"
#include "host/host.h"
#include "search/search_context.h"
#include "session/run_tags.h"

namespace dravik {

class CRoundBase;
class CGraphRecorder;
class CConstraintList;
class CBrennik;

class CDravik final : public CSearchContext {
 public:
  // The empty state: no analysis object, no names, classic analysis, mode 0.
  CDravik();
  // Discards a pending failure and releases everything the context owns.
  ~CDravik();
  CDravik(const CDravik&) = delete;
  CDravik& operator=(const CDravik&) = delete;

  // Command 1000's first step: back to the empty state.
  void Clear();
  // Command 1009: keeps the names and the analysis kind.
  void Reset();
  // Becomes a copy of `source` (nothing happens for the context itself).
  void CopyFrom(const CDravik& source);

  // --- Names (one algorithm, or two compared) ------------------------------
  // Stores the names given as "name" or "first/second"; returns how many.
  int SetNames(const host::Array* names);
  // Fails when a name is not a function the host can call.
  // Checks that every algorithm can be called, and notes whether the
  // toolbox's error guard is there to run them (see names.h).
  void CheckNames();
  bool Guarded() const { return m_bGuarded; }
  // The identifier of the last error an algorithm raised, kept here so that
  // the failure record that carries it can point at it until the command
  // ends.
  const char* KeepAlgorithmErrorId(const char* id);
  const char* GetName(int j) const;
  int NameCount() const;

  // Runs algorithm j with a fresh handle as its one argument (names.cpp).
  void RunAlgorithm(int j) override;

  // --- Analysis object -----------------------------------------------------
  // Replaces the analysis object by a new one of the selected kind.
  void CreateRound(double* data, int32_t n, int32_t measure, double threshold);
  CRoundBase* Round() const override { return m_round.get(); }

  // --- Parameters and stored data point ------------------------------------
  // Returns whether the parameters changed.
  bool StoreParams(int32_t n, const double* values);
  double* StoreData(int32_t n, const double* values);
  // A context-owned copy of the point of an evaluation: the analysis object
  // refers to its data point between commands, so it must never be left
  // pointing at a host argument or a released search array.
  double* StorePoint(int32_t n, const double* values);
  int32_t ParamCount() const { return m_nParams; }
  const double* Params() const { return m_params.get(); }
  int32_t DataCount() const { return m_nData; }
  double* StoredData() const { return m_data.get(); }

  // --- Runs of the user's algorithms ---------------------------------------
  void BeginRun();
  void EndRun() { m_bRunning = false; }
  bool Running() const { return m_bRunning; }
  // The tags of this context's runs: every run of an algorithm (and every
  // pass the host drives) has its own, carried by the values it hands out.
  const CRunTags& RunTags() const { return m_Tags; }
  // Recording call 16: this context continues the other's run, whose values
  // are then its own.
  void ContinueRunOf(const CDravik& other) { m_Tags.Adopt(other.m_Tags); }

  // --- Extra results of an evaluation --------------------------------------
  void SetOutputs(int32_t k, host::Array** results);
  void ClearOutputs();
  // A zero-filled rows x cols matrix in the next free extra result; null when
  // none is free.
  double* NextOutput(int32_t rows, int32_t cols) override;

  // --- Failures ------------------------------------------------------------
  // Counts the failure of an evaluation and decides what it becomes under the
  // reporting mode (session/failure_report.h).
  int Report(CException& failure) override;
  // Stores `failure` as the deferred failure of a recording call.
  void Defer(const CException& failure);
  bool HasPending() const { return m_bPending; }
  void RethrowPending() override;
  void DiscardPending();
  void ResetCounts();
  void CountFailure(int32_t code);
  // The count of a counted failure code (0-10, 34, 35); 0 for other codes.
  int32_t FailureCount(int32_t code) const {
    return IsCountedFailure(code) ? m_nFailures[CountSlot(code)] : 0;
  }

  int32_t Mode() const { return m_nMode; }
  void Warn(const char* id, const char* text) override;
  // A request to end the process ends it here; an interrupt answers true.
  bool StopRequested() override;
  void HoldStops(bool held) override { m_bStopsHeld = held; }
  void SetMode(int32_t mode) { m_nMode = mode; }
  bool Stopped() const { return m_bStopped; }
  bool Failed() const { return m_bFailed; }
  void SetStopped() override { m_bStopped = true; }
  void SetFailed() override { m_bFailed = true; }

  // --- Analysis kind -------------------------------------------------------
  bool Matrix() const { return m_bMatrix; }
  bool GraphDriven() const { return m_bGraphDriven; }
  void SetMatrix(bool on) { m_bMatrix = on; }
  void SetGraphDriven(bool on) { m_bGraphDriven = on; }
  // The classic kind differentiates in double-double unless plain double
  // derivatives are asked for (faster, and safe only where no derivative
  // cancels: no tiny pivots, no nearly equal large terms).
  bool PlainDerivatives() const override { return m_bPlainDerivatives; }
  void SetPlainDerivatives(bool on) { m_bPlainDerivatives = on; }
  // Or the values too are computed in double-double, from the data as
  // given: the number of the exact data instead of the computed values.
  bool ExactData() const override { return m_bExactData; }
  void SetExactData(bool on) { m_bExactData = on; }

  // --- Links set during an evaluation --------------------------------------
  CGraphRecorder* Recorder() const override { return m_recorder.get(); }
  // Takes ownership of the recorder of a recording pass (null removes and
  // releases the present one).
  void InstallRecorder(HostPtr<CGraphRecorder> recorder) override;
  CConstraintList* Constraints() const override { return m_pConstraints; }
  void LinkConstraints(CConstraintList* list) override { m_pConstraints = list; }
  CBrennik* MatrixRecorder() const { return m_pMatrixRecorder; }
  void LinkMatrixRecorder(CBrennik* recorder) override {
    m_pMatrixRecorder = recorder;
  }

  // Registry identity carried by the context's handles.
  uint32_t Identity() const { return m_nIdentity; }
  void SetIdentity(uint32_t identity) { m_nIdentity = identity; }

 private:
  void ReleaseNames();
  void ReleaseParamsAndData();
  void ReleaseRecorder();
  void DestroyRound();

  HostPtr<CRoundBase> m_round;
  // "first" or "first\0second": m_pName2 points into the same block.
  HostArray<char> m_names;
  char* m_pName2 = nullptr;
  bool m_bGuarded = false;
  char m_AlgorithmErrorId[64] = {};
  CException m_Failure{kText};
  bool m_bPending = false;
  bool m_bRunning = false;
  CRunTags m_Tags;
  bool m_bStopsHeld = false;
  bool m_bStopped = false;
  bool m_bFailed = false;
  int32_t m_nOutUsed = 0;
  int32_t m_nOutAvail = 0;
  host::Array** m_ppOut = nullptr;
  int32_t m_nParamCap = 0;
  int32_t m_nParams = 0;
  HostArray<double> m_params;
  int32_t m_nDataCap = 0;
  int32_t m_nData = 0;
  HostArray<double> m_data;
  int32_t m_nPointCap = 0;
  int32_t m_nPoint = 0;
  HostArray<double> m_point;
  bool m_bMatrix = false;
  bool m_bGraphDriven = false;
  bool m_bPlainDerivatives = false;
  bool m_bExactData = false;
  HostPtr<CGraphRecorder> m_recorder;
  CConstraintList* m_pConstraints = nullptr;
  CBrennik* m_pMatrixRecorder = nullptr;
  int32_t m_nFailures[kCountedFailures] = {};
  int32_t m_nMode = 0;
  uint32_t m_nIdentity = 0;
};

}  // namespace dravik

#endif  // DRAVIK_SESSION_CONTEXT_H
