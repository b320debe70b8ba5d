// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay of a recorded graph into the matrices.
//
// Node numbers follow the graph format: -c constant c, 0 no operand,
// 1..NVARY the inputs, NVARY+i operation i. The one-algorithm arrays are
// node-indexed (operation node i at position i-1).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/elementary.h"
#include "base/exception.h"
#include "base/memory.h"
#include "base/operator_table.h"
#include "store/brennik_graph.h"

namespace dravik {
namespace {

// Flags of an operation node after the liveness pass.
constexpr int32_t kLeftDies = 1;
constexpr int32_t kRightDies = 2;
constexpr int32_t kResultUsed = 4;

// Makes `map` hold at least n zeroed entries (grown to exactly n).
void GrowAndClear(HostArray<int32_t>& map, int32_t& capacity, int32_t n) {
  if (capacity < n) {
    map.Reset(static_cast<size_t>(n));
    capacity = n;
  }
  std::fill(map.get(), map.get() + capacity, 0);
}

}  // namespace

int32_t& CBrennikGraph::MapEntry(int32_t node) {
  if (node > 0) {
    Require(node <= m_nNodeMapCap, "CBrennikGraph: node beyond the graph");
    return m_nodeMap[node - 1];
  }
  Require(node < 0 && -node <= m_nConstMapCap,
          "CBrennikGraph: constant beyond the graph");
  return m_constMap[-node - 1];
}

double CBrennikGraph::ValueOf(int32_t entry) {
  // A constant's entry is its negative column index.
  return m_Store.Column(std::abs(entry)).m_dValue;
}

int32_t CBrennikGraph::Liveness(int32_t nvary, int32_t operations,
                                int32_t outputs) {
  const int32_t* left = m_Manager.Left();
  const int32_t* oper = m_Manager.Oper();
  const int32_t* right = m_Manager.Right();
  const int32_t* out = m_Manager.Out();
  const int32_t nspace = nvary + operations;

  // Distinct values alive after the node being looked at.
  int32_t live = 0;
  for (int32_t k = 0; k < outputs; ++k) {
    int32_t& entry = MapEntry(out[k]);
    if (entry == 0) ++live;
    entry = 1;
  }
  int32_t maximum = 0;
  for (int32_t i = nspace; i > nvary; --i) {
    const bool used = m_nodeMap[i - 1] != 0;
    int32_t flags = used ? kResultUsed : 0;
    auto mark = [&](int32_t node, int32_t dies) {
      if (node == 0) return;
      int32_t& entry = MapEntry(node);
      if (entry != 0) return;
      entry = 1;
      flags += dies;
      ++live;
    };
    mark(left[i - 1], kLeftDies);
    if (ReadsRightOperand(oper[i - 1])) mark(right[i - 1], kRightDies);
    // An unused result still takes a column while its operation runs.
    maximum = std::max(maximum, used ? live : live + 1);
    if (used) --live;
    m_nodeMap[i - 1] = flags;
  }
  // Consistency: before the first operation exactly the inputs and
  // constants the graph reads are alive.
  int32_t read = 0;
  for (int32_t j = 0; j < nvary; ++j) read += m_nodeMap[j] != 0;
  for (int32_t c = 0; c < m_nConstMapCap; ++c) read += m_constMap[c] != 0;
  if (live != read) {
    throw CException("dravik:internal",
                     "nSpace != nvary in CBrennikGraph::RunAlgorithm.");
  }
  return maximum;
}

void CBrennikGraph::RunAlgorithm(int32_t k, CMatrixContext& context) {
  int32_t n = 0;
  double* data = GetData(n);
  m_Manager.m_nAlgorithm = k;
  m_Manager.RecordPass(data, context);

  const int32_t operations = m_Manager.Operations(1);
  const int32_t nvary = m_Manager.InputCount();
  const int32_t outputs = m_Manager.OutputCount();
  const int32_t constants = m_Manager.Constants(1);
  const int32_t* left = m_Manager.Left();
  const int32_t* oper = m_Manager.Oper();
  const int32_t* right = m_Manager.Right();
  const int32_t* out = m_Manager.Out();
  const double* cons = m_Manager.Cons();
  const double* point = m_Manager.Data();
  const int32_t nspace = nvary + operations;

  GrowAndClear(m_nodeMap, m_nNodeMapCap, nspace);
  GrowAndClear(m_constMap, m_nConstMapCap, constants);
  m_nLiveMaximum = Liveness(nvary, operations, outputs);

  m_Store.Reserve(m_nLiveMaximum);
  m_Store.Init(point, nvary, m_dScale);
  BeginFactors(point, nvary);
  for (int32_t j = 1; j <= nvary; ++j) {
    double value = 0.0;
    m_nodeMap[j - 1] = AddInput(value);
  }
  for (int32_t c = 1; c <= constants; ++c) {
    int32_t column = AddConstant();
    m_Store.Column(-column).m_dValue = cons[c - 1];
    m_constMap[c - 1] = column;
  }

  for (int32_t i = nvary + 1; i <= nspace; ++i) {
    const int32_t l = left[i - 1];
    const int32_t li = l != 0 ? MapEntry(l) : 0;
    const double x = ValueOf(li);
    int32_t op = oper[i - 1];
    SetErrorFree(op < 0);
    op = std::abs(op);
    const bool binary = ReadsRightOperand(op);
    const int32_t r = binary ? right[i - 1] : 0;
    const int32_t ri = r != 0 ? MapEntry(r) : 0;
    const double y = binary ? ValueOf(ri) : 0.0;

    double z = 0.0;
    if (IsElementary(op)) {
      double dx = 0.0;
      double dy = 0.0;
      RaiseElementaryFailure(EvaluateElementary(op, x, y, z, dx, dy));
    } else if (IsOperator(op)) {
      switch (CheckOperands(op, x, y)) {
        case OperandCheck::kZeroDivisor:
          throw CException(kDivisionByZero);
        case OperandCheck::kNonPositiveRadicand:
          throw CException(kSquareRootOfNegative);
        case OperandCheck::kZeroRadicand:
          throw CException(kSquareRootOfZero);
        case OperandCheck::kInDomain:
          break;
      }
      z = OperatorValue(op, x, y);
    }
    const int32_t column = AddOperation(op, li, z, x, ri, y);

    int32_t flags = m_nodeMap[i - 1];
    if ((flags & kRightDies) != 0) {
      Release(ri);
      MapEntry(r) = 0;
    }
    if ((flags & kLeftDies) != 0) {
      Release(li);
      MapEntry(l) = 0;
    }
    if ((flags & kResultUsed) != 0) {
      m_nodeMap[i - 1] = column;
    } else {
      // Nothing reads this result: its column goes back at once.
      Release(column);
      m_nodeMap[i - 1] = 0;
    }
  }
  for (int32_t k2 = 0; k2 < outputs; ++k2) {
    const int32_t c = MapEntry(out[k2]);
    AddOutput(c, ValueOf(c));
  }
}

}  // namespace dravik
