// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_replay_form.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "machine_memory.h"
#include "truth_arguments.h"
#include "truth_graph.h"
#include "truth_replay.h"

namespace dravik::truth {
namespace {

using host::Array;

const char* const kMeasureFields[] = {"measure", "computed", "exact"};
constexpr int kMeasureFieldCount = 3;

const char* const kResultFields[] = {"algorithm", "output",   "value",
                                     "truth",     "observed", "rounding_bound",
                                     "data_scale"};
constexpr int kResultFieldCount = 7;

// One field of every row as a column of doubles.
template <typename R, typename Field>
Array* Column(const std::vector<R>& rows, Field R::*field) {
  Array* a = host::CreateMatrix(rows.size(), 1);
  double* p = host::MutableData(a);
  for (std::size_t i = 0; i < rows.size(); ++i) p[i] = rows[i].*field;
  return a;
}

Array* MeasureStruct(int npick, const std::vector<MeasureRow>& rows) {
  Array* m = host::CreateStruct(1, 1, kMeasureFieldCount, kMeasureFields);
  host::SetField(m, 0, "measure", host::CreateScalar(npick));
  host::SetField(m, 0, "computed", Column(rows, &MeasureRow::computed));
  host::SetField(m, 0, "exact", Column(rows, &MeasureRow::exact));
  return m;
}

// About how many MPFR numbers the replay of g holds at once: values,
// partials, adjoints and copies per node, and with a measure the
// sensitivity matrices (outputs by nodes) and those of outputs by outputs.
double ReplayNumbers(const Graph& g, bool with_measure) {
  const double nodes = static_cast<double>(g.nvary) + g.operations;
  const double m = static_cast<double>(g.outputs.size());
  double numbers = 3 * nodes + 2 * static_cast<double>(g.constants.size()) + m;
  if (with_measure) numbers += 4 * nodes + 3 * m * nodes + 2 * m * m;
  return numbers;
}

// Refuses a replay whose numbers exceed the machine's memory before any is
// allocated. The measures work at 256 bits at least.
void RequireReplayMemory(const std::vector<Graph>& graphs, long bits,
                         bool with_measure) {
  const long widest = with_measure ? std::max(bits, 256L) : bits;
  // An MPFR number: its header and its limbs, with the allocator's share.
  const double each = 48.0 + 8.0 * static_cast<double>((widest + 63) / 64);
  double numbers = 0.0;
  for (const Graph& g : graphs) numbers += ReplayNumbers(g, with_measure);
  RequireMemory(numbers * each, "dravik_truth:tooLarge",
                "the replay at " + std::to_string(widest) + " bits",
                " (fewer bits or outputs need less)");
}

// The checked graphs of the struct g, one per algorithm (two for a
// compared pair, of the same data size and number of outputs).
std::vector<Graph> Graphs(const Array* g, std::size_t algorithms) {
  std::vector<Graph> graphs;
  for (std::size_t k = 0; k < algorithms; ++k) {
    const int algorithm = static_cast<int>(k) + 1;
    graphs.push_back(
        CheckGraph(Fields(g, k, algorithm), algorithm, algorithms == 2));
  }
  if (algorithms == 2) {
    if (graphs[0].nvary != graphs[1].nvary) {
      Refuse("dataSize",
             "the two algorithms of a pair must have the same "
             "data_size");
    }
    if (graphs[0].outputs.size() != graphs[1].outputs.size()) {
      Refuse("outputCount",
             "the two algorithms of a pair must have the same "
             "number of outputs");
    }
  }
  return graphs;
}

// The data point x of n elements; a valid address also when n is 0.
const double* DataPoint(const Array* x, std::size_t n) {
  static const double none = 0.0;
  if (!IsRealDouble(x))
    Refuse("dataType", "the data point must be real double");
  if (host::ElementCount(x) != n) {
    Refuse("dataLength",
           "the data point has " + std::to_string(host::ElementCount(x)) +
               " elements; the graph has " + std::to_string(n) + " inputs");
  }
  return n == 0 ? &none : host::Data(x);
}

// The rows of every output as the struct r.
Array* ResultStruct(const std::vector<Row>& rows) {
  Array* r = host::CreateStruct(1, 1, kResultFieldCount, kResultFields);
  host::SetField(r, 0, "algorithm", Column(rows, &Row::algorithm));
  host::SetField(r, 0, "output", Column(rows, &Row::output));
  host::SetField(r, 0, "value", Column(rows, &Row::value));
  host::SetField(r, 0, "truth", Column(rows, &Row::truth));
  host::SetField(r, 0, "observed", Column(rows, &Row::observed));
  host::SetField(r, 0, "rounding_bound", Column(rows, &Row::rounding_bound));
  host::SetField(r, 0, "data_scale", Column(rows, &Row::data_scale));
  return r;
}

}  // namespace

Array* RunReplayForm(int nlhs, int nrhs, const Array** prhs, Array** measure) {
  if (nrhs < 2 || nrhs > 5 || nlhs > 2) {
    Refuse("usage",
           "usage: [r, m] = dravik_truth (graph, x [, bits [, measure [, "
           "kind]]])");
  }
  if (nlhs > 1 && nrhs < 4) {
    Refuse("usage",
           "the second result needs a measure code: [r, m] = "
           "dravik_truth (graph, x, bits, measure)");
  }
  const Array* g = prhs[0];
  if (!host::IsStruct(g)) Refuse("notStruct", "the graph must be a struct");
  const std::size_t algorithms = host::ElementCount(g);
  if (algorithms != 1 && algorithms != 2) {
    Refuse("graphCount",
           "the graph struct must have 1 element (one algorithm) or 2 (a "
           "compared pair), not " +
               std::to_string(algorithms));
  }
  const long bits = nrhs >= 3 ? Precision(prhs[2]) : kDefaultBits;
  const bool with_measure = nrhs >= 4;
  const int npick = with_measure ? MeasureCode(prhs[3], algorithms == 2) : 0;
  const Definition definition =
      nrhs == 5 ? KindDefinition(prhs[4]) : Definition::kClassic;
  const std::vector<Graph> graphs = Graphs(g, algorithms);
  RequireReplayMemory(graphs, bits, with_measure);
  const double* xp =
      DataPoint(prhs[1], static_cast<std::size_t>(graphs[0].nvary));

  std::vector<Row> rows;
  std::vector<MeasureRow> measures;
  if (algorithms == 1) {
    Replay(graphs[0], 1, xp, bits, rows, npick,
           with_measure ? &measures : nullptr, nullptr, definition);
  } else {
    NodeValues values[2];
    for (std::size_t k = 0; k < 2; ++k) {
      Replay(graphs[k], static_cast<int>(k) + 1, xp, bits, rows, 0, nullptr,
             with_measure ? &values[k] : nullptr);
    }
    if (with_measure) {
      measures.push_back(PairMeasure(graphs[0], values[0], graphs[1], values[1],
                                     npick, bits, definition));
    }
  }
  if (with_measure && nlhs > 1) *measure = MeasureStruct(npick, measures);
  return ResultStruct(rows);
}

}  // namespace dravik::truth
