// Entry point of dravik_truth: the observed error of a recorded graph at a
// data point, replayed in multiple precision, beside the first-order figures
// of the module's own reverse sweep.
//
//   r = dravik_truth (g, x)
//   r = dravik_truth (g, x, bits)
//
// g is a graph as the module exports it (a 1x1 struct for one algorithm,
// 1x2 for a compared pair), x the data point, bits the precision (default
// 256). r is a 1x1 struct of column vectors, a row per output (the rows of
// both algorithms of a pair one after the other): algorithm, output, value,
// truth, observed, rounding_bound, data_scale.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "mex.h"
#include "truth_graph.h"
#include "truth_replay.h"

namespace {

using dravik::truth::Failure;
using dravik::truth::FieldView;
using dravik::truth::Graph;
using dravik::truth::GraphFields;
using dravik::truth::Row;

constexpr double kDefaultBits = 256.0;

const char* const kGraphFields[] = {"constant", "left",   "operator",
                                    "right",    "output", "data_size"};
constexpr int kGraphFieldCount = 6;

const char* const kResultFields[] = {"algorithm", "output",   "value",
                                     "truth",     "observed", "rounding_bound",
                                     "data_scale"};
constexpr int kResultFieldCount = 7;

[[noreturn]] void Refuse(const char* id, const std::string& message) {
  throw Failure{std::string("dravik_truth:") + id,
                message};
}

bool IsRealDouble(const mxArray* a) {
  return a != nullptr && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

bool IsVectorShape(const mxArray* a) {
  if (mxGetNumberOfDimensions(a) != 2) return false;
  return mxGetM(a) <= 1 || mxGetN(a) <= 1;
}

// A real double vector (or empty array) as a view of its elements.
FieldView View(const mxArray* a, const std::string& what) {
  if (!IsRealDouble(a) || !IsVectorShape(a)) {
    Refuse("fieldType", what + " must be a real double vector");
  }
  FieldView v;
  v.count = mxGetNumberOfElements(a);
  v.data = v.count == 0 ? nullptr : mxGetPr(a);
  return v;
}

// The six fields of element `index`, every one required, no other allowed.
GraphFields Fields(const mxArray* g, mwIndex index, int algorithm) {
  const int count = mxGetNumberOfFields(g);
  bool complete = count == kGraphFieldCount;
  for (int f = 0; complete && f < kGraphFieldCount; ++f) {
    complete = mxGetFieldNumber(g, kGraphFields[f]) >= 0;
  }
  if (!complete) {
    std::string names;
    for (int f = 0; f < count; ++f) {
      names += std::string(f == 0 ? "" : ", ") + mxGetFieldNameByNumber(g, f);
    }
    Refuse("fields",
           "a graph struct has exactly the fields constant, left, operator, "
           "right, output, data_size; this one has: " +
               (names.empty() ? std::string("none") : names));
  }
  auto field = [&](const char* name) {
    return View(mxGetField(g, index, name),
                std::string("field \"") + name + "\" of algorithm " +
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

long Precision(const mxArray* a) {
  if (!IsRealDouble(a) || mxGetNumberOfElements(a) != 1) {
    Refuse("precision", "the precision must be a real scalar");
  }
  const double bits = mxGetScalar(a);
  const long lo = dravik::truth::MinPrecision();
  const long hi = dravik::truth::MaxPrecision();
  if (!(bits >= static_cast<double>(lo) && bits <= static_cast<double>(hi)) ||
      bits != static_cast<double>(static_cast<long>(bits))) {
    Refuse("precision", "the precision must be an integer number of bits in " +
                            std::to_string(lo) + ".." + std::to_string(hi));
  }
  return static_cast<long>(bits);
}

mxArray* Column(const std::vector<Row>& rows, double Row::*field) {
  mxArray* a = mxCreateDoubleMatrix(rows.size(), 1, mxREAL);
  double* p = mxGetPr(a);
  for (std::size_t i = 0; i < rows.size(); ++i) p[i] = rows[i].*field;
  return a;
}

mxArray* Column(const std::vector<Row>& rows, int Row::*field) {
  mxArray* a = mxCreateDoubleMatrix(rows.size(), 1, mxREAL);
  double* p = mxGetPr(a);
  for (std::size_t i = 0; i < rows.size(); ++i) p[i] = rows[i].*field;
  return a;
}

mxArray* Run(int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2 || nrhs > 3) {
    Refuse("usage", "usage: r = dravik_truth (graph, x [, bits])");
  }
  const mxArray* g = prhs[0];
  if (!mxIsStruct(g)) Refuse("notStruct", "the graph must be a struct");
  const std::size_t algorithms = mxGetNumberOfElements(g);
  if (algorithms != 1 && algorithms != 2) {
    Refuse("graphCount",
           "the graph struct must have 1 element (one algorithm) or 2 (a "
           "compared pair), not " +
               std::to_string(algorithms));
  }
  const long bits = nrhs == 3 ? Precision(prhs[2]) : static_cast<long>(kDefaultBits);

  std::vector<Graph> graphs;
  for (std::size_t k = 0; k < algorithms; ++k) {
    const int algorithm = static_cast<int>(k) + 1;
    graphs.push_back(dravik::truth::CheckGraph(
        Fields(g, static_cast<mwIndex>(k), algorithm), algorithm,
        algorithms == 2));
  }
  if (algorithms == 2) {
    if (graphs[0].nvary != graphs[1].nvary) {
      Refuse("dataSize", "the two algorithms of a pair must have the same "
                         "data_size");
    }
    if (graphs[0].outputs.size() != graphs[1].outputs.size()) {
      Refuse("outputCount", "the two algorithms of a pair must have the same "
                            "number of outputs");
    }
  }

  const mxArray* x = prhs[1];
  if (!IsRealDouble(x)) Refuse("dataType", "the data point must be real double");
  const std::size_t n = static_cast<std::size_t>(graphs[0].nvary);
  if (mxGetNumberOfElements(x) != n) {
    Refuse("dataLength", "the data point has " +
                             std::to_string(mxGetNumberOfElements(x)) +
                             " elements; the graph has " + std::to_string(n) +
                             " inputs");
  }
  const double none = 0.0;
  const double* xp = n == 0 ? &none : mxGetPr(x);

  std::vector<Row> rows;
  for (std::size_t k = 0; k < algorithms; ++k) {
    dravik::truth::Replay(graphs[k], static_cast<int>(k) + 1, xp, bits, rows);
  }

  mxArray* r = mxCreateStructMatrix(1, 1, kResultFieldCount,
                                    const_cast<const char**>(kResultFields));
  mxSetField(r, 0, "algorithm", Column(rows, &Row::algorithm));
  mxSetField(r, 0, "output", Column(rows, &Row::output));
  mxSetField(r, 0, "value", Column(rows, &Row::value));
  mxSetField(r, 0, "truth", Column(rows, &Row::truth));
  mxSetField(r, 0, "observed", Column(rows, &Row::observed));
  mxSetField(r, 0, "rounding_bound", Column(rows, &Row::rounding_bound));
  mxSetField(r, 0, "data_scale", Column(rows, &Row::data_scale));
  return r;
}

// The message of the last refusal, kept outside the C++ objects of the call
// so that the host error can be raised after they are gone.
char g_id[128];
char g_message[1024];

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                            const mxArray* prhs[]) {
  (void)nlhs;
  bool failed = false;
  try {
    plhs[0] = Run(nrhs, prhs);
  } catch (const Failure& f) {
    std::snprintf(g_id, sizeof g_id, "%s", f.id.c_str());
    std::snprintf(g_message, sizeof g_message, "%s", f.message.c_str());
    failed = true;
  } catch (const std::bad_alloc&) {
    std::snprintf(g_id, sizeof g_id, "dravik_truth:outOfMemory");
    std::snprintf(g_message, sizeof g_message,
                  "not enough memory for this graph");
    failed = true;
  }
  if (failed) mexErrMsgIdAndTxt(g_id, "%s", g_message);
}
