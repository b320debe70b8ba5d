// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/graph_recorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/exception.h"
#include "base/operator_table.h"
#include "graph/graph_manager.h"
#include "graph/guard_set.h"

namespace dravik {
namespace {

constexpr int64_t kLargestNode = 2147483647;

}  // namespace

CGraphRecorder::CGraphRecorder(CGraphManager& owner) { BindTo(owner); }

CGraphRecorder::~CGraphRecorder() {
  if (m_pOwner != nullptr) m_pOwner->DetachRecorder(this);
}

void CGraphRecorder::BindTo(CGraphManager& owner) {
  m_pOwner = &owner;
  owner.SetActiveRecorder(this);
  // The manager's index belongs to the recorder it serves.
  owner.ConstantIndex().Forget();
  Refresh();
}

bool CGraphRecorder::Usable() const {
  return m_pOwner != nullptr && m_pOwner->ActiveRecorder() == this &&
         m_pOwner->Recording() != 0;
}

void CGraphRecorder::Apply(const RecorderViews& views) {
  m_nOperationCapacity = views.operation_capacity;
  m_nVary = views.data_size;
  m_nConstantCapacity = views.constant_capacity;
  m_nOutputCapacity = views.output_capacity;
  m_pLeft = views.left;
  m_pOper = views.oper;
  m_pRight = views.right;
  m_pOut = views.out;
  m_pCons = views.cons;
  m_pData = views.data;
}

void CGraphRecorder::Refresh() {
  Require(m_pOwner != nullptr, "the graph recorder has no manager");
  Apply(m_pOwner->ViewsForRecorder());
}

void CGraphRecorder::Reset(bool count_first) {
  Refresh();
  m_nOperations = 0;
  m_nOutputs = 0;
  m_nConstants = 0;
  m_nInputs = 0;
  m_nZero = 0;
  m_nOne = 0;
  m_bDataDependent = false;
  m_bComposed = false;
  m_nCompositionCount = 0;
  m_bCountOnly = count_first && m_nOperationCapacity == 0;
}

bool CGraphRecorder::IsValue(int32_t node) const {
  if (node < 0) return -static_cast<int64_t>(node) <= m_nConstants;
  return node > 0 && static_cast<int64_t>(node) <=
                         static_cast<int64_t>(m_nVary) + m_nOperations;
}

int32_t CGraphRecorder::AddConstant(double value) {
  Require(m_pOwner != nullptr, "AddConstant: the recorder has no manager");
  // Constants are shared when their bits are equal: == would give -0 the
  // node of +0 (and the sign of a zero reaches results, 1 / -0 is -Inf).
  // The index of the manager answers for this run's constants; it catches
  // up with any it has not seen (a run taken over from another context).
  CConstantIndex& index = m_pOwner->ConstantIndex();
  index.Cover(m_pCons, m_nConstants);
  const int32_t known = index.Find(m_pCons, value);
  if (known != 0) return -known;
  if (m_nConstants >= m_nConstantCapacity) {
    m_pOwner->GrowConstants(*this);
    Require(m_nConstants < m_nConstantCapacity,
            "AddConstant: the constant storage did not grow");
  }
  int32_t k = ++m_nConstants;
  if (m_nZero == 0 && value == 0.0 && !std::signbit(value)) m_nZero = k;
  if (m_nOne == 0 && value == 1.0) m_nOne = k;
  m_pCons[k - 1] = value;
  index.Add(m_pCons);
  return -k;
}

RecordedInput CGraphRecorder::AddInput() {
  if (m_nInputs >= m_nVary) {
    throw CException::Detailed(
        kInputSizeMismatch,
        "The data point has %d values; the algorithm asked for value %d.",
        m_nVary, m_nInputs + 1);
  }
  int32_t j = ++m_nInputs;
  return {j, m_pData[j - 1]};
}

void CGraphRecorder::CheckOperation(int32_t left, int32_t code, int32_t right,
                                    const char* call) const {
  if (!IsRecordableOperator(code)) {
    const std::string codes = OperatorCodeList(IsRecordableOperator);
    throw CException::Printf("dravik:badOperator",
                             "%s: operator code %d is not one of %s.", call,
                             code, codes.c_str());
  }
  if (!IsValue(left)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: the left operand %d is not a value of this "
                             "run.",
                             call, left);
  }
  const bool binary = ReadsRightOperand(code);
  if (binary && right == 0) {
    throw CException::Printf("dravik:badOperand",
                             "%s: operator %d is binary but has no right "
                             "operand (node 0).",
                             call, code);
  }
  if (binary && !IsValue(right)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: the right operand %d is not a value of this "
                             "run.",
                             call, right);
  }
}

int32_t CGraphRecorder::AddOperation(int32_t left, int32_t code, int32_t right,
                                     const char* call) {
  CheckOperation(left, code, right, call);
  if (!ReadsRightOperand(code)) right = 0;
  // An operand that is the constant 0 or 1 may make the operation one of
  // its operands (0 + x, x * 1), a negation (0 - x) or a refusal (x / 0):
  // the row's columns say which, the left operand's first.
  const ConstantOperand shortcut =
      ConstantShortcut(*OperatorRow(code), IsZero(left), IsOne(left),
                       IsZero(right), IsOne(right));
  int32_t a = left;
  int32_t c = code;
  int32_t b = right;
  switch (shortcut) {
    case ConstantOperand::kRecord:
      break;
    case ConstantOperand::kLeft:
      return left;
    case ConstantOperand::kRight:
      return right;
    case ConstantOperand::kNegatedRight:
      // -0 is the constant 0 itself.
      if (IsZero(right)) return right;
      a = right;
      c = kOpNegate;
      b = 0;
      break;
    case ConstantOperand::kRefused:
      throw CException(kDivisionByConstantZero);
  }
  return StoreOperation(a, c, b);
}

int32_t CGraphRecorder::StoreOperation(int32_t left, int32_t code,
                                       int32_t right) {
  if (static_cast<int64_t>(m_nVary) + m_nOperations + 1 > kLargestNode) {
    throw CException("dravik:graphTooLarge",
                     "The computational graph has too many operations.");
  }
  if (m_bCountOnly) {
    ++m_nOperations;
    return m_nVary + m_nOperations;
  }
  if (m_nOperations >= m_nOperationCapacity) {
    Require(m_pOwner != nullptr, "AddOperation: the recorder has no manager");
    m_pOwner->GrowOperations(*this);
    Require(m_nOperations < m_nOperationCapacity,
            "AddOperation: the operation storage did not grow");
  }
  int32_t i = ++m_nOperations;
  m_pLeft[i - 1] = left;
  m_pOper[i - 1] = m_bComposed ? -code : code;
  const bool binary = ReadsRightOperand(code);
  m_pRight[i - 1] = binary ? right : 0;
  if (m_bComposed) {
    MarkUsed(left);
    if (binary) MarkUsed(right);
  }
  return m_nVary + i;
}

void CGraphRecorder::MarkUsed(int32_t node) {
  if (node > m_nVary && node - m_nVary <= m_nCompositionCount) {
    int32_t& oper = m_pOper[node - m_nVary - 1];
    oper = std::abs(oper);
  }
}

void CGraphRecorder::AddGuard(int32_t left, int32_t relation, int32_t right,
                              bool outcome, const char* call) {
  RequireGuardRelation(relation, call);
  if (!IsValue(left)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: the left operand %d is not a value of this "
                             "run.",
                             call, left);
  }
  if (!GuardReadsRight(relation)) {
    right = 0;
  } else if (!IsValue(right)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: the right operand %d is not a value of this "
                             "run.",
                             call, right);
  }
  Require(m_pOwner != nullptr, "AddGuard: the recorder has no manager");
  m_pOwner->RecordingGuards().Add(Guard{left, relation, right, outcome});
}

void CGraphRecorder::AddOutput(int32_t node, const char* call) {
  if (node <= m_nVary) throw CException(kOutputNotIntermediate);
  if (!IsValue(node)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: node %d is not a value of this run.", call,
                             node);
  }
  if (m_bCountOnly) {
    ++m_nOutputs;
    return;
  }
  bool known = false;
  for (int32_t k = 0; k < m_nOutputs && !known; ++k) known = m_pOut[k] == node;
  if (!known) {
    if (m_nOutputs >= m_nOutputCapacity) {
      Require(m_pOwner != nullptr, "AddOutput: the recorder has no manager");
      m_pOwner->GrowOutputs(*this);
      Require(m_nOutputs < m_nOutputCapacity,
              "AddOutput: the output storage did not grow");
    }
    m_pOut[m_nOutputs++] = node;
  }
  if (m_bComposed) MarkUsed(node);
}

void CGraphRecorder::Compose() {
  if (m_bComposed) throw CException(kComposedTwice);
  if (!m_bCountOnly) {
    for (int32_t i = 0; i < m_nOperations; ++i) {
      if (m_pOper[i] > 0) m_pOper[i] = -m_pOper[i];
    }
  }
  m_bComposed = true;
  m_nCompositionCount = m_nOperations;
}

}  // namespace dravik
