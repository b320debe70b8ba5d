// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/round.h"

#include "analysis/measure_codes.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "numeric/magnitude_range.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "numeric/round1_bound.h"
#include "numeric/round1_stream.h"
#include "numeric/round2.h"
#include "numeric/round2_stream.h"
#include "analysis/analysis_context.h"
#include "analysis/interruption.h"
#include "analysis/routine_failure.h"
#include "base/exception.h"
#include "base/memory.h"

namespace dravik {
namespace {

size_t Count(int64_t n) { return static_cast<size_t>(n > 0 ? n : 0); }

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

void CopyDoubles(double* to, const double* from, int64_t n) {
  if (n > 0) std::memcpy(to, from, Count(n) * sizeof(double));
}

// The binary exponents within which the classic number is trusted: every
// nonzero datum and node value v in [2^-460, 2^461). Constants are not
// scanned themselves: they carry no rounding or data term, and they reach
// the measure only through the values of the operations that read them,
// which are scanned. (A constant only a guard reads, as realmin in the
// pivot guards of the elimination, never reaches it.)
//   - The sweeps' rounding terms are sensitivity times value, d v, and the
//     reductions of the measures (the triangular factor of the rounding
//     block, the data block, the Gram matrices) add up their squares in
//     double. An output's own term is its value y (d = 1), so each
//     column's largest term is at least |y| >= 2^-460 and its square at
//     least 2^-920, a normal double; a term whose square underflows is
//     below 2^-511, a fraction 2^-51 of that one, and dropping its square
//     changes the sum by less than 2^-102 per term.
//   - The double-double stages carry each term's low part, of size u |v|
//     with u = 2^-53: for |v| >= 2^-460 it is at least 2^-513, normal, so
//     the low parts keep their precision (a subnormal low part, below
//     |v| = 2^-969, would lose exactly what the stage is there for).
//   - Above, squares of values up to 2^461 stay below 2^922: a term d v
//     overflows its square only where the relative sensitivity d v / y
//     exceeds 2^50, far beyond any number the measures report as finite.
// The matrix kinds keep exponents of their own and check their own range.
constexpr int32_t kTrustedLowExponent = -460;
constexpr int32_t kTrustedHighExponent = 460;

// The relative error of the number beyond which the classic evaluation
// warns: the agreement with its definition it is built to keep.
constexpr double kClassicAccuracyLimit = 1e-6;

// Whether an evaluation that ended with `error` has its data derivatives:
// it succeeded, or its measure failed (the failure may be the rounding's,
// so the bound is told before it).
bool BoundsAfter(int error) {
  return error == 0 || error == nerr::kGeter || error == nerr::kOmega ||
         error == nerr::kDiagon || error == nerr::kCondit;
}

bool OutsideTrusted(const double* x, int64_t n) {
  return x != nullptr && n > 0 &&
         OutsideMagnitudes(x, n, kTrustedLowExponent, kTrustedHighExponent);
}

}  // namespace

CRound::CRound(double* data, int32_t n, int32_t measure, double threshold,
               int32_t algorithms)
    : CRoundBase(measure, threshold), m_Graph(data, n, algorithms) {}

CRound::CRound(const CRound& other)
    : CRoundBase(other),
      m_Graph(other.m_Graph),
      m_dResult(other.m_dResult),
      m_dAccuracy(other.m_dAccuracy),
      m_dBound(other.m_dBound),
      m_bOutsideRange(other.m_bOutsideRange),
      m_bExactBound(other.m_bExactBound) {
  const CGraphManager& g = m_Graph;
  int32_t nfind = g.OutputCount();
  int32_t rows;
  if (g.Algorithms() == 2) {
    rows = Max(g.Operations(1), g.Operations(2));
  } else {
    rows = Max(g.Operations(1) + g.InputCount(), g.InputCount() + 2 * nfind);
  }
  rows = Min(rows, other.m_nNodeCap);
  int32_t columns = Min(nfind, other.m_nOutCap);
  // Two algorithms index values and sensitivities with the same row count.
  // (a streamed comparison keeps none).
  const int32_t derivative_rows =
      g.Algorithms() == 2 ? Min(rows, other.m_nDerivRows)
                          : Min(other.m_nDerivRows, rows + 2 * nfind);
  EnsureBuffers(rows, columns, derivative_rows);
  if (m_nNodeCap == 0) return;
  int32_t algorithms = g.Algorithms();
  for (int32_t k = 0; k < algorithms; ++k) {
    int64_t to = static_cast<int64_t>(k) * m_nNodeCap;
    int64_t from = static_cast<int64_t>(k) * other.m_nNodeCap;
    CopyDoubles(m_pValue + to, other.m_pValue + from, rows);
    CopyDoubles(m_pWgtLft + to, other.m_pWgtLft + from, rows);
    CopyDoubles(m_pWgtRgt + to, other.m_pWgtRgt + from, rows);
    for (int32_t j = 0; j < columns; ++j) {
      int64_t col_to =
          (static_cast<int64_t>(k) * m_nOutCap + j) * m_nDerivRows;
      int64_t col_from =
          (static_cast<int64_t>(k) * other.m_nOutCap + j) * other.m_nDerivRows;
      CopyDoubles(m_pDerivs + col_to, other.m_pDerivs + col_from,
                  derivative_rows);
    }
  }
  if (columns > 0) {
    std::memcpy(m_pNdcol, other.m_pNdcol, Count(columns) * sizeof(int32_t));
  }
}

CRound::~CRound() = default;

HostPtr<CRoundBase> CRound::Clone() const { return MakeHost<CRound>(*this); }

void CRound::EnsureBuffers(int32_t rows, int32_t columns,
                           int32_t derivative_rows) {
  int64_t c = m_Graph.Algorithms();
  bool grown = false;
  if (rows > m_nNodeCap) {
    m_pValue.Reset(Count(rows * c));
    m_pWgtLft.Reset(Count(rows * c));
    m_pWgtRgt.Reset(Count(rows * c));
    m_nNodeCap = rows;
  }
  if (columns > m_nOutCap) {
    m_pNdcol.Reset(Count(columns));
    grown = true;
  }
  if (derivative_rows > m_nDerivRows) grown = true;
  if (!grown) return;
  const int32_t ld = Max(derivative_rows, m_nDerivRows);
  const int32_t width = Max(columns, m_nOutCap);
  m_pDerivs.Reset(Count(static_cast<int64_t>(ld) * c * width));
  m_nDerivRows = ld;
  m_nOutCap = width;
}

void CRound::EnsureStreamBuffers(int32_t nodes, int32_t slots,
                                 int64_t doubles) {
  // The sweep's slot bookkeeping (a slot per node and a stack of free
  // slots), which also serves the count of ROUND1_SLOTS (two per node).
  const int64_t ints =
      Round1StreamIntWork(nodes, slots) > 2 * static_cast<int64_t>(nodes)
          ? Round1StreamIntWork(nodes, slots)
          : 2 * static_cast<int64_t>(nodes);
  if (ints > m_nSlotWorkCap) {
    m_pSlotWork.Reset(Count(ints));
    m_nSlotWorkCap = ints;
  }
  if (doubles > m_nStreamCap) {
    m_pStreamWork.Reset(Count(doubles));
    m_nStreamCap = doubles;
  }
}

double CRound::Evaluate(double* data, CAnalysisContext& context) {
  m_Graph.RecordPass(data, context);
  // The run may have taken long; the sweep asks again between its blocks.
  StopIfRequested(context);
  return EvaluateGraph(context);
}

bool CRound::BeginRecording(double* data, CAnalysisContext& context) {
  CRoundBase::BeginRecording(data, context);
  return m_Graph.BeginPass(data, context);
}

void CRound::EndRecording(CAnalysisContext& context) { m_Graph.EndPass(context); }

double CRound::EvaluateRecorded(double& feasibility, CAnalysisContext& context) {
  if (!m_Graph.Complete()) {
    throw CException("dravik:graphIncomplete",
                     "Computational graph is not complete!");
  }
  EvaluateGraph(context);
  return CRoundBase::EvaluateRecorded(feasibility, context);
}

void CRound::SetData(double* data, int32_t n, bool force) {
  m_Graph.SetData(data, n, force);
}

int32_t CRound::GetDataSize() const { return m_Graph.DataSize(); }
int32_t CRound::GetOutputCount() const { return m_Graph.OutputCount(); }
int32_t CRound::GetInputCount() const { return m_Graph.InputCount(); }

int32_t CRound::GetData(double* destination) const {
  int32_t n = m_Graph.InputCount();
  const double* data = m_Graph.Data();
  if (destination != data && data != nullptr) CopyDoubles(destination, data, n);
  return n;
}

void CRound::GetOutputValues(double* first, double* second) const {
  const double kNotEvaluated = std::numeric_limits<double>::quiet_NaN();
  int32_t nfind = m_Graph.OutputCount();
  const int32_t* out = m_Graph.Out();
  // An output whose node lies beyond the buffers was recorded by a pass
  // that has not been evaluated yet.
  for (int32_t k = 0; k < nfind; ++k) {
    int32_t node = out[k];
    first[k] =
        (node >= 1 && node <= m_nNodeCap) ? m_pValue[node - 1] : kNotEvaluated;
  }
  if (m_Graph.Algorithms() != 2 || second == nullptr) return;
  const int32_t* out2 = out + m_Graph.OutputCapacity();
  for (int32_t k = 0; k < nfind; ++k) {
    int32_t op = out2[k];
    second[k] = (op >= 1 && op <= m_nNodeCap) ? m_pValue[m_nNodeCap + op - 1]
                                              : kNotEvaluated;
  }
}

int32_t CRound::GetOperationCount(int32_t algorithm) const {
  if (algorithm == 1 || (algorithm == 2 && m_Graph.Algorithms() == 2)) {
    return m_Graph.Operations(algorithm);
  }
  return 0;
}

int32_t CRound::GetConstantCount(int32_t algorithm) const {
  if (algorithm == 1 || (algorithm == 2 && m_Graph.Algorithms() == 2)) {
    return m_Graph.Constants(algorithm);
  }
  return 0;
}

void CRound::GetGraphArrays(GraphArrays& arrays, int32_t algorithm) const {
  m_Graph.GetGraphArrays(arrays, algorithm);
}

int64_t CRound::GetAllocatedBytes() const {
  int64_t algorithms = m_Graph.Algorithms();
  return CRoundBase::GetAllocatedBytes() + m_Graph.ReservedBytes() +
         4 * static_cast<int64_t>(m_nOutCap) +
         8 * algorithms * m_nNodeCap * 3 +
         8 * algorithms * static_cast<int64_t>(m_nDerivRows) * m_nOutCap +
         4 * m_nSlotWorkCap + 8 * m_nStreamCap;
}

int64_t CRound::GetUsedBytes() const {
  int64_t nfind = m_Graph.OutputCount();
  int64_t a = m_Graph.Operations(1);
  if (m_Graph.Algorithms() == 2) {
    // Values and local derivatives per operation, and either the dense
    // sweep's operation x output sensitivities or the streamed sweep's slot
    // bookkeeping and work.
    int64_t b = m_Graph.Operations(2);
    const int64_t streamed =
        m_nStreamUsed > 0
            ? 4 * Round2StreamIntWork(std::max(a, b), m_nSlots) +
                  8 * m_nStreamUsed
            : 0;
    return CRoundBase::GetUsedBytes() + m_Graph.UsedBytes() + 4 * nfind +
           8 * (a + b) * 3 + 8 * m_nDenseUsed + streamed;
  }
  // One algorithm: values and local derivatives per node, the slot
  // bookkeeping, the reduced matrix (or the dense kernel's node x output
  // sensitivities, when the last evaluation ran it) and the work of the
  // sweep (slots x outputs, one block of rows, and the double-double
  // partials of the accurate stage; or the dense kernel's double-double
  // column).
  int64_t nodes = a + m_Graph.InputCount();
  return CRoundBase::GetUsedBytes() + m_Graph.UsedBytes() + 4 * nfind +
         8 * 3 * nodes + 4 * Round1StreamIntWork(nodes, m_nSlots) +
         8 * std::max<int64_t>(
                 Round1StreamRows(m_Graph.InputCount(), nfind) * nfind,
                 m_nDenseUsed) +
         8 * m_nStreamUsed;
}

void CRound::ResetSearch() {
  CRoundBase::ResetSearch();
  m_Graph.MarkForRecording();
}

double CRound::EvaluateGraph(CAnalysisContext& context) {
  m_dResult = 0.0;
  Require(m_Graph.Operations(1) != 0, "EvaluateGraph: no operation");
  Require(m_Graph.OutputCount() != 0, "EvaluateGraph: no output");
  if (m_Graph.InputCount() == 0) {
    throw CException("dravik:noInput",
                     "The algorithm reads no input: there is no data to "
                     "perturb.\n");
  }
  int error = 0;
  m_dAccuracy = 0.0;
  m_dBound = 0.0;
  m_bOutsideRange = false;
  if (m_Graph.Algorithms() == 2) {
    EvaluateTwo(context, error);
  } else {
    RequireDataForOutputs(m_nMeasure, m_Graph.OutputCount(),
                          m_Graph.InputCount(), false, kOmegaFailure);
    EvaluateOne(context, error);
  }
  // A failure of the measure at such a point is told the same way: the
  // warning comes before it. A failure of the forward pass (a division by
  // zero, a domain) leaves the later values unwritten: nothing to scan.
  if (error == 0 || error == nerr::kGeter || error == nerr::kOmega ||
      error == nerr::kDiagon || error == nerr::kCondit) {
    CheckRange(context);
  }
  if (error != 0) {
    m_dResult = 0.0;
    if (error == kStreamStopped) ThrowInterrupted();
    throw CException(RoutineFailure(error));
  }
  return m_dResult;
}

bool CRound::OutsideTrustedRange() const {
  const int32_t nvary = m_Graph.InputCount();
  if (OutsideTrusted(m_Graph.Data(), nvary)) return true;
  if (m_Graph.Algorithms() == 2) {
    // Values per operation, the second algorithm's after the row capacity.
    return OutsideTrusted(m_pValue, m_Graph.Operations(1)) ||
           OutsideTrusted(m_pValue + m_nNodeCap, m_Graph.Operations(2));
  }
  // Values per node (the data first, then the operations and so the
  // outputs).
  return OutsideTrusted(m_pValue + nvary, m_Graph.Operations(1));
}

void CRound::CheckRange(CAnalysisContext& context) {
  m_bOutsideRange = OutsideTrustedRange();
  m_dAccuracy = m_bOutsideRange ? std::numeric_limits<double>::infinity()
                                : m_dBound;
  // The context drops it under a search (its objective reads the number at
  // many points); the estimate stays queryable either way.
  WarnWhenUntrusted(context);
}

void CRound::WarnWhenUntrusted(CAnalysisContext& context) const {
  if (!(m_dAccuracy > kClassicAccuracyLimit)) return;
  char text[320];
  if (m_bOutsideRange) {
    std::snprintf(text, sizeof text,
                  "The classic analysis lost its accuracy at this point: data "
                  "or values lie outside [2^%d, 2^%d], where the squares of "
                  "its rounding terms leave the range of doubles: the number "
                  "cannot be trusted; the matrix analysis computes it with "
                  "scaled factors.",
                  kTrustedLowExponent, kTrustedHighExponent + 1);
  } else if (m_bExactBound) {
    std::snprintf(text, sizeof text,
                  "The classic analysis lost its accuracy at this point: at "
                  "the exact data the algorithm loses more than double-double "
                  "carries in its values or derivatives (bound on the "
                  "relative error of the number %.1e): the number cannot be "
                  "trusted.",
                  m_dAccuracy);
  } else {
    std::snprintf(text, sizeof text,
                  "The classic analysis lost its accuracy at this point: its "
                  "derivatives cancel through local partials that are only "
                  "rounded (bound on the relative error of the number %.1e): "
                  "the number cannot be trusted.",
                  m_dAccuracy);
  }
  context.Warn("dravik:classicInaccurate", text);
}

bool CRound::WantsBound(bool exact) const {
  const int32_t npick = m_nMeasure;
  if (npick == 0 || npick == 5) return false;
  // At the exact data the values come in double-double too, and what they
  // and the derivative stage lose is bounded on every graph.
  if (exact) return true;
  const int nodes = m_Graph.Operations(1) + m_Graph.InputCount();
  return Round1HasLibraryPartials(nodes, m_Graph.Oper(), m_Graph.InputCount());
}

void CRound::BoundOne(const double* B, int mode) {
  const int nvary = m_Graph.InputCount();
  const int nfind = m_Graph.OutputCount();
  const int nodes = m_Graph.Operations(1) + nvary;
  const int64_t need = Round1BoundWork(nodes, nvary, nfind);
  if (need > m_nBoundWorkCap) {
    m_pBoundWork.Reset(Count(need));
    m_nBoundWorkCap = need;
  }
  const int npick = m_nMeasure;
  const int ntop = m_Graph.Top();
  const int run = Round1StreamStage(mode);
  const int stage = run == kStreamPlain       ? kBoundPlain
                    : run == kStreamExactData ? kBoundExact
                    : (mode & kStreamElementaryPairs) != 0
                        ? kBoundPairs
                        : kBoundDoubleDouble;
  m_bExactBound = stage == kBoundExact;
  m_dBound = ROUND1_BOUND(m_pValue, m_Graph.Cons(), nodes, m_Graph.Left(),
                          m_Graph.Oper(), m_Graph.Right(), m_Graph.Out(),
                          nvary, nfind, npick, ntop, m_dResult, B, m_pWgtLft,
                          m_pWgtRgt, stage, m_pBoundWork);
}

void CRound::EvaluateOne(CAnalysisContext& context, int& error) {
  const int32_t npick = m_nMeasure;
  const int32_t ops = m_Graph.Operations(1);
  const int32_t nvary = m_Graph.InputCount();
  const int32_t nfind = m_Graph.OutputCount();
  const int32_t extra = (npick == 2 || npick == 4) ? nvary + nfind : nvary;

  double* A = nullptr;
  double* B = nullptr;
  if (npick >= 6) {
    B = context.NextOutput(nfind, extra);
    if (B != nullptr) A = context.NextOutput(nfind, nfind);
  } else {
    A = context.NextOutput(nfind, ops);
    if (A != nullptr) B = context.NextOutput(nfind, extra);
  }
  const int to_copy = (A != nullptr && B != nullptr) ? 1 : 0;
  // The bound reads the data derivatives: the host's B when it asked for
  // the matrices, else a buffer of its own (A then stays unwritten).
  const bool bound = WantsBound(context.ExactData());
  double* bound_b = B;
  if (bound && to_copy == 0) {
    const int64_t need = static_cast<int64_t>(nvary) * nfind;
    if (need > m_nBoundBCap) {
      m_pBoundB.Reset(Count(need));
      m_nBoundBCap = need;
    }
    bound_b = m_pBoundB;
  }
  const int copy = bound ? 1 : to_copy;
  double scratch = 0.0;
  // Where the kernels write A and B: the host's, the bound's B alone, or a
  // scratch double when neither is wanted.
  double* const a_out = to_copy ? A : (bound ? nullptr : &scratch);
  double* const b_out = bound ? bound_b : (to_copy ? B : &scratch);

  const int32_t nodes = ops + nvary;
  const int32_t ldd = static_cast<int32_t>(Round1StreamRows(nvary, nfind));
  const int mode = context.ExactData()          ? kStreamExactData
                   : context.PlainDerivatives() ? kStreamPlain
                                                : kStreamAccurate;
  const int ntop = m_Graph.Top();
  const bool dense = Round1DenseChosen(nodes, nfind, mode);
  if (dense) {
    // Small enough for the node x output matrix to stay in cache: the dense
    // kernel is the faster evaluation (same numbers, round1_stream.h).
    const int32_t ld = Max(nodes, ldd);
    EnsureBuffers(ld, nfind, ld);
    CopyDoubles(m_pValue, m_Graph.Data(), nvary);
    const int nop[2] = {nodes, m_nDerivRows};
    const int64_t acc_work =
        mode == kStreamPlain ? 0 : Round1AccWork(m_nDerivRows, nfind);
    EnsureStreamBuffers(nodes, Max(m_nSlots, nvary + 1), acc_work);
    if (mode == kStreamExactData) {
      ROUND1_EXACT(m_pValue, m_pDerivs, m_Graph.Cons(), m_dResult, nop,
                   m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
                   m_Graph.Out(), nvary, nfind, npick, ntop, error, m_pWgtLft,
                   m_pWgtRgt, m_pNdcol, copy, a_out, b_out, m_pStreamWork);
    } else if (mode == kStreamPlain) {
      ROUND1_FOR(m_pValue, m_pDerivs, m_Graph.Cons(), m_dResult, nop,
                 m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
                 m_Graph.Out(), nvary, nfind, npick, ntop, error, m_pWgtLft,
                 m_pWgtRgt, m_pNdcol, copy, a_out, b_out);
    } else {
      ROUND1_ACC(m_pValue, m_pDerivs, m_Graph.Cons(), m_dResult, nop,
                 m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
                 m_Graph.Out(), nvary, nfind, npick, ntop, error, m_pWgtLft,
                 m_pWgtRgt, m_pNdcol, copy, a_out, b_out, m_pStreamWork);
    }
    m_nStreamUsed = acc_work;
    m_nDenseUsed = static_cast<int64_t>(nodes) * nfind;
    if (bound && BoundsAfter(error)) BoundOne(bound_b, mode);
    if (!NeedsPairs(bound, error, mode)) {
      if (error == 0 && to_copy == 1 && npick != 0) {
        PostScale(A, B, nvary, nfind);
      }
      return;
    }
  }
  // The streamed sweep: the evaluation itself, or (after either kernel)
  // its repetition with the elementary partials in double-double where the
  // bound said those in double could not be trusted (the same numbers as
  // the dense kernel otherwise, round1_stream.h).
  const CSweepPoll poll(context);
  auto stream = [&](int run_mode) {
    m_nDenseUsed = 0;
    EnsureBuffers(nodes, nfind, ldd);
    CopyDoubles(m_pValue, m_Graph.Data(), nvary);
    // The sweep hands out slots as it goes; the work space keeps the number
    // the last graph needed. When a graph needs more, the sweep says so at
    // once and the slots are counted before it runs again.
    int nslot = Max(m_nSlots, nvary + 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EnsureStreamBuffers(nodes, nslot,
                          Round1StreamWork(nodes, nslot, nfind, run_mode));
      ROUND1_STREAM(m_pValue, m_Graph.Cons(), m_dResult, nodes,
                    m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
                    m_Graph.Out(), nvary, nfind, npick, ntop, error, m_pWgtLft,
                    m_pWgtRgt, m_pNdcol, copy, a_out, b_out, nslot,
                    m_pSlotWork, m_pDerivs, ldd, m_pStreamWork, run_mode,
                    poll.Get());
      m_nStreamUsed = Round1StreamWork(nodes, nslot, nfind, run_mode);
      m_nSlots = nslot;
      if (error != kStreamSlots) break;
      nslot = ROUND1_SLOTS(nodes, m_Graph.Left(), m_Graph.Oper(),
                           m_Graph.Right(), m_Graph.Out(), nvary, nfind,
                           m_pSlotWork);
    }
    Require(error != kStreamSlots, "EvaluateOne: slot count too small");
    if (bound && BoundsAfter(error)) BoundOne(bound_b, run_mode);
  };
  if (!dense) stream(mode);
  if (NeedsPairs(bound, error, mode)) stream(mode | kStreamElementaryPairs);
  if (error == 0 && to_copy == 1 && npick != 0) PostScale(A, B, nvary, nfind);
}

bool CRound::NeedsPairs(bool bound, int error, int mode) const {
  // Outside the trusted range the number is not trusted anyway (the range
  // check tells it), and a repetition would change nothing of that.
  return bound && mode == kStreamAccurate && BoundsAfter(error) &&
         m_dBound > kClassicAccuracyLimit && !OutsideTrustedRange();
}

void CRound::PostScale(double* A, double* B, int32_t nvary,
                       int32_t nfind) const {
  const int32_t npick = m_nMeasure;
  const bool max_scaling =
      npick == -3 || npick == 3 || npick == 4 || npick == 7;
  const bool block_in_b = npick == 2 || npick == 4;
  const bool block_in_a = npick == 6 || npick == 7;
  const double* data = m_Graph.Data();
  const int32_t* out = m_Graph.Out();
  const int64_t ld = nfind;
  double* block = block_in_b ? B + ld * nvary : (block_in_a ? A : nullptr);
  if (max_scaling) {
    double m = 0.0;
    for (int32_t i = 0; i < nvary; ++i) m = std::fmax(m, std::fabs(data[i]));
    for (int64_t e = 0; e < ld * nvary; ++e) B[e] *= m;
    if (block != nullptr) {
      double m2 = 0.0;
      for (int32_t k = 0; k < nfind; ++k) {
        m2 = std::fmax(m2, std::fabs(m_pValue[out[k] - 1]));
      }
      for (int64_t e = 0; e < ld * nfind; ++e) block[e] = 0.0;
      for (int32_t k = 0; k < nfind; ++k) block[k * ld + k] = m2;
    }
  } else {
    for (int32_t j = 0; j < nvary; ++j) {
      for (int32_t i = 0; i < nfind; ++i) B[j * ld + i] *= data[j];
    }
    if (block != nullptr) {
      for (int64_t e = 0; e < ld * nfind; ++e) block[e] = 0.0;
      for (int32_t k = 0; k < nfind; ++k) {
        block[k * ld + k] = m_pValue[out[k] - 1];
      }
    }
  }
}

void CRound::EvaluateTwo(CAnalysisContext& context, int& error) {
  const int32_t npick = m_nMeasure;
  const int32_t ops1 = m_Graph.Operations(1);
  const int32_t ops2 = m_Graph.Operations(2);
  Require(ops2 != 0, "EvaluateGraph: no operation in the second algorithm");
  const int32_t nvary = m_Graph.InputCount();
  const int32_t nfind = m_Graph.OutputCount();

  double* A = nullptr;
  double* B = nullptr;
  if (npick > 1 || npick < -1) {
    B = context.NextOutput(nfind, ops2);
    if (B != nullptr) A = context.NextOutput(nfind, ops1);
  } else {
    A = context.NextOutput(nfind, ops1);
    if (A != nullptr) B = context.NextOutput(nfind, ops2);
  }
  const int to_copy = (A != nullptr && B != nullptr) ? 1 : 0;
  const int limits[3] = {m_Graph.OperationCapacity(),
                         m_Graph.ConstantCapacity(), m_Graph.OutputCapacity()};
  double scratch = 0.0;
  const CSweepPoll poll(context);
  // Values and local derivatives of both algorithms share one row capacity.
  const int32_t rows = Max(Max(ops1, ops2), m_nNodeCap);

  if (Round2DenseChosen(ops1, ops2, nfind)) {
    // Few outputs and small matrices: the column-by-column sweep is the
    // faster one (same numbers, round2_stream.h).
    EnsureBuffers(rows, nfind, rows);
    Require(m_nDerivRows == m_nNodeCap, "EvaluateTwo: buffer rows differ");
    const int nop[4] = {ops1, ops2, m_nNodeCap, m_nOutCap};
    ROUND2_FOR(m_pValue, m_pDerivs, m_Graph.Data(), m_Graph.Cons(), m_dResult,
               nop, m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
               m_Graph.Out(), nvary, nfind, npick, error, m_pWgtLft,
               m_pWgtRgt, m_pNdcol, limits, to_copy, to_copy ? A : &scratch,
               to_copy ? B : &scratch, poll.Get());
    m_nStreamUsed = 0;
    m_nDenseUsed = (static_cast<int64_t>(ops1) + ops2) * nfind;
    return;
  }
  m_nDenseUsed = 0;
  EnsureBuffers(rows, nfind, 0);
  const int nop[3] = {ops1, ops2, m_nNodeCap};
  // As for one algorithm: the work space keeps the number of slots the last
  // graph needed, and a graph that needs more is counted and run again.
  int nslot = Max(m_nSlots, 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EnsureStreamBuffers(m_nNodeCap, nslot, Round2StreamWork(nslot, nfind));
    ROUND2_STREAM(m_pValue, m_Graph.Data(), m_Graph.Cons(), m_dResult, nop,
                  m_Graph.Left(), m_Graph.Oper(), m_Graph.Right(),
                  m_Graph.Out(), nvary, nfind, npick, error, m_pWgtLft,
                  m_pWgtRgt, limits, to_copy, to_copy ? A : &scratch,
                  to_copy ? B : &scratch, nslot, m_pSlotWork, m_pStreamWork,
                  poll.Get());
    m_nStreamUsed = Round2StreamWork(nslot, nfind);
    m_nSlots = nslot;
    if (error != kStreamSlots) break;
    nslot = 1;
    for (int alg = 1; alg <= 2; ++alg) {
      const int32_t ops = alg == 1 ? ops1 : ops2;
      // The count's work (two ints per operation) is held only
      // while counting.
      HostArray<int32_t> count_work(
          Count(Round2SlotsIntWork(ops)));
      const int64_t column = static_cast<int64_t>(alg - 1) * limits[0];
      const int64_t outputs = static_cast<int64_t>(alg - 1) * limits[2];
      nslot = Max(nslot, ROUND2_SLOTS(ops, m_Graph.Left() + column,
                                      m_Graph.Oper() + column,
                                      m_Graph.Right() + column,
                                      m_Graph.Out() + outputs, nvary, nfind,
                                      count_work.get()));
    }
  }
  Require(error != kStreamSlots, "EvaluateTwo: slot count too small");
}

}  // namespace dravik
