// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CRoundBrennik: the analysis object of the matrix-based analysis.
//
// It owns one matrix-analysis object per algorithm (a CBrennik for one
// algorithm, two CBrennikA for a comparison), runs them at a data point,
// hands the outputs' matrices to the host when extra results were asked for,
// and reduces them to the error-measuring number through the eigenproblem,
// whose work arrays it owns and keeps between evaluations.
//
// The objects refer to the data point last given to Evaluate or SetData
// without copying it; that array must stay valid until the next such call.
#ifndef DRAVIK_ANALYSIS_ROUND_BRENNIK_H
#define DRAVIK_ANALYSIS_ROUND_BRENNIK_H

#include <cstdint>

#include "analysis/round_base.h"
#include "store/eigen_work.h"
#include "store/factor_measure.h"

namespace dravik {

class CBrennik;
class CAnalysisContext;

// Largest accuracy estimate at which the matrix kinds' number is given
// without a warning.
inline constexpr double kAccuracyLimit = 1e-3;
// Largest accuracy estimate of the matrices alone at which their number is
// taken; above it the evaluation runs again keeping the factors.
inline constexpr double kFactorThreshold = 1e-6;

class CRoundBrennik : public CRoundBase {
 public:
  // `algorithms` is 1, or 2 for a comparison; `graph_driven` selects the
  // replay of the recorded graph (analysis kind 2).
  CRoundBrennik(double* data, int32_t n, int32_t measure, double threshold,
                int32_t algorithms, bool graph_driven);
  // Copies the base part and the result and clones both objects; the copy
  // makes its own work arrays when it first needs them.
  CRoundBrennik(const CRoundBrennik& other);
  ~CRoundBrennik() override;

  double Evaluate(double* data, CAnalysisContext& context) override;
  void ClearResult() override { m_dValue = 0.0; }
  void SetData(double* data, int32_t n, bool force) override;
  int32_t GetDataSize() const override { return GetInputCount(); }
  int32_t GetOutputCount() const override;
  int32_t GetData(double* destination) const override;
  void GetOutputValues(double* first, double* second) const override;
  double GetResult() const override { return m_dValue; }
  double GetAccuracyEstimate() const override { return m_dAccuracy; }
  void WarnWhenUntrusted(CAnalysisContext& context) const override {
    WarnWhenInaccurate(context);
  }
  int32_t GetInputCount() const override;
  int32_t GetOperationCount(int32_t algorithm) const override;
  void GetGraphArrays(GraphArrays& arrays, int32_t algorithm) const override;
  int64_t GetAllocatedBytes() const override;
  int64_t GetUsedBytes() const override;
  HostPtr<CRoundBase> Clone() const override;
  int32_t GetRequiredColumns(int32_t algorithm) const override;
  // The accuracy estimate of the matrices alone above which an evaluation
  // runs again with the factors (kFactorThreshold unless set; 0 takes the
  // factors at every point, as the tests and benchmarks of the factors do).
  void SetFactorThreshold(double threshold) { m_dFactorThreshold = threshold; }

 private:
  // The object of algorithm 1 or 2; null for any other number.
  CBrennik* Object(int32_t algorithm) const;
  // Asks the context for the two m x m extra results and fills them (from
  // the factors when the number comes from them).
  void DeliverMatrices(int32_t m, CAnalysisContext& context,
                       bool from_factors);
  // The two sides of the measure `code` from the factors of the outputs
  // gathered in m_Factor (with the output perturbation of "WKE"/"WKL").
  void Sides(int32_t m, int32_t code, FactorSide& n, FactorSide& d);
  // The runs of both objects at `data` (with the factors of their matrices
  // when `factors`), with the comparison's checks; the number of outputs.
  int32_t RunObjects(double* data, CAnalysisContext& context, bool factors);
  // Whether the factors answer the measure `code` (they do for the codes
  // of the generalized problem, the ratio codes and the condition codes).
  bool FactorCode(int32_t code) const;
  // Whether `code` is a condition code (6 or 7) of one algorithm.
  bool IsConditionCode(int32_t code) const;
  // The divisors of the outputs' data functionals of condition code `code`
  // into m_Factor's extra array (after GatherOutputs); false when one is
  // zero (the number is then left to the matrices).
  bool ConditionDivisors(int32_t m, int32_t code);
  // Before Compact: the outputs' columns, magnitudes and values of both
  // objects into m_Factor.
  void GatherOutputs(int32_t m);
  // The number of `code` from the factors, with its accuracy estimate.
  double FactorValue(int32_t m, int32_t code);
  // Warns with the identifier "dravik:matrixInaccurate" when the accuracy
  // estimate exceeds kAccuracyLimit and no search is running.
  void WarnWhenInaccurate(CAnalysisContext& context) const;

  // The matrix-analysis objects of algorithms 1 and 2 (owned).
  HostPtr<CBrennik> m_first;
  HostPtr<CBrennik> m_second;
  double m_dValue = 0.0;
  double m_dAccuracy = 0.0;  // CancellationEstimate of the last evaluation
  int32_t m_nAlgorithms;
  bool m_bGraphDriven;
  CEigenWork m_Work;
  CFactorWork m_Factor;
  double m_dFactorThreshold = kFactorThreshold;
  bool m_bFactorsUsed = false;  // the last number came from the factors
  bool m_bFactorsMade = false;  // the last evaluation made the factors
};

}  // namespace dravik

#endif  // DRAVIK_ANALYSIS_ROUND_BRENNIK_H
