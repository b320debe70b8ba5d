// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CRound: the classic analysis object. It owns the computational graph of
// its algorithm(s) (a CGraphManager) and the evaluation buffers, evaluates
// and differentiates the graph at a data point with ROUND1_FOR (one
// algorithm) or ROUND2_FOR (two compared), and hands the sensitivity
// matrices to the host when the command asked for extra results. The
// buffers are host blocks held in HostArray (they live as long as the
// object, between host calls).
#ifndef DRAVIK_ANALYSIS_ROUND_H
#define DRAVIK_ANALYSIS_ROUND_H

#include <cstdint>

#include "analysis/round_base.h"
#include "graph/graph_manager.h"

namespace dravik {

class CRound final : public CRoundBase {
 public:
  // The data point is referred to, not copied; `algorithms` is 1 or 2.
  CRound(double* data, int32_t n, int32_t measure, double threshold,
         int32_t algorithms);
  CRound(const CRound& other);
  ~CRound() override;

  double Evaluate(double* data, CAnalysisContext& context) override;
  void ClearResult() override { m_dResult = 0.0; }
  bool BeginRecording(double* data, CAnalysisContext& context) override;
  void EndRecording(CAnalysisContext& context) override;
  double EvaluateRecorded(double& feasibility, CAnalysisContext& context) override;
  void SetData(double* data, int32_t n, bool force) override;
  int32_t GetDataSize() const override;
  int32_t GetOutputCount() const override;
  int32_t GetData(double* destination) const override;
  void GetOutputValues(double* first, double* second) const override;
  double GetResult() const override { return m_dResult; }
  // Inf after an evaluation at a point whose data, constants or values lie
  // outside the range where the sweep's terms and their squares are exact
  // enough (TrustedExponent below); else, for a graph with library partials
  // (elementary functions), ROUND1_BOUND's bound on the relative error of
  // the number; 0 elsewhere.
  double GetAccuracyEstimate() const override { return m_dAccuracy; }
  void WarnWhenUntrusted(CAnalysisContext& context) const override;
  int32_t GetInputCount() const override;
  int32_t GetOperationCount(int32_t algorithm) const override;
  int32_t GetConstantCount(int32_t algorithm) const override;
  void GetGraphArrays(GraphArrays& arrays, int32_t algorithm) const override;
  int64_t GetAllocatedBytes() const override;
  int64_t GetUsedBytes() const override;
  void ResetSearch() override;
  HostPtr<CRoundBase> Clone() const override;

 private:
  // Grows the node-indexed buffers to `rows` per algorithm and the
  // sensitivity buffer to derivative_rows x columns per algorithm (contents
  // not kept).
  void EnsureBuffers(int32_t rows, int32_t columns, int32_t derivative_rows);
  // Grows the streamed sweep's slot bookkeeping to `nodes` nodes and
  // `slots` slots and its work space to `doubles` (contents not kept).
  void EnsureStreamBuffers(int32_t nodes, int32_t slots, int64_t doubles);
  // One evaluation of the stored graph; returns the result.
  double EvaluateGraph(CAnalysisContext& context);
  void EvaluateOne(CAnalysisContext& context, int& error);
  void EvaluateTwo(CAnalysisContext& context, int& error);
  // Whether some datum, constant or node value of the last evaluation lies
  // outside the trusted range; O(nodes).
  bool OutsideTrustedRange() const;
  // Sets the accuracy estimate of the evaluation just run and warns
  // ("dravik:classicInaccurate") where it is not trusted.
  void CheckRange(CAnalysisContext& context);
  // Whether the evaluation of one algorithm bounds its number's error
  // (ROUND1_BOUND): a measure with a bound, on a graph with library
  // partials or at the exact data.
  bool WantsBound(bool exact) const;
  // The bound of the evaluation just run from its data derivatives B
  // (NFIND x NVARY), into m_dBound.
  void BoundOne(const double* B, int mode);
  // Whether the evaluation just run in `mode` is to be repeated with the
  // elementary partials in double-double: its bound exceeds the warning's
  // limit with them in double, inside the trusted range.
  bool NeedsPairs(bool bound, int error, int mode) const;
  // Scales the host matrices of one algorithm as the measure shows them.
  void PostScale(double* A, double* B, int32_t nvary, int32_t nfind) const;

  int32_t m_nNodeCap = 0;
  int32_t m_nOutCap = 0;
  HostArray<double> m_pValue;
  HostArray<double> m_pDerivs;
  HostArray<double> m_pWgtLft;
  HostArray<double> m_pWgtRgt;
  HostArray<int32_t> m_pNdcol;
  int32_t m_nDerivRows = 0;  // row capacity of m_pDerivs per column
  // The streamed sweep of one algorithm: its slot bookkeeping, its work
  // space, and the number of slots the last graph needed.
  int64_t m_nSlotWorkCap = 0;
  HostArray<int32_t> m_pSlotWork;
  int32_t m_nSlots = 0;
  int64_t m_nStreamCap = 0;
  HostArray<double> m_pStreamWork;
  int64_t m_nStreamUsed = 0;  // doubles of work the last evaluation used
  // Sensitivities the last evaluation kept when it ran the dense kernel
  // (nodes x outputs doubles; 0 after a streamed one).
  int64_t m_nDenseUsed = 0;
  CGraphManager m_Graph;
  // The bound's data derivatives (when the host asked for none) and work.
  HostArray<double> m_pBoundB;
  int64_t m_nBoundBCap = 0;
  HostArray<double> m_pBoundWork;
  int64_t m_nBoundWorkCap = 0;
  double m_dResult = 0.0;
  double m_dAccuracy = 0.0;
  // ROUND1_BOUND's bound of the last evaluation (0 when none was formed),
  // and whether its data or values left the trusted range.
  double m_dBound = 0.0;
  bool m_bOutsideRange = false;
  bool m_bExactBound = false;  // the bound was formed at the exact data
};

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_ROUND_H
