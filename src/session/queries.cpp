// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Command 1002: the queries of a context's state. A query never changes it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/round_base.h"
#include "base/protocol.h"
#include "base/catalogue.h"
#include "base/memory.h"
#include "session/args.h"
#include "session/context.h"
#include "session/dispatcher.h"

namespace dravik {
namespace {


const char* const kGraphFields[] = {"constant", "left",      "operator",
                                    "right",    "output",    "data_size",
                                    "guard"};
constexpr int kGraphFieldCount =
    static_cast<int>(sizeof kGraphFields / sizeof kGraphFields[0]);

// The guards as a g x 4 matrix: left operand, relation, right operand (0 for
// a relation of one value), outcome (1 or 0).
host::Array* GuardMatrix(const GraphArrays& g) {
  const size_t n = static_cast<size_t>(g.guard_count > 0 ? g.guard_count : 0);
  host::Array* a = host::CreateMatrix(n, 4);
  double* data = host::MutableData(a);
  for (size_t i = 0; i < n; ++i) {
    data[i] = g.guards[i].left;
    data[n + i] = g.guards[i].relation;
    data[2 * n + i] = g.guards[i].right;
    data[3 * n + i] = g.guards[i].outcome ? 1.0 : 0.0;
  }
  return a;
}

// An n x 1 column of doubles holding the values.
template <class T>
host::Array* Column(const T* values, int32_t n) {
  host::Array* a = host::CreateMatrix(static_cast<size_t>(n > 0 ? n : 0), 1);
  double* data = host::MutableData(a);
  for (int32_t i = 0; i < n; ++i) data[i] = static_cast<double>(values[i]);
  return a;
}

host::Array* GraphExport(const CDravik& context, int k) {
  const CRoundBase* round = context.Round();
  int elements = 0;
  if (round != nullptr && !(context.Matrix() && !context.GraphDriven()))
    elements = k;
  host::Array* graph =
      host::CreateStruct(1, static_cast<size_t>(elements), kGraphFieldCount,
                         kGraphFields);
  for (int j = 1; j <= elements; ++j) {
    GraphArrays g;
    round->GetGraphArrays(g, j);
    size_t at = static_cast<size_t>(j - 1);
    host::SetFieldByNumber(graph, at, 0, Column(g.cons, g.constants));
    host::SetFieldByNumber(graph, at, 1, Column(g.left, g.operations));
    host::SetFieldByNumber(graph, at, 2, Column(g.oper, g.operations));
    host::SetFieldByNumber(graph, at, 3, Column(g.right, g.operations));
    host::Array* out = Column(g.out, g.outputs);
    if (k == 2 && g.out_are_nodes) {
      // A pair's outputs are exported as operation numbers; the
      // graph-driven matrix kind keeps each algorithm's graph apart, with
      // node numbers.
      double* number = host::MutableData(out);
      for (int32_t i = 0; i < g.outputs; ++i) number[i] -= round->GetInputCount();
    }
    host::SetFieldByNumber(graph, at, 4, out);
    host::SetFieldByNumber(
        graph, at, 5,
        host::CreateScalar(static_cast<double>(round->GetInputCount())));
    host::SetFieldByNumber(graph, at, 6, GuardMatrix(g));
  }
  return graph;
}

// The counted failures, one struct element each: "name" (the catalogue
// name), "count" and "message" (the catalogue text without the blank lines
// that set it apart where the module prints it).
host::Array* FailureTable(const CDravik& context) {
  static const char* const kFields[] = {"name", "count", "message"};
  host::Array* table = host::CreateStruct(kCountedFailures, 1, 3, kFields);
  for (int32_t slot = 0; slot < kCountedFailures; ++slot) {
    const int32_t c = CountedCode(slot);
    const char* text = CatalogueMessage(c);
    while (*text == '\n') ++text;
    char message[128];
    std::snprintf(message, sizeof message, "%s", text);
    size_t n = std::strlen(message);
    while (n > 0 && message[n - 1] == '\n') message[--n] = '\0';
    size_t at = static_cast<size_t>(slot);
    host::SetFieldByNumber(table, at, 0, host::CreateString(FailureName(c)));
    host::SetFieldByNumber(table, at, 1,
                           host::CreateScalar(context.FailureCount(c)));
    host::SetFieldByNumber(table, at, 2, host::CreateString(message));
  }
  return table;
}

// 1 x k row filled by f(j) for j = 1..k when there is an analysis object.
template <class F>
host::Array* PerAlgorithm(const CRoundBase* round, int k, F f) {
  host::Array* row = host::CreateMatrix(1, static_cast<size_t>(k));
  if (round != nullptr) {
    double* data = host::MutableData(row);
    for (int j = 1; j <= k; ++j) data[j - 1] = f(j);
  }
  return row;
}

host::Array* Answer(CDravik& context, int query) {
  CRoundBase* round = context.Round();
  int k = context.GetName(2) != nullptr ? 2 : 1;
  auto scalar = [](double v) { return host::CreateScalar(v); };
  switch (query) {
    case kFirstName:
    case kSecondName: {
      const char* name = context.GetName(query);
      return host::CreateString(name != nullptr ? name : "");
    }
    case kKind:
      return scalar(!context.Matrix() ? 0.0
                                      : (context.GraphDriven() ? 2.0 : 1.0));
    case kMeasure:
      return scalar(round ? round->Measure() : 0.0);
    case kThreshold:
      return scalar(round ? round->Threshold() : 0.0);
    case kInputs:
      return scalar(round ? round->GetInputCount() : 0.0);
    case kOperations:
      return PerAlgorithm(
          round, k, [&](int j) { return double(round->GetOperationCount(j)); });
    case kConstants:
      return PerAlgorithm(
          round, k, [&](int j) { return double(round->GetConstantCount(j)); });
    case kOutputs:
      return scalar(round ? round->GetOutputCount() : 0.0);
    case kConstraintCount:
      return scalar(round ? round->Constraints().Count() : 0.0);
    case kEvaluations:
      return scalar(round ? round->Evaluations() : 0.0);
    case kOutputValues: {
      int32_t n = round ? round->GetOutputCount() : 0;
      host::Array* values = host::CreateMatrix(
          static_cast<size_t>(n > 0 ? n : 0), static_cast<size_t>(k));
      if (n > 0) {
        double* data = host::MutableData(values);
        round->GetOutputValues(data, k == 2 ? data + n : nullptr);
      }
      return values;
    }
    case kConstraintValues: {
      // Values that were only counted were never stored: they are left out.
      if (round == nullptr) return host::CreateMatrix(0, 1);
      const CConstraintList& list = round->Constraints();
      return Column(list.Values(), list.StoredCount());
    }
    case kResult:
      return scalar(round ? round->GetResult() : 0.0);
    case kPenalty:
      return scalar(round ? round->Constraints().MinValue() : 1.0);
    case kGraph:
      return GraphExport(context, k);
    case kBytes: {
      host::Array* bytes = host::CreateMatrix(1, 2);
      if (round != nullptr) {
        double* data = host::MutableData(bytes);
        data[0] = static_cast<double>(round->GetAllocatedBytes());
        data[1] = static_cast<double>(round->GetUsedBytes());
      }
      return bytes;
    }
    case kFailureCounts: {
      host::Array* counts = host::CreateMatrix(kCountedFailures, 1);
      double* data = host::MutableData(counts);
      // Codes 0-10, then the elementary functions' 34 and 35.
      for (int32_t c = 0; c < 11; ++c) data[c] = context.FailureCount(c);
      data[11] = context.FailureCount(kElementaryDomain);
      data[12] = context.FailureCount(kElementaryOverflow);
      return counts;
    }
    case kFailureTable:
      return FailureTable(context);
    case kMode:
      return scalar(context.Mode());
    case kStopped:
      return scalar(context.Stopped() ? 1.0 : 0.0);
    case kFailed:
      return scalar(context.Failed() ? 1.0 : 0.0);
    case kRequiredColumns:
      return PerAlgorithm(context.Matrix() ? round : nullptr, k, [&](int j) {
        return double(round->GetRequiredColumns(j));
      });
    case kPrecision:
      return scalar(context.ExactData() ? 2.0
                                        : (context.PlainDerivatives() ? 1.0 : 0.0));
    case kAccuracyEstimate:
      return scalar(round != nullptr ? round->GetAccuracyEstimate() : 0.0);
    case kDataPoint: {
      const int32_t n = round != nullptr ? round->GetDataSize() : 0;
      host::Array* point = host::CreateMatrix(1, static_cast<size_t>(n));
      if (n <= 0) return point;
      // GetData may write as many values as the algorithm read inputs.
      const int32_t inputs = round->GetInputCount();
      HostArray<double> values(static_cast<size_t>(std::max(n, inputs)));
      round->GetData(values.get());
      std::memcpy(host::MutableData(point), values.get(),
                  static_cast<size_t>(n) * sizeof(double));
      return point;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void RunQuery(CDravik& context, int query, HostCall& call) {
  host::Array* answer = Answer(context, query);
  if (answer == nullptr) return;
  SetResult(call.results[0], answer);
}

}  // namespace dravik
