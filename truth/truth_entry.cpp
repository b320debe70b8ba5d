// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry of dravik_truth: the observed error of a recorded graph at a
// data point, replayed in multiple precision, beside the first-order figures
// of the module's own reverse sweep.
//
//   r = dravik_truth (g, x)
//   r = dravik_truth (g, x, bits)
//   [r, m] = dravik_truth (g, x, bits, measure)
//   [r, m] = dravik_truth (g, x, bits, measure, kind)
//   [v, x, s] = dravik_truth ("maximize", f, x0, method, budget, lower, upper)
//
// g is a graph as the module exports it (a 1x1 struct for one algorithm,
// 1x2 for a compared pair), x the data point, bits the precision (default
// 256). r is a 1x1 struct of column vectors, a row per output (the rows of
// both algorithms of a pair one after the other): algorithm, output, value,
// truth, observed, rounding_bound, data_scale. With a measure code (bits
// may be [] for the default; for a compared pair the comparison's code), m
// is a 1x1 struct with
// the fields measure, computed and exact: the error-measuring number of that
// code recomputed from its definition in multiple precision at the node
// values of the double evaluation and at those of the replay. kind
// ("classic", the default, "matrix" or "graph-matrix") picks whose
// definition of the codes the kinds define apart (the negative codes and
// 5) is recomputed.
//
// The "maximize" form runs one of the module's searches (method 1
// Rosenbrock, 2 multidirectional, 3 simplex) over the host's objective
// [value, penalty] = f (x), such as the observed error of the replay at x:
// v is the best permitted value, x its point, s the summary of the search.
//
// The module reaches the host only through the adapter (host/host.h); its
// mexFunction is in src/mex/truth_main.cpp.
#include "truth/truth_entry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/protocol.h"
#include "host/host.h"
#include "machine_memory.h"
#include "truth_graph.h"
#include "truth_replay.h"
#include "truth_search.h"

namespace dravik::truth {
namespace {

using host::Array;

constexpr double kDefaultBits = 256.0;

const char* const kGraphFields[] = {"constant", "left",   "operator",
                                    "right",    "output", "data_size"};
constexpr int kGraphFieldCount = 6;
// The module's export also carries the guards of the run (the branches it
// took); the replay evaluates the graph at its own point and reads none.
constexpr const char* kOptionalGuardField = "guard";

const char* const kMeasureFields[] = {"measure", "computed", "exact"};
constexpr int kMeasureFieldCount = 3;

const char* const kResultFields[] = {"algorithm", "output",   "value",
                                     "truth",     "observed", "rounding_bound",
                                     "data_scale"};
constexpr int kResultFieldCount = 7;

[[noreturn]] void Refuse(const char* id, const std::string& message) {
  throw Failure{std::string("dravik_truth:") + id, message};
}

bool IsRealDouble(const Array* a) {
  return a != nullptr && host::IsDouble(a) && !host::IsComplex(a) &&
         !host::IsSparse(a);
}

bool IsVectorShape(const Array* a) {
  if (host::DimensionCount(a) != 2) return false;
  return host::Rows(a) <= 1 || host::Columns(a) <= 1;
}

// A real double vector (or empty array) as a view of its elements.
FieldView View(const Array* a, const std::string& what) {
  if (!IsRealDouble(a) || !IsVectorShape(a)) {
    Refuse("fieldType", what + " must be a real double vector");
  }
  FieldView v;
  v.count = host::ElementCount(a);
  v.data = v.count == 0 ? nullptr : host::Data(a);
  return v;
}

bool HasField(const Array* g, const char* name) {
  const int count = host::FieldCount(g);
  for (int f = 0; f < count; ++f) {
    if (std::strcmp(host::FieldName(g, f), name) == 0) return true;
  }
  return false;
}

// The six fields of element `index`, every one required, no other allowed
// but the guards.
GraphFields Fields(const Array* g, std::size_t index, int algorithm) {
  const int count = host::FieldCount(g);
  const int optional = HasField(g, kOptionalGuardField) ? 1 : 0;
  bool complete = count == kGraphFieldCount + optional;
  for (int f = 0; complete && f < kGraphFieldCount; ++f) {
    complete = HasField(g, kGraphFields[f]);
  }
  if (!complete) {
    std::string names;
    for (int f = 0; f < count; ++f) {
      names += std::string(f == 0 ? "" : ", ") + host::FieldName(g, f);
    }
    Refuse("fields",
           "a graph struct has exactly the fields constant, left, operator, "
           "right, output, data_size (and perhaps guard); this one has: " +
               (names.empty() ? std::string("none") : names));
  }
  auto field = [&](const char* name) {
    return View(host::GetField(g, index, name), std::string("field \"") + name +
                                                    "\" of algorithm " +
                                                    std::to_string(algorithm));
  };
  GraphFields f;
  f.constant = field("constant");
  f.left = field("left");
  f.oper = field("operator");
  f.right = field("right");
  f.output = field("output");
  f.data_size = field("data_size");
  return f;
}

long Precision(const Array* a) {
  if (IsRealDouble(a) && host::ElementCount(a) == 0) {
    return static_cast<long>(kDefaultBits);
  }
  if (!IsRealDouble(a) || host::ElementCount(a) != 1) {
    Refuse("precision", "the precision must be a real scalar");
  }
  const double bits = host::Scalar(a);
  const long lo = dravik::truth::MinPrecision();
  const long hi = dravik::truth::MaxPrecision();
  if (!(bits >= static_cast<double>(lo) && bits <= static_cast<double>(hi)) ||
      bits != static_cast<double>(static_cast<long>(bits))) {
    Refuse("precision", "the precision must be an integer number of bits in " +
                            std::to_string(lo) + ".." + std::to_string(hi));
  }
  return static_cast<long>(bits);
}

// One field of every row as a column of doubles.
template <typename Field>
Array* Column(const std::vector<Row>& rows, Field Row::*field) {
  Array* a = host::CreateMatrix(rows.size(), 1);
  double* p = host::MutableData(a);
  for (std::size_t i = 0; i < rows.size(); ++i) p[i] = rows[i].*field;
  return a;
}

// A measure code the module accepts: 0 (no number), 1..7 and -1..-4 for
// one algorithm, +-1 and +-2 for a compared pair. Another integer would be
// recomputed as the nearest definition's measure, which it is not.
int MeasureCode(const Array* a, bool pair) {
  if (!IsRealDouble(a) || host::ElementCount(a) != 1) {
    Refuse("measure", "the measure code must be a real scalar");
  }
  const double code = host::Scalar(a);
  const double lo = pair ? -2.0 : -4.0;
  const double hi = pair ? 2.0 : 7.0;
  if (!(code >= lo && code <= hi) || code != std::floor(code)) {
    Refuse("measure", std::string("the measure code must be an integer in ") +
                          (pair ? "-2..2 for a compared pair" : "-4..7"));
  }
  return static_cast<int>(code);
}

// The analysis kind whose definitions are recomputed: "classic" or one
// of the matrix kinds, "matrix" and "graph-matrix".
Definition KindDefinition(const Array* a) {
  char name[16] = {0};
  if (!host::IsChar(a) || host::GetString(a, name, sizeof name) != 0) {
    Refuse("kind",
           "the analysis kind must be \"classic\", \"matrix\" or "
           "\"graph-matrix\"");
  }
  std::string kind(name);
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (kind == "classic") return Definition::kClassic;
  if (kind == "matrix" || kind == "graph-matrix") return Definition::kMatrix;
  Refuse("kind", "unknown analysis kind '" + kind +
                     "'; valid ones: classic, matrix, graph-matrix");
}

Array* MeasureStruct(int npick, const std::vector<MeasureRow>& rows) {
  Array* m = host::CreateStruct(1, 1, kMeasureFieldCount, kMeasureFields);
  Array* code = host::CreateMatrix(1, 1);
  host::MutableData(code)[0] = npick;
  host::SetField(m, 0, "measure", code);
  Array* computed = host::CreateMatrix(rows.size(), 1);
  Array* exact = host::CreateMatrix(rows.size(), 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    host::MutableData(computed)[i] = rows[i].computed;
    host::MutableData(exact)[i] = rows[i].exact;
  }
  host::SetField(m, 0, "computed", computed);
  host::SetField(m, 0, "exact", exact);
  return m;
}

// A real double vector of `count` elements (any count when count is 0),
// every element finite.
std::vector<double> FiniteVector(const Array* a, std::size_t count,
                                 const std::string& what) {
  if (!IsRealDouble(a) || !IsVectorShape(a) ||
      (count != 0 && host::ElementCount(a) != count) ||
      host::ElementCount(a) == 0) {
    Refuse("searchArgument",
           what + " must be a real double vector" +
               (count != 0 ? " of " + std::to_string(count) + " elements"
                           : std::string()));
  }
  std::vector<double> v(host::Data(a), host::Data(a) + host::ElementCount(a));
  for (double e : v) {
    if (!std::isfinite(e)) Refuse("searchArgument", what + " must be finite");
  }
  return v;
}

// A whole number in lo..hi.
int WholeNumber(const Array* a, double lo, double hi, const std::string& what) {
  const double v = IsRealDouble(a) && host::ElementCount(a) == 1
                       ? host::Scalar(a)
                       : std::nan("");
  if (!(v >= lo && v <= hi) || v != std::floor(v)) {
    Refuse("searchArgument", what + " must be a whole number in " +
                                 std::to_string(static_cast<long long>(lo)) +
                                 ".." +
                                 std::to_string(static_cast<long long>(hi)));
  }
  return static_cast<int>(v);
}

const char* const kSummaryFields[] = {
    "ended",    "evaluations",    "best_at",        "outside",   "forbidden",
    "failures", "failure_counts", "other_failures", "permitted", "reevaluated"};
constexpr int kSummaryFieldCount = 10;

// [v, x, s] = dravik_truth ("maximize", f, x0, method, budget, lower,
// upper): one search over the host's objective f; s has the fields of the
// module's search summary (the failures of f are all "other" failures).
void RunSearch(int nlhs, int nrhs, const Array** prhs, Array** results) {
  if (nrhs != 7 || nlhs > 3) {
    Refuse("usage",
           "usage: [v, x, s] = dravik_truth (\"maximize\", f, x0, "
           "method, budget, lower, upper)");
  }
  // A value of another class would fail at every evaluation and the search
  // would end as if the objective were 0 everywhere.
  if (!host::IsFunctionHandle(prhs[1]) && !host::IsChar(prhs[1])) {
    Refuse("searchArgument",
           "the objective must be a function handle or a function name");
  }
  const std::vector<double> x0 = FiniteVector(prhs[2], 0, "the start point");
  HostSearchSettings settings;
  settings.method =
      WholeNumber(prhs[3], kMethodRosen, kMethodNms, "the search method");
  settings.budget = WholeNumber(prhs[4], 1, 2147483647.0, "the budget");
  const bool boxed =
      host::ElementCount(prhs[5]) != 0 || host::ElementCount(prhs[6]) != 0;
  if (boxed) {
    settings.lower = FiniteVector(prhs[5], x0.size(), "the lower bound");
    settings.upper = FiniteVector(prhs[6], x0.size(), "the upper bound");
    for (std::size_t i = 0; i < x0.size(); ++i) {
      if (!(settings.lower[i] <= x0[i] && x0[i] <= settings.upper[i])) {
        Refuse("startOutsideBox", "the start point must lie in the box");
      }
    }
  }
  HostSearchSummary summary;
  {
    const host::ModuleLock lock;
    summary = MaximizeHostObjective(const_cast<Array*>(prhs[1]), x0, settings);
  }
  results[0] = host::CreateScalar(summary.value);
  if (nlhs > 1) {
    results[1] = host::CreateMatrix(1, summary.point.size());
    std::copy(summary.point.begin(), summary.point.end(),
              host::MutableData(results[1]));
  }
  if (nlhs > 2) {
    Array* s = host::CreateStruct(1, 1, kSummaryFieldCount, kSummaryFields);
    host::SetField(s, 0, "ended",
                   host::CreateString(SearchEndName(summary.end)));
    host::SetField(s, 0, "evaluations",
                   host::CreateScalar(summary.evaluations));
    host::SetField(s, 0, "best_at", host::CreateScalar(summary.bestAt));
    host::SetField(s, 0, "outside", host::CreateScalar(summary.outside));
    host::SetField(s, 0, "forbidden", host::CreateScalar(summary.forbidden));
    host::SetField(s, 0, "failures", host::CreateScalar(summary.failures));
    host::SetField(s, 0, "failure_counts", host::CreateMatrix(1, 0));
    host::SetField(s, 0, "other_failures",
                   host::CreateScalar(summary.failures));
    host::SetField(s, 0, "permitted", host::CreateScalar(summary.permitted));
    host::SetField(s, 0, "reevaluated", host::CreateScalar(0.0));
    results[2] = s;
  }
}

bool IsSearchCall(int nrhs, const Array** prhs) {
  if (nrhs < 1 || !host::IsChar(prhs[0])) return false;
  char mode[16];
  if (host::GetString(prhs[0], mode, sizeof mode) != 0) return false;
  return std::strcmp(mode, "maximize") == 0;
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

Array* Run(int nlhs, int nrhs, const Array** prhs, Array** measure) {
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
  const long bits =
      nrhs >= 3 ? Precision(prhs[2]) : static_cast<long>(kDefaultBits);
  const bool with_measure = nrhs >= 4;
  const int npick = with_measure ? MeasureCode(prhs[3], algorithms == 2) : 0;
  const Definition definition =
      nrhs == 5 ? KindDefinition(prhs[4]) : Definition::kClassic;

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

  RequireReplayMemory(graphs, bits, with_measure);

  const Array* x = prhs[1];
  if (!IsRealDouble(x))
    Refuse("dataType", "the data point must be real double");
  const std::size_t n = static_cast<std::size_t>(graphs[0].nvary);
  if (host::ElementCount(x) != n) {
    Refuse("dataLength",
           "the data point has " + std::to_string(host::ElementCount(x)) +
               " elements; the graph has " + std::to_string(n) + " inputs");
  }
  const double none = 0.0;
  const double* xp = n == 0 ? &none : host::Data(x);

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

  Array* r = host::CreateStruct(1, 1, kResultFieldCount, kResultFields);
  host::SetField(r, 0, "algorithm", Column(rows, &Row::algorithm));
  host::SetField(r, 0, "output", Column(rows, &Row::output));
  host::SetField(r, 0, "value", Column(rows, &Row::value));
  host::SetField(r, 0, "truth", Column(rows, &Row::truth));
  host::SetField(r, 0, "observed", Column(rows, &Row::observed));
  host::SetField(r, 0, "rounding_bound", Column(rows, &Row::rounding_bound));
  host::SetField(r, 0, "data_scale", Column(rows, &Row::data_scale));
  if (with_measure && nlhs > 1) *measure = MeasureStruct(npick, measures);
  return r;
}

}  // namespace

void Entry(int result_count, Array** results, int arg_count, const Array** args,
           HostError& error) {
  try {
    if (IsSearchCall(arg_count, args)) {
      RunSearch(result_count, arg_count, args, results);
      return;
    }
    Array* measure = nullptr;
    results[0] = Run(result_count, arg_count, args, &measure);
    if (result_count > 1) results[1] = measure;
  } catch (const Failure& f) {
    error.Set(f.id.c_str(), f.message.c_str());
  } catch (const std::bad_alloc&) {
    error.Set("dravik_truth:outOfMemory", "not enough memory for this graph");
  }
}

}  // namespace dravik::truth
