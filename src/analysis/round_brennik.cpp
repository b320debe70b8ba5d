// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/round_brennik.h"
#include "analysis/measure_codes.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>

#include "analysis/analysis_context.h"
#include "analysis/interruption.h"
#include "base/exception.h"
#include "base/memory.h"
#include "store/brennik.h"
#include "store/brennik_a.h"
#include "store/brennik_graph.h"

namespace dravik {
namespace {

// The failure codes a run of one compared algorithm reports instead of the
// codes of a single run.
struct ComparedCodes {
  int32_t input_mismatch;
  int32_t no_output;
  int32_t no_operation;
};

void EvaluateCompared(CBrennik& object, double* data, CAnalysisContext& context,
                      int32_t k, const ComparedCodes& codes) {
  try {
    object.EvaluateAlgorithm(data, 0, context, k);
  } catch (CException& failure) {
    if (failure.m_nCode == kInputSizeMismatch) {
      failure.SetCode(codes.input_mismatch);
    } else if (failure.m_nCode == kNoOutput) {
      failure.SetCode(codes.no_output);
    } else if (failure.m_nCode == kNoOperation) {
      failure.SetCode(codes.no_operation);
    }
    throw;
  }
}

}  // namespace

CRoundBrennik::CRoundBrennik(double* data, int32_t n, int32_t measure,
                             double threshold, int32_t algorithms,
                             bool graph_driven)
    : CRoundBase(measure, threshold),
      m_nAlgorithms(algorithms == 2 ? 2 : 1),
      m_bGraphDriven(graph_driven) {
  if (graph_driven && m_nAlgorithms == 1) {
    m_first = MakeHost<CBrennikGraph>(data, n, measure);
  } else if (graph_driven) {
    m_first = MakeHost<CBrennikAGraph>(data, n);
    m_second = MakeHost<CBrennikAGraph>(data, n);
  } else if (m_nAlgorithms == 1) {
    m_first = MakeHost<CBrennik>(data, n, measure);
  } else {
    m_first = MakeHost<CBrennikA>(data, n);
    m_second = MakeHost<CBrennikA>(data, n);
  }
}

CRoundBrennik::CRoundBrennik(const CRoundBrennik& other)
    : CRoundBase(other),
      m_dValue(other.m_dValue),
      m_dAccuracy(other.m_dAccuracy),
      m_nAlgorithms(other.m_nAlgorithms),
      m_bGraphDriven(other.m_bGraphDriven),
      m_dFactorThreshold(other.m_dFactorThreshold),
      m_bFactorsUsed(other.m_bFactorsUsed),
      m_bFactorsMade(other.m_bFactorsMade) {
  m_first = other.m_first->Clone();
  if (other.m_second != nullptr) m_second = other.m_second->Clone();
}

CRoundBrennik::~CRoundBrennik() = default;

HostPtr<CRoundBase> CRoundBrennik::Clone() const {
  return MakeHost<CRoundBrennik>(*this);
}

CBrennik* CRoundBrennik::Object(int32_t algorithm) const {
  if (algorithm == 1) return m_first.get();
  if (algorithm == 2) return m_second.get();
  return nullptr;
}

int32_t CRoundBrennik::RunObjects(double* data, CAnalysisContext& context,
                                  bool factors) {
  m_first->SetFactorForm(factors);
  if (m_second != nullptr) m_second->SetFactorForm(factors);
  if (m_nAlgorithms == 1) {
    m_first->EvaluateAlgorithm(data, m_nMeasure, context, 1);
    return m_first->GetOutSize();
  }
  EvaluateCompared(*m_first, data, context, 1,
                   {kInputSizeMismatch1, kNoOutput1, kNoOperation1});
  const int32_t m = m_first->GetOutSize();
  StopIfRequested(context);
  EvaluateCompared(*m_second, data, context, 2,
                   {kInputSizeMismatch2, kNoOutput2, kNoOperation2});
  if (m_second->GetOutSize() != m) throw CException(kDifferentOutputCounts);
  if (m_second->GetInputCount() != m_first->GetInputCount()) {
    throw CException(kDifferentInputCounts);
  }
  return m;
}

double CRoundBrennik::Evaluate(double* data, CAnalysisContext& context) {
  const int32_t code = m_nMeasure;
  m_dValue = 0.0;
  const bool factor_code = !context.PlainDerivatives() && FactorCode(code);
  // After a point whose number came from the factors the next one (a
  // search moves in small steps) likely needs them too: that run keeps the
  // factors from the start, so that the algorithm runs once. The matrices
  // beside them are those of a run without, to the last bit.
  const bool kept = factor_code && m_bFactorsUsed;
  m_bFactorsUsed = false;
  m_bFactorsMade = kept;
  int32_t m = RunObjects(data, context, kept);
  m_dAccuracy = m_first->CancellationEstimate();
  if (m_nAlgorithms == 2) {
    m_dAccuracy = std::fmax(m_dAccuracy, m_second->CancellationEstimate());
    // The generalized problem of a comparison divides by the reference's
    // Gram matrix: its entries' errors grow by 1 / lambda_min of it scaled
    // (the rounding sensitivities of the outputs of classical Gram-Schmidt
    // are nearly parallel, and its matrix alone gave JW2/1 1.3e-6 for 1.05).
    if (code > 0 && m > 1) {
      CBrennik& reference = code % 2 != 0 ? *m_second : *m_first;
      m_dAccuracy *= reference.InverseBoundOfA();
    }
  }
  // Where data, values or partials lie so far from 1 that the squares in
  // the matrices may underflow or overflow, the matrices lose terms that
  // no cancellation shows: their number is not taken (with the plain
  // setting it is, with an infinite estimate, so that it warns).
  const bool out_of_range =
      m_first->OutOfRange() || (m_second != nullptr && m_second->OutOfRange());
  if (out_of_range || std::isnan(m_dAccuracy)) {
    m_dAccuracy = std::numeric_limits<double>::infinity();
  }
  // Where the matrices cancelled, the number comes from the factors of the
  // matrices, made by a second run unless this one kept them (not with the
  // plain setting, as for the classic kind's derivatives). Elsewhere the
  // matrices alone give the number.
  const bool from_factors = factor_code && m_dAccuracy > m_dFactorThreshold;
  m_bFactorsUsed = from_factors;
  if (from_factors && !kept) {
    StopIfRequested(context);
    m = RunObjects(data, context, true);
    m_bFactorsMade = true;
  }
  if (from_factors) GatherOutputs(m);
  // The runs (or the replays of the graph) are done; the measure of a large
  // data point is the other long stage.
  StopIfRequested(context);
  m_first->Compact();
  if (m_nAlgorithms == 1) {
    m_first->AddOutputPerturbation();
    DeliverMatrices(m, context, from_factors);
    m_first->NormalizeByOutputs();
  } else {
    m_second->Compact();
    DeliverMatrices(m, context, from_factors);
  }
  if (code == 0) return m_dValue;
  if (m_nAlgorithms == 1) {
    RequireDataForOutputs(code, m, m_first->GetInputCount(), true,
                          kCholeskyFailure);
  }

  // A zero (or infinite) output leaves the condition codes' scaling to the
  // matrices
  // (which were kept beside the factors).
  if (from_factors && (!IsConditionCode(code) || ConditionDivisors(m, code))) {
    double value = 0.0;
    try {
      value = FactorValue(m, code);
    } catch (CException&) {
      WarnWhenInaccurate(context);
      throw;
    }
    WarnWhenInaccurate(context);
    m_dValue = value;
    return m_dValue;
  }
  double* n_packed = m_first->GetPackedA();
  double* d_packed = m_first->GetPackedB();
  if (m_nAlgorithms == 2) {
    // Odd codes measure algorithm 1 against 2, even ones 2 against 1.
    bool first_over_second = code % 2 != 0;
    n_packed = first_over_second ? m_first->GetPackedA()
                                 : m_second->GetPackedA();
    d_packed = first_over_second ? m_second->GetPackedA()
                                 : m_first->GetPackedA();
  }
  WarnWhenInaccurate(context);
  m_dValue = PackedEigenMeasure(m, code, n_packed, d_packed, m_Work);
  return m_dValue;
}

bool CRoundBrennik::FactorCode(int32_t code) const {
  if (code == 0) return false;
  if (m_nAlgorithms == 2) return code >= -2 && code <= 2;
  return code <= 7;
}

bool CRoundBrennik::IsConditionCode(int32_t code) const {
  return m_nAlgorithms == 1 && (code == 6 || code == 7);
}

bool CRoundBrennik::ConditionDivisors(int32_t m, int32_t code) {
  // Code 6 divides output o's row by |y_o|, code 7 every row by max |y|.
  const double* value = m_Factor.Values(1);
  double* divisor = m_Factor.Extra();
  double largest = 0.0;
  for (int32_t o = 0; o < m; ++o) {
    largest = std::fmax(largest, std::fabs(value[o]));
  }
  for (int32_t o = 0; o < m; ++o) {
    divisor[o] = code == 7 ? largest : std::fabs(value[o]);
    if (!(divisor[o] > 0.0) || !std::isfinite(divisor[o])) return false;
  }
  return true;
}

void CRoundBrennik::GatherOutputs(int32_t m) {
  m_Factor.EnsureOutputs(m);
  m_first->GetOutputColumns(m_Factor.Slots(1), m_Factor.Values(1));
  if (m_second != nullptr) {
    m_second->GetOutputColumns(m_Factor.Slots(2), m_Factor.Values(2));
  }
}

double CRoundBrennik::FactorValue(int32_t m, int32_t code) {
  FactorSide n{};
  FactorSide d{};
  Sides(m, code, n, d);
  m_dAccuracy = 0.0;
  const double value =
      IsConditionCode(code)
          ? m_Factor.Condition(m, d, m_Factor.Extra(), m_Work, m_dAccuracy)
          : m_Factor.Number(m, code, n, d, m_Work, m_dAccuracy);
  // Factors that miss a partial cannot bound what it takes from the number.
  if (m_first->PartialLost() ||
      (m_second != nullptr && m_second->PartialLost())) {
    m_dAccuracy = std::numeric_limits<double>::infinity();
  }
  return value;
}

void CRoundBrennik::Sides(int32_t m, int32_t code, FactorSide& n,
                          FactorSide& d) {
  if (m_nAlgorithms == 1) {
    const CFactorStore& f = m_first->Factors();
    n = {&f, m_Factor.Slots(1), false, nullptr};
    d = {&f, m_Factor.Slots(1), true, nullptr};
    if (m_first->OutputPerturbation() && !IsConditionCode(code)) {
      // "WKE" and "WKL" perturb each output by its own value, or all by the
      // largest one, in a direction of its own.
      const double* value = m_Factor.Values(1);
      double* extra = m_Factor.Extra();
      double largest = 0.0;
      for (int32_t o = 0; o < m; ++o) {
        largest = std::fmax(largest, std::fabs(value[o]));
      }
      for (int32_t o = 0; o < m; ++o) {
        extra[o] = m_first->Normwise() ? largest : std::fabs(value[o]);
      }
      d.extra = extra;
    }
  } else {
    // Odd codes measure algorithm 1 against 2, even ones 2 against 1.
    const int32_t top = code % 2 != 0 ? 1 : 2;
    const int32_t bottom = 3 - top;
    n = {&Object(top)->Factors(), m_Factor.Slots(top), false, nullptr};
    d = {&Object(bottom)->Factors(), m_Factor.Slots(bottom), false, nullptr};
  }
}

void CRoundBrennik::WarnWhenInaccurate(CAnalysisContext& context) const {
  // The context drops it under a search (its objective reads the number at
  // many points); the estimate stays queryable either way.
  if (m_dAccuracy <= kAccuracyLimit) return;
  char text[256];
  std::snprintf(text, sizeof text,
                "The matrices of the matrix analysis lost their accuracy to "
                "cancellation at this point (estimated relative error of the "
                "number %.1e): the number cannot be trusted; the classic "
                "analysis computes it accurately.",
                m_dAccuracy);
  context.Warn("dravik:matrixInaccurate", text);
}

void CRoundBrennik::DeliverMatrices(int32_t m, CAnalysisContext& context,
                                    bool from_factors) {
  double* a = context.NextOutput(m, m);
  if (a == nullptr) return;
  // A first result without a second stays all zero.
  double* b = context.NextOutput(m, m);
  if (b == nullptr) return;
  if (from_factors) {
    // The matrices of the number: the factors' inner products.
    FactorSide n{};
    FactorSide d{};
    Sides(m, m_nMeasure, n, d);
    if (IsConditionCode(m_nMeasure)) {
      // As the matrices give them: B, and the output squares (their
      // largest with code 7) on a diagonal.
      m_Factor.Gram(m, d, a);
      const double* value = m_Factor.Values(1);
      double largest = 0.0;
      for (int32_t o = 0; o < m; ++o) {
        largest = std::fmax(largest, value[o] * value[o]);
      }
      for (int32_t o = 0; o < m; ++o) {
        for (int32_t p = 0; p < m; ++p) {
          b[static_cast<std::ptrdiff_t>(o) * m + p] =
              o != p ? 0.0
                     : (m_nMeasure == 7 ? largest : value[o] * value[o]);
        }
      }
      return;
    }
    m_Factor.Gram(m, n, a);
    m_Factor.Gram(m, d, b);
    return;
  }
  if (m_nAlgorithms == 1) {
    m_first->GetMatrices(a, b);
  } else if (m_nMeasure == 2 || m_nMeasure == -2) {
    m_second->GetMatrices(a, nullptr);
    m_first->GetMatrices(b, nullptr);
  } else {
    m_first->GetMatrices(a, nullptr);
    m_second->GetMatrices(b, nullptr);
  }
}

void CRoundBrennik::SetData(double* data, int32_t n, bool force) {
  for (CBrennik* object : {m_first.get(), m_second.get()}) {
    if (object == nullptr) continue;
    // The graph objects also hand the flag to their graph manager.
    if (m_bGraphDriven) {
      dynamic_cast<CBrennikGraph&>(*object).SetGraphData(data, n, force);
    } else {
      object->SetData(data, n);
    }
  }
}

int32_t CRoundBrennik::GetOutputCount() const { return m_first->GetOutSize(); }

int32_t CRoundBrennik::GetInputCount() const {
  return m_first->GetInputCount();
}

int32_t CRoundBrennik::GetData(double* destination) const {
  int32_t n = 0;
  const double* data = m_first->GetData(n);
  if (destination != data && data != nullptr && n > 0) {
    std::memmove(destination, data, static_cast<size_t>(n) * sizeof(double));
  }
  return n;
}

void CRoundBrennik::GetOutputValues(double* first, double* second) const {
  m_first->GetOutputValues(first);
  if (m_second != nullptr && second != nullptr) {
    m_second->GetOutputValues(second);
  }
}

int32_t CRoundBrennik::GetOperationCount(int32_t algorithm) const {
  const CBrennik* object = Object(algorithm);
  return object != nullptr ? object->GetOperationCount() : 0;
}

void CRoundBrennik::GetGraphArrays(GraphArrays& arrays,
                                   int32_t algorithm) const {
  const CBrennik* object = Object(algorithm);
  if (object != nullptr) {
    object->GetGraphArrays(arrays);
  } else {
    arrays = GraphArrays();
  }
}

int64_t CRoundBrennik::GetAllocatedBytes() const {
  int64_t bytes = m_first->GetAllocatedBytes();
  if (m_second != nullptr) bytes += m_second->GetAllocatedBytes();
  // The factors exist once an evaluation has used them.
  bytes += m_first->Factors().AllocatedBytes() + m_Factor.AllocatedBytes();
  if (m_second != nullptr) bytes += m_second->Factors().AllocatedBytes();
  return bytes + CEigenWork::BytesFor(m_Work.Capacity());
}

int64_t CRoundBrennik::GetUsedBytes() const {
  int64_t bytes = m_first->GetUsedBytes();
  if (m_second != nullptr) bytes += m_second->GetUsedBytes();
  // The factors count when the last evaluation made them.
  if (m_bFactorsMade) {
    bytes += m_first->Factors().UsedBytes() + m_Factor.AllocatedBytes();
    if (m_second != nullptr) bytes += m_second->Factors().UsedBytes();
  }
  return bytes + CEigenWork::BytesFor(GetOutputCount());
}

int32_t CRoundBrennik::GetRequiredColumns(int32_t algorithm) const {
  const CBrennik* object = Object(algorithm);
  return object != nullptr ? object->Store().Required() : 0;
}

}  // namespace dravik
