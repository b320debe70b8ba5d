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
  Delete(m_pRound);
  m_pRound = nullptr;
}

void CDravik::ReleaseNames() {
  DeleteArray(m_pName1);
  m_pName2 = nullptr;
}

void CDravik::ReleaseParamsAndData() {
  DeleteArray(m_pParams);
  m_nParams = 0;
  m_nParamCap = 0;
  DeleteArray(m_pData);
  m_nData = 0;
  m_nDataCap = 0;
  DeleteArray(m_pPoint);
  m_nPoint = 0;
  m_nPointCap = 0;
}

void CDravik::ReleaseRecorder() {
  Delete(m_pRecorder);
  m_pRecorder = nullptr;
  m_pConstraints = nullptr;
  m_pMatrixRecorder = nullptr;
}

void CDravik::InstallRecorder(CGraphRecorder* recorder) {
  Delete(m_pRecorder);
  m_pRecorder = recorder;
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
  if (source.m_pName1 != nullptr) {
    size_t first = std::strlen(source.m_pName1) + 1;
    size_t second =
        source.m_pName2 != nullptr ? std::strlen(source.m_pName2) + 1 : 0;
    m_pName1 = NewArray<char>(first + second);
    std::memcpy(m_pName1, source.m_pName1, first);
    if (source.m_pName2 != nullptr) {
      m_pName2 = m_pName1 + first;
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
  if (source.m_pRound != nullptr) {
    m_pRound = source.m_pRound->Clone();
    // The clone still refers to the source's data point; give it a copy of
    // its own so that destroying the source cannot leave it dangling.
    int32_t n = m_pRound->GetDataSize();
    int32_t inputs = m_pRound->GetInputCount();
    double* point = StorePoint(n > inputs ? n : inputs, nullptr);
    m_pRound->GetData(point);
    m_pRound->SetData(point, n, false);
  }
  m_nMode = source.m_nMode;
  m_Failure = source.m_Failure;
  m_bStopped = source.m_bStopped;
  m_bFailed = source.m_bFailed;
  std::memcpy(m_nFailures, source.m_nFailures, sizeof m_nFailures);
  if (source.m_nParams > 0) {
    m_pParams = NewArray<double>(static_cast<size_t>(source.m_nParams));
    std::memcpy(m_pParams, source.m_pParams,
                static_cast<size_t>(source.m_nParams) * sizeof(double));
  }
  m_nParams = m_nParamCap = source.m_nParams;
  if (source.m_nData > 0) {
    m_pData = NewArray<double>(static_cast<size_t>(source.m_nData));
    std::memcpy(m_pData, source.m_pData,
                static_cast<size_t>(source.m_nData) * sizeof(double));
  }
  m_nData = m_nDataCap = source.m_nData;
}

const char* CDravik::GetName(int j) const {
  if (j == 1) return m_pName1;
  if (j == 2) return m_pName2;
  return nullptr;
}

int CDravik::NameCount() const {
  if (m_pName1 == nullptr) return 0;
  return m_pName2 != nullptr ? 2 : 1;
}

void CDravik::CreateRound(double* data, int32_t n, int32_t measure,
                          double threshold) {
  DestroyRound();
  int32_t algorithms = NameCount() > 0 ? NameCount() : 1;
  m_pRound = NewAnalysis(m_bMatrix, m_bGraphDriven, data, n, measure, threshold,
                         algorithms);
}

bool CDravik::StoreParams(int32_t n, const double* values) {
  if (n == m_nParams) {
    int32_t i = 0;
    while (i < n && m_pParams[i] == values[i]) ++i;
    if (i == n) return false;
    std::memcpy(m_pParams + i, values + i,
                static_cast<size_t>(n - i) * sizeof(double));
    return true;
  }
  if (n > m_nParamCap) {
    DeleteArray(m_pParams);
    m_pParams = NewArray<double>(static_cast<size_t>(n));
    m_nParamCap = n;
  }
  if (n > 0)
    std::memcpy(m_pParams, values, static_cast<size_t>(n) * sizeof(double));
  m_nParams = n;
  return true;
}

double* CDravik::StoreData(int32_t n, const double* values) {
  if (n != m_nData) {
    if (n > m_nDataCap) {
      DeleteArray(m_pData);
      m_pData = NewArray<double>(static_cast<size_t>(n));
      m_nDataCap = n;
    }
    m_nData = n;
  }
  if (n > 0 && values != m_pData) {
    std::memcpy(m_pData, values, static_cast<size_t>(n) * sizeof(double));
  }
  return m_pData;
}

double* CDravik::StorePoint(int32_t n, const double* values) {
  if (n > m_nPointCap) {
    DeleteArray(m_pPoint);
    m_pPoint = NewArray<double>(static_cast<size_t>(n));
    m_nPointCap = n;
  }
  m_nPoint = n;
  if (n > 0) {
    if (values != nullptr) {
      if (values != m_pPoint) {
        std::memmove(m_pPoint, values, static_cast<size_t>(n) * sizeof(double));
      }
    } else {
      std::memset(m_pPoint, 0, static_cast<size_t>(n) * sizeof(double));
    }
  }
  return m_pPoint;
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
