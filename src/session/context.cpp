// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/context.h"

#include <cstring>

#include "analysis/analysis_factory.h"
#include "analysis/round_base.h"
#include "session/args.h"
#include "base/memory.h"
#include "graph/graph_recorder.h"
#include "host/host.h"

namespace dravik {

CDravik::CDravik() = default;

CDravik::~CDravik() {
  DiscardPending();
  DestroyRound();
  ReleaseNames();
  ReleaseParamsAndData();
  ReleaseRecorder();
}

void CDravik::DestroyRound() {
  // A recorder left by an unfinished pass belongs to the object's graph.
  InstallRecorder(nullptr);
  m_round.reset();
}

void CDravik::ReleaseNames() {
  m_names.Reset(0);
  m_pName2 = nullptr;
}

void CDravik::ReleaseParamsAndData() {
  m_params.Reset(0);
  m_nParams = 0;
  m_nParamCap = 0;
  m_data.Reset(0);
  m_nData = 0;
  m_nDataCap = 0;
  m_point.Reset(0);
  m_nPoint = 0;
  m_nPointCap = 0;
}

void CDravik::ReleaseRecorder() {
  m_recorder.reset();
  m_pConstraints = nullptr;
  m_pMatrixRecorder = nullptr;
}

void CDravik::InstallRecorder(HostPtr<CGraphRecorder> recorder) {
  // The old recorder goes before the new one takes its place (its manager
  // forgets it).
  m_recorder.reset();
  m_recorder = std::move(recorder);
}

bool CDravik::StopRequested() {
  if (host::TerminationPending()) host::EndProcess();
  return !m_bStopsHeld && host::InterruptPending();
}

void CDravik::Warn(const char* id, const char* text) {
  if (m_nMode == 0) host::Warning(id, text);
}

void CDravik::Clear() {
  DestroyRound();
  ReleaseNames();
  m_bRunning = false;
  DiscardPending();
  ClearOutputs();
  ReleaseParamsAndData();
  m_bMatrix = false;
  m_bGraphDriven = false;
  m_bPlainDerivatives = false;
  m_bExactData = false;
  ReleaseRecorder();
  ResetCounts();
  m_nMode = 0;
}

void CDravik::Reset() {
  DestroyRound();
  m_bRunning = false;
  DiscardPending();
  ReleaseRecorder();
  ResetCounts();
  m_nMode = 0;
  CheckNames();
  ClearOutputs();
  ReleaseParamsAndData();
}

void CDravik::CopyFrom(const CDravik& source) {
  if (&source == this) return;
  Clear();
  if (source.m_names.get() != nullptr) {
    size_t first = std::strlen(source.m_names.get()) + 1;
    size_t second =
        source.m_pName2 != nullptr ? std::strlen(source.m_pName2) + 1 : 0;
    m_names.Reset(first + second);
    std::memcpy(m_names.get(), source.m_names.get(), first);
    if (source.m_pName2 != nullptr) {
      m_pName2 = m_names.get() + first;
      std::memcpy(m_pName2, source.m_pName2, second);
    }
  }
  m_bGuarded = source.m_bGuarded;
  m_bRunning = source.m_bRunning;
  m_bPending = source.m_bPending;
  m_bMatrix = source.m_bMatrix;
  m_bGraphDriven = source.m_bGraphDriven;
  m_bPlainDerivatives = source.m_bPlainDerivatives;
  m_bExactData = source.m_bExactData;
  if (source.m_round != nullptr) {
    m_round = source.m_round->Clone();
    // The clone still refers to the source's data point; give it a copy of
    // its own so that destroying the source cannot leave it dangling.
    int32_t n = m_round->GetDataSize();
    int32_t inputs = m_round->GetInputCount();
    double* point = StorePoint(n > inputs ? n : inputs, nullptr);
    m_round->GetData(point);
    m_round->SetData(point, n, false);
  }
  m_nMode = source.m_nMode;
  m_Failure = source.m_Failure;
  m_bStopped = source.m_bStopped;
  m_bFailed = source.m_bFailed;
  std::memcpy(m_nFailures, source.m_nFailures, sizeof m_nFailures);
  if (source.m_nParams > 0) {
    m_params.Reset(static_cast<size_t>(source.m_nParams));
    std::memcpy(m_params.get(), source.m_params.get(),
                static_cast<size_t>(source.m_nParams) * sizeof(double));
  }
  m_nParams = m_nParamCap = source.m_nParams;
  if (source.m_nData > 0) {
    m_data.Reset(static_cast<size_t>(source.m_nData));
    std::memcpy(m_data.get(), source.m_data.get(),
                static_cast<size_t>(source.m_nData) * sizeof(double));
  }
  m_nData = m_nDataCap = source.m_nData;
}

const char* CDravik::GetName(int j) const {
  if (j == 1) return m_names.get();
  if (j == 2) return m_pName2;
  return nullptr;
}

int CDravik::NameCount() const {
  if (m_names.get() == nullptr) return 0;
  return m_pName2 != nullptr ? 2 : 1;
}

void CDravik::CreateRound(double* data, int32_t n, int32_t measure,
                          double threshold) {
  DestroyRound();
  int32_t algorithms = NameCount() > 0 ? NameCount() : 1;
  m_round = NewAnalysis(m_bMatrix, m_bGraphDriven, data, n, measure, threshold,
                       algorithms);
}

bool CDravik::StoreParams(int32_t n, const double* values) {
  if (n == m_nParams) {
    int32_t i = 0;
    while (i < n && m_params[i] == values[i]) ++i;
    if (i == n) return false;
    std::memcpy(m_params.get() + i, values + i,
                static_cast<size_t>(n - i) * sizeof(double));
    return true;
  }
  if (n > m_nParamCap) {
    m_params.Reset(static_cast<size_t>(n));
    m_nParamCap = n;
  }
  if (n > 0)
    std::memcpy(m_params.get(), values, static_cast<size_t>(n) * sizeof(double));
  m_nParams = n;
  return true;
}

double* CDravik::StoreData(int32_t n, const double* values) {
  if (n != m_nData) {
    if (n > m_nDataCap) {
      m_data.Reset(static_cast<size_t>(n));
      m_nDataCap = n;
    }
    m_nData = n;
  }
  if (n > 0 && values != m_data.get()) {
    std::memcpy(m_data.get(), values, static_cast<size_t>(n) * sizeof(double));
  }
  return m_data.get();
}

double* CDravik::StorePoint(int32_t n, const double* values) {
  if (n > m_nPointCap) {
    m_point.Reset(static_cast<size_t>(n));
    m_nPointCap = n;
  }
  m_nPoint = n;
  if (n > 0) {
    if (values != nullptr) {
      if (values != m_point.get()) {
        std::memmove(m_point.get(), values,
                     static_cast<size_t>(n) * sizeof(double));
      }
    } else {
      std::memset(m_point.get(), 0, static_cast<size_t>(n) * sizeof(double));
    }
  }
  return m_point.get();
}

void CDravik::BeginRun() {
  m_bRunning = true;
  m_Tags.Begin();
  DiscardPending();
}

void CDravik::SetOutputs(int32_t k, host::Array** results) {
  m_nOutUsed = 0;
  m_nOutAvail = k > 0 ? k : 0;
  m_ppOut = results;
}

void CDravik::ClearOutputs() {
  m_nOutUsed = 0;
  m_nOutAvail = 0;
  m_ppOut = nullptr;
}

double* CDravik::NextOutput(int32_t rows, int32_t cols) {
  if (m_nOutUsed >= m_nOutAvail || m_ppOut == nullptr) return nullptr;
  host::Array* matrix =
      host::CreateMatrix(static_cast<size_t>(rows < 0 ? 0 : rows),
                         static_cast<size_t>(cols < 0 ? 0 : cols));
  SetResult(m_ppOut[m_nOutUsed++], matrix);
  return host::MutableData(matrix);
}

void CDravik::Defer(const CException& failure) {
  // The first failure of a run is its cause; later ones usually follow from
  // the 0.0 that answered the failed call, so the first is kept.
  if (m_bPending) return;
  m_Failure = failure;
  m_bPending = true;
}

void CDravik::RethrowPending() {
  if (!m_bPending) return;
  m_bPending = false;
  CException failure(std::move(m_Failure));
  m_Failure = CException(kText);
  throw failure;
}

void CDravik::DiscardPending() {
  if (!m_bPending) return;
  m_bPending = false;
  m_Failure.Deliver(false, nullptr);
}

void CDravik::ResetCounts() {
  std::memset(m_nFailures, 0, sizeof m_nFailures);
  m_bStopped = false;
  m_bFailed = false;
}

void CDravik::CountFailure(int32_t code) {
  if (IsCountedFailure(code)) ++m_nFailures[CountSlot(code)];
}

}  // namespace dravik
