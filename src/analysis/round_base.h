// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer analysis (src/analysis): the analysis objects, classic and
// matrix-based, and the mapping of routine failures to failure codes. It
// uses store, graph, numeric and base, and its caller through
// CAnalysisContext (analysis_context.h).
//
// CRoundBase: the interface through which the rest of the module uses an
// analysis object (the classic CRound or the matrix-based CRoundBrennik).
//
// The base holds what every analysis shares: the measure code, the
// instability threshold, the constraint list of the latest run and the
// evaluation count of a search.
#ifndef DRAVIK_ANALYSIS_ROUND_BASE_H
#define DRAVIK_ANALYSIS_ROUND_BASE_H

#include <cstdint>

#include "base/memory.h"

#include "analysis/analysis_context.h"
#include "graph/constraint_list.h"
#include "graph/graph_arrays.h"

namespace dravik {

class CRoundBase {
 public:
  CRoundBase(int32_t measure, double threshold)
      : m_nMeasure(measure), m_dThreshold(threshold) {}
  CRoundBase(const CRoundBase& other) = default;
  CRoundBase& operator=(const CRoundBase&) = delete;

  // Records the algorithm(s) where needed and computes the error-measuring
  // number at the data point (which must stay valid until the next call).
  virtual double Evaluate(double* data, CAnalysisContext& context) = 0;
  virtual void ClearResult() = 0;
  virtual ~CRoundBase() = default;
  // Starts a host-driven recording pass; true when one was started.
  virtual bool BeginRecording(double* data, CAnalysisContext& context);
  virtual void EndRecording(CAnalysisContext& context);
  // The number of the graph already recorded, then the instability test.
  virtual double EvaluateRecorded(double& feasibility, CAnalysisContext& context);
  virtual void SetData(double* data, int32_t n, bool force) = 0;
  virtual int32_t GetDataSize() const = 0;
  virtual int32_t GetOutputCount() const = 0;
  // Copies the data point of the last evaluation into destination (nothing
  // when it is that very array); returns its length.
  virtual int32_t GetData(double* destination) const = 0;
  virtual void GetOutputValues(double* first, double* second) const = 0;
  virtual double GetResult() const = 0;
  virtual int32_t GetInputCount() const = 0;
  virtual int32_t GetOperationCount(int32_t algorithm) const = 0;
  virtual int32_t GetConstantCount(int32_t algorithm) const;
  virtual void GetGraphArrays(GraphArrays& arrays, int32_t algorithm) const = 0;
  virtual int64_t GetAllocatedBytes() const;
  virtual int64_t GetUsedBytes() const;
  virtual void ResetSearch();
  // A new analysis object of the same class, copying this one.
  virtual HostPtr<CRoundBase> Clone() const = 0;
  // Highest store column handed out per algorithm (matrix analysis only).
  virtual int32_t GetRequiredColumns(int32_t /*algorithm*/) const { return 0; }
  // Estimated relative error of the last number from the analysis's own
  // rounding (0 where no estimate is made).
  virtual double GetAccuracyEstimate() const { return 0.0; }
  // Warns as an evaluation outside a search would where the number of the
  // last evaluation cannot be trusted (by its accuracy estimate): a search
  // reads its numbers silently and calls this once, for the point it
  // returns, which it evaluated last.
  virtual void WarnWhenUntrusted(CAnalysisContext& /*context*/) const {}

  // The objective's part of an evaluation (search control).
  double EvaluatePenalized(double* data, double& penalty, CAnalysisContext& context);
  void CountEvaluation();

  int32_t Measure() const { return m_nMeasure; }
  void SetMeasure(int32_t measure) { m_nMeasure = measure; }
  double Threshold() const { return m_dThreshold; }
  void SetThreshold(double threshold) { m_dThreshold = threshold; }
  int32_t Evaluations() const { return m_nEvaluations; }
  // A search with a budget of its own switches the call limit of 200
  // evaluations per input off while it runs.
  bool CallLimitActive() const { return m_bCallLimit; }
  void SetCallLimitActive(bool active) { m_bCallLimit = active; }
  CConstraintList& Constraints() { return m_Constraints; }
  const CConstraintList& Constraints() const { return m_Constraints; }

 protected:
  // Raises the instability record when the point is feasible and the value
  // passes a positive threshold.
  void TestInstability(double feasibility, double value) const;

  int32_t m_nMeasure;
  CConstraintList m_Constraints;
  int32_t m_nEvaluations = 0;
  bool m_bFirstReport = true;
  double m_dThreshold;
  bool m_bCallLimit = true;
};

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_ROUND_BASE_H
