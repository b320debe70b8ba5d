// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer harness of the evaluation of recorded graphs: one graph (or a
// pair of graphs with as many inputs and outputs) is built from the input,
// with the arithmetic operators and the elementary functions, constants and
// up to three outputs, and a data point of ordinary and extreme values.
// The graph is run as an algorithm through the module's entry under every
// analysis kind (the classic one in each derivative precision of option 6,
// the matrix kind with the values sent, the graph-driven matrix kind), and
// every measure the kind takes for one algorithm or a pair.
//
// Invariants checked, besides the sanitizers and the leak count:
// - every evaluation gives a number, or a host error whose identifier is the
//   module's and no internal error; a number (measure other than 0) is not
//   NaN;
// - a context evaluated at the point and again gives the same result, bit
//   for bit (or the same failure), and so it does at the point after another
//   point (for one measure of each kind, chosen by the input);
// - the outputs (measure 0) are the same bits in every kind and precision
//   that computes them in double (kind 1's, the algorithm's doubles, only
//   where the constants' shortcuts of the recorders keep them:
//   NodeValues with recorded);
// - the two matrix kinds fold the same operations into the same matrices
//   (the replay in its own order of columns): where both give a number
//   without the "dravik:matrixInaccurate" warning, they agree to
//   kMatrixKindsAgree relative;
// - the classic kind (double-double derivatives) and the graph-driven
//   matrix kind agree to kKindsAgree relative, in the measures defined
//   alike in both, wherever the matrix kind gives its number without the
//   "dravik:matrixInaccurate" warning and every value's square is a normal
//   double (OutsideSquares);
// - where some value's square is not (data or values near 1e-300 or
//   1e+300), the graph-driven matrix kind, where it does not warn, agrees
//   to kKindsAgree with the number recomputed from its definition in
//   400-bit arithmetic at the computed values (the high-precision replay's
//   measure, none of the module's kernels; one algorithm, recorded as
//   written: RecordedAsWritten), and so does the classic kind (double-double
//   derivatives) wherever it does not warn with "dravik:classicInaccurate"
//   (its reduced matrices are formed in double and lose such terms, which
//   it must say).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "fuzz/fuzz_input.h"
#include "host/test_host.h"
#include "truth/mp_array.h"
#include "truth/truth_graph.h"
#include "truth/truth_measure.h"

namespace {

using dravik::fuzz::Bytes;
using dravik::fuzz::CallWith;
using dravik::fuzz::Outcome;
using dravik::fuzz::RequireNamedFailure;
using dravik::fuzz::ResultScalar;
namespace host = dravik::host;
namespace testhost = dravik::testhost;

// Classic against matrix kind, where the matrix kind vouches for its number
// (its accuracy estimate at most 1e-3, no warning): the estimate bounds the
// matrix kind's relative error; the classic number is accurate to a few
// units in the last place.
constexpr double kKindsAgree = 1e-3;
// The two matrix kinds fold the same operations, the replay with its own
// order of columns, whose rounding the matrices amplify as far as the
// accuracy estimate allows (1.6e-11 relative was seen at an ordinary point):
// where neither warns, each vouches for kKindsAgree.
constexpr double kMatrixKindsAgree = kKindsAgree;

// An operand: k > 0 node k (inputs 1..n, then the operations), k < 0
// constant -k.
struct Operation {
  int code;
  int left;
  int right;
};

struct Graph {
  int inputs = 1;
  std::vector<double> constants;
  std::vector<Operation> operations;
  std::vector<int> outputs;
};

// The graphs the algorithms "p" and "q" run, and how they send them.
Graph g_graphs[2];
bool g_bMatrixMode = false;

std::vector<double> g_point;

// Prints the graphs and the point of the input, for the report of a fault.
void Describe() {
  for (int k = 0; k < 2; ++k) {
    const Graph& g = g_graphs[k];
    if (g.operations.empty()) continue;
    std::fprintf(stderr, "graph %d: %d inputs; constants", k + 1, g.inputs);
    for (double c : g.constants) std::fprintf(stderr, " %.17g", c);
    std::fprintf(stderr, "\n");
    int node = g.inputs;
    for (const Operation& op : g.operations) {
      std::fprintf(stderr, "  %d = %d (%d, %d)\n", ++node, op.code, op.left,
                   op.right);
    }
    std::fprintf(stderr, "  outputs");
    for (int o : g.outputs) std::fprintf(stderr, " %d", o);
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "point");
  for (double v : g_point) std::fprintf(stderr, " %.17g", v);
  std::fprintf(stderr, "\n");
}
// Stops the run on a broken invariant, after its report.
[[noreturn]] void Fail() {
  Describe();
  __builtin_trap();
}

double ValueOf(int op, double x, double y) {
  const dravik::OperatorRule* row = dravik::OperatorRow(op);
  if (row == nullptr || row->arity == 0 || row->value == nullptr) return x + y;
  return row->value(x, row->arity == 1 ? 0.0 : y);
}

int RandomOperand(Bytes& b, int nodes, int constants) {
  if (constants > 0 && b.Below(5) == 0) return -(1 + b.Below(constants));
  // Recent nodes more often, so that graphs grow deep.
  if (b.Below(2) == 0) return nodes - b.Below(nodes < 3 ? nodes : 3);
  return 1 + b.Below(nodes);
}

Graph MakeGraph(Bytes& b, int inputs, int outputs) {
  static const double kConstants[] = {2.0, 0.5, 3.0, -1.0, 1e-8, 10.0, 0.0,
                                      1.0, 0.1};
  Graph g;
  g.inputs = inputs;
  const int constants = b.Below(3);
  for (int k = 0; k < constants; ++k) {
    g.constants.push_back(kConstants[b.Below(sizeof kConstants / sizeof kConstants[0])]);
  }
  const int operations = 1 + b.Below(20);
  for (int k = 0; k < operations; ++k) {
    Operation op;
    op.code = b.Below(3) == 0 ? dravik::kFirstElementary +
                                    b.Below(dravik::kLastElementary -
                                            dravik::kFirstElementary + 1)
                              : 1 + b.Below(6);
    const int nodes = inputs + k;
    op.left = RandomOperand(b, nodes, constants);
    op.right = dravik::ReadsRightOperand(op.code)
                   ? RandomOperand(b, nodes, constants)
                   : 0;
    g.operations.push_back(op);
  }
  // Distinct operation results; the last operation is always one.
  const int total = inputs + operations;
  g.outputs.push_back(total);
  for (int k = 1; k < outputs && k < operations; ++k) {
    int node = inputs + 1 + b.Below(operations);
    bool seen = false;
    for (int o : g.outputs) seen = seen || o == node;
    if (!seen) g.outputs.push_back(node);
  }
  return g;
}

std::vector<double> MakePoint(Bytes& b, int n) {
  static const double kOrdinary[] = {1.5, -2.0, 0.25, 3.0, 0.7, 10.0, -0.1,
                                     2e-3, 1.0, 0.5, -3.5, 100.0};
  static const double kExtreme[] = {0.0, -0.0, 1e300, -1e300, 1e-300, 1e16,
                                    1e-16, 4.9e-324, 7e10, NAN, INFINITY};
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) {
    v = b.Below(8) != 0
            ? kOrdinary[b.Below(sizeof kOrdinary / sizeof kOrdinary[0])] *
                  (1.0 + b.Below(16) / 64.0)
            : kExtreme[b.Below(sizeof kExtreme / sizeof kExtreme[0])];
  }
  return x;
}

// Sends graph g as the recording calls of a running algorithm: node numbers
// in graph mode, indices with the operands' and the result's values in the
// matrix mode.
void SendGraph(const Graph& g, const host::Array* h) {
  struct Held {
    double index;
    double value;
  };
  auto send = [&](std::vector<double> numbers, int nout) {
    std::vector<std::vector<double>> rows;
    for (double n : numbers) rows.push_back({n});
    Outcome o = CallWith(nout, h, rows);
    RequireNamedFailure(o, "a recording call of the graph");
    return o;
  };
  std::vector<Held> node(1);
  std::vector<Held> constant;
  for (int i = 1; i <= g.inputs; ++i) {
    Outcome o = send({2}, 2);
    node.push_back({ResultScalar(o, 0), ResultScalar(o, 1)});
  }
  for (double c : g.constants) {
    Outcome o = g_bMatrixMode ? send({1}, 1) : send({1, c}, 1);
    constant.push_back({ResultScalar(o, 0), c});
  }
  auto operand = [&](int ref) {
    return ref < 0 ? constant[static_cast<size_t>(-ref - 1)]
                   : node[static_cast<size_t>(ref)];
  };
  for (const Operation& op : g.operations) {
    const Held a = operand(op.left);
    const bool binary = dravik::ReadsRightOperand(op.code);
    const Held b = binary ? operand(op.right) : Held{0.0, 0.0};
    const double z = ValueOf(op.code, a.value, b.value);
    Outcome o;
    if (g_bMatrixMode) {
      o = binary ? send({4, a.index, double(op.code), b.index, a.value,
                         b.value, z},
                        1)
                 : send({3, a.index, double(op.code), a.value, z}, 1);
    } else {
      o = binary ? send({4, a.index, double(op.code), b.index}, 1)
                 : send({3, a.index, double(op.code)}, 1);
    }
    node.push_back({ResultScalar(o, 0), z});
  }
  for (int out : g.outputs) {
    const Held& o = node[static_cast<size_t>(out)];
    if (g_bMatrixMode) {
      send({5, o.index, o.value}, 1);
    } else {
      send({5, o.index}, 1);
    }
  }
}

// One evaluation's result: "v:" and the bits of the number (or of each
// output; "nan" for any NaN, "0" for either zero), or "f:" and the
// failure's identifier.
struct Result {
  std::string text;
  double number = NAN;
  bool ok = false;
  bool warned = false;  // "dravik:matrixInaccurate" was raised
  bool classic_warned = false;  // "dravik:classicInaccurate" was raised
};

// The kind and precision of the evaluations under way, for messages.
int g_nKind = 0;
int g_nPrecision = 0;

Result Evaluate(const host::Array* h, const std::vector<double>& x,
                int32_t measure) {
  testhost::ClearOutput();
  Outcome o = CallWith(1, h, {{1003}, x});
  RequireNamedFailure(o, "an evaluation");
  Result r;
  for (const testhost::HostError& w : testhost::Warnings()) {
    r.warned = r.warned || w.id == "dravik:matrixInaccurate";
    r.classic_warned = r.classic_warned || w.id == "dravik:classicInaccurate";
  }
  if (o.failed()) {
    r.text = "f:" + o.error.id;
    return r;
  }
  if (o.results.empty() || !o.results[0]) __builtin_trap();
  const host::Array* a = o.results[0].get();
  const size_t n = host::ElementCount(a);
  if (measure != 0 && n != 1) __builtin_trap();
  r.ok = true;
  r.text = "v:";
  const double* d = host::Data(a);
  for (size_t k = 0; k < n; ++k) {
    // Outputs may be NaN (measure 0 takes any point); NaNs differ only in
    // payloads no operation is bound to keep. The recorders fold -0 (the
    // negation of the constant 0) into the constant 0, so zeros compare
    // without their sign.
    uint64_t bits = 0;
    std::memcpy(&bits, &d[k], sizeof bits);
    r.text += std::isnan(d[k])   ? std::string("nan ")
              : d[k] == 0.0      ? std::string("0 ")
                                 : std::to_string(bits) + " ";
  }
  if (measure != 0) {
    r.number = d[0];
    if (std::isnan(r.number)) {
      std::fprintf(stderr,
                   "kind %d, precision %d: measure %d gave NaN without a "
                   "failure\n",
                   g_nKind, g_nPrecision, measure);
      Fail();
    }
  }
  return r;
}

// The results of one kind at one precision, for every measure.
struct KindRun {
  int kind;
  int precision;
  std::vector<int32_t> measures;
  std::vector<Result> results;
};

// Every measure of one kind and precision in a context of its own. The
// measure at `probe` (an index into the list, taken modulo its length) is
// also evaluated at the other point and then at x once more.
KindRun RunKind(int kind, int precision, bool pair, const std::vector<double>& x,
                const std::vector<double>& other, int probe) {
  static const int32_t kSingle[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4};
  static const int32_t kPair[] = {0, 1, 2, -1, -2};
  KindRun run{kind, precision, {}, {}};
  if (pair) {
    run.measures.assign(std::begin(kPair), std::end(kPair));
  } else {
    run.measures.assign(std::begin(kSingle), std::end(kSingle));
  }
  g_bMatrixMode = kind == 1;
  g_nKind = kind;
  g_nPrecision = precision;
  probe %= static_cast<int>(run.measures.size());
  for (int32_t measure : run.measures) {
    testhost::Value h(std::move(testhost::Call(1, {})[0]));
    testhost::Value code(testhost::Row({1000})),
        names(testhost::Str(pair ? "p/q" : "p")),
        kind_arg(testhost::Row({double(kind)}));
    testhost::Call(0, {h.get(), code.get(), names.get(), kind_arg.get()});
    for (const std::vector<double>& option :
         {std::vector<double>{4, double(measure)}, {6, double(precision)}}) {
      Outcome o = CallWith(0, h.get(), {{1001}, {option[0]}, {option[1]}});
      if (o.failed()) {
        std::fprintf(stderr, "option %g = %g refused: %s\n", option[0],
                     option[1], o.error.text.c_str());
        __builtin_trap();
      }
    }
    const Result first = Evaluate(h.get(), x, measure);
    const Result again = Evaluate(h.get(), x, measure);
    Result back = again;
    if (measure == run.measures[static_cast<size_t>(probe)]) {
      Evaluate(h.get(), other, measure);
      back = Evaluate(h.get(), x, measure);
    }
    if (again.text != first.text || back.text != first.text) {
      std::fprintf(stderr,
                   "kind %d, precision %d, measure %d: %s, then %s, after "
                   "another point %s\n",
                   kind, precision, measure, first.text.c_str(),
                   again.text.c_str(), back.text.c_str());
      Fail();
    }
    CallWith(0, h.get(), {{1006}});
    run.results.push_back(first);
  }
  return run;
}

double RelativeDifference(double a, double b) {
  if (a == b) return 0.0;
  return std::fabs(a - b) / std::fmax(std::fabs(a), std::fabs(b));
}

void Disagree(const char* what, const KindRun& a, const KindRun& b,
              size_t k) {
  std::fprintf(stderr, "%s, measure %d: kind %d precision %d %s (%.17g), kind "
               "%d precision %d %s (%.17g)%s\n",
               what, a.measures[k], a.kind, a.precision,
               a.results[k].text.c_str(), a.results[k].number, b.kind,
               b.precision, b.results[k].text.c_str(), b.results[k].number,
               b.results[k].warned ? " warned" : "");
  Fail();
}

// The measures defined alike in every kind: JWE, WKE, JWL, WKL and the
// condition numbers of one algorithm, JW1/2 and JW2/1 of a pair (the classic
// kind keeps 5 as an empty slot and sums absolute values for the negative
// codes, which the matrix kinds define by eigenvalues).
bool SameInAllKinds(int32_t measure) {
  return measure >= 1 && measure <= 7 && measure != 5;
}

// The values of graph g at x (node n at index n; index 0 unused): as the
// algorithm computes them, or, with `recorded`, as the recorders take them:
// an arithmetic operation with the constant 0 or 1 as an operand is one of
// its operands or a negation (base/operator_table.h's shortcuts), which
// parts from the algorithm's doubles where the other operand is 0, NaN or
// infinite (0 / y is 0 at y = 0, where the division gives NaN). A shortcut
// that comes to a constant operand makes its node that constant in both
// recorders (the graph recorder returns the constant's reference, the
// matrix mode yields the constant's column), so a later operation on that
// node takes the shortcuts too: 0 / y, then (0 / y) / 0.
std::vector<double> NodeValues(const Graph& g, const std::vector<double>& x,
                               bool recorded = false) {
  std::vector<double> node(1);
  node.insert(node.end(), x.begin(), x.end());
  // Whether the recorders hold node n as a constant.
  std::vector<bool> constant(node.size(), false);
  auto value = [&](int ref) {
    return ref < 0 ? g.constants[static_cast<size_t>(-ref - 1)]
                   : node[static_cast<size_t>(ref)];
  };
  auto is_constant = [&](int ref) {
    return ref < 0 || constant[static_cast<size_t>(ref)];
  };
  for (const Operation& op : g.operations) {
    const bool binary = dravik::ReadsRightOperand(op.code);
    const double a = value(op.left);
    const double b = binary ? value(op.right) : 0.0;
    double z = ValueOf(op.code, a, b);
    bool z_constant = false;
    const bool left = recorded && is_constant(op.left);
    const bool right = recorded && binary && is_constant(op.right);
    if (!dravik::IsElementary(op.code) && (left || right)) {
      switch (dravik::ConstantShortcut(*dravik::OperatorRow(op.code),
                                       left && a == 0.0, left && a == 1.0,
                                       right && b == 0.0, right && b == 1.0)) {
        case dravik::ConstantOperand::kLeft:
          z = a;
          z_constant = left;
          break;
        case dravik::ConstantOperand::kRight:
          z = b;
          z_constant = right;
          break;
        case dravik::ConstantOperand::kNegatedRight:
          z_constant = right && b == 0.0;
          z = z_constant ? b : -b;
          break;
        default:
          break;
      }
    }
    node.push_back(z);
    constant.push_back(z_constant);
  }
  return node;
}

// Whether the outputs of g at x are the same as the algorithm computes
// them and as the recorders take them (NaNs alike, zeros of either sign
// alike, as Evaluate compares them).
bool ShortcutsKeepTheOutputs(const Graph& g, const std::vector<double>& x) {
  const std::vector<double> doubles = NodeValues(g, x);
  const std::vector<double> recorded = NodeValues(g, x, true);
  for (int o : g.outputs) {
    const double a = doubles[static_cast<size_t>(o)];
    const double b = recorded[static_cast<size_t>(o)];
    if (std::isnan(a) != std::isnan(b)) return false;
    if (!std::isnan(a) && !(a == b)) return false;
  }
  return true;
}

// Whether some value (input, constant or result) has a square, or a square
// of its rounding error, outside the normal doubles.
bool OutsideSquares(const Graph& g, const std::vector<double>& node) {
  auto outside = [](double v) {
    v = std::fabs(v);
    return v != 0.0 && !(v >= 0x1p-450 && v <= 0x1p500);
  };
  for (double c : g.constants) {
    if (outside(c)) return true;
  }
  for (size_t k = 1; k < node.size(); ++k) {
    if (outside(node[k])) return true;
  }
  return false;
}

// Whether the recorders take every operation of g as written: an exact
// constant 0 or 1 as an operand may make an operation one of its operands
// (base/operator_table.h's shortcuts), and an operation on constants only
// is recorded as a constant's rounding error; the replay of the definition
// below takes the graph as written.
bool RecordedAsWritten(const Graph& g) {
  auto shortcut = [&](int ref) {
    if (ref >= 0) return false;
    const double c = g.constants[static_cast<size_t>(-ref - 1)];
    return c == 0.0 || c == 1.0;
  };
  for (const Operation& op : g.operations) {
    const bool binary = dravik::ReadsRightOperand(op.code);
    if (shortcut(op.left) || (binary && shortcut(op.right))) return false;
    if (op.left < 0 && (!binary || op.right < 0)) return false;
  }
  return true;
}

// The measure `code` of graph g at its computed values `node`, from its
// definition in 400-bit arithmetic.
double DefinitionAt(const Graph& g, const std::vector<double>& node,
                    int code) {
  namespace truth = dravik::truth;
  truth::Graph t;
  t.nvary = g.inputs;
  t.operations = static_cast<int>(g.operations.size());
  t.constants = g.constants;
  t.left.assign(static_cast<size_t>(g.inputs), 0);
  t.oper.assign(static_cast<size_t>(g.inputs), 0);
  t.right.assign(static_cast<size_t>(g.inputs), 0);
  for (const Operation& op : g.operations) {
    t.left.push_back(op.left);
    t.oper.push_back(op.code);
    t.right.push_back(dravik::ReadsRightOperand(op.code) ? op.right : 0);
  }
  t.outputs = g.outputs;
  truth::MpArray values(node.size() - 1, 400);
  for (size_t k = 1; k < node.size(); ++k) {
    mpfr_set_d(values[k - 1], node[k], MPFR_RNDN);
  }
  return truth::RecomputeMeasure(t, values, code, 400);
}

void Compare(const std::vector<KindRun>& runs, bool pair) {
  const KindRun& classic = runs[0];  // kind 0, double-double derivatives
  const KindRun& matrix = runs[3];
  const KindRun& replay = runs[4];
  const std::vector<double> node = NodeValues(g_graphs[0], g_point);
  const bool outside =
      OutsideSquares(g_graphs[0], node) ||
      (pair && OutsideSquares(g_graphs[1], NodeValues(g_graphs[1], g_point)));
  const bool as_written = RecordedAsWritten(g_graphs[0]);
  // Measure 0 comes first: the outputs, computed in double in every kind
  // but the classic one at the exact data (precision 2), which computes the
  // values in double-double too. Kind 1 takes the outputs the algorithm
  // computed, the others those of the recorded operations: where a
  // constant's shortcut parts from the doubles, the two differ by design.
  const bool shortcuts_kept =
      ShortcutsKeepTheOutputs(g_graphs[0], g_point) &&
      (!pair || ShortcutsKeepTheOutputs(g_graphs[1], g_point));
  for (const KindRun& run : runs) {
    if (run.kind == 0 && run.precision == 2) continue;
    if (run.kind == 1 && !shortcuts_kept) continue;
    if (run.results[0].ok && classic.results[0].ok &&
        run.results[0].text != classic.results[0].text) {
      Disagree("outputs", classic, run, 0);
    }
  }
  for (size_t k = 1; k < classic.measures.size(); ++k) {
    const Result& m1 = matrix.results[k];
    const Result& m2 = replay.results[k];
    if (m1.ok && m2.ok && !m1.warned && !m2.warned &&
        RelativeDifference(m1.number, m2.number) > kMatrixKindsAgree) {
      Disagree("the matrix kinds", matrix, replay, k);
    }
    const Result& c = classic.results[k];
    if (!outside && SameInAllKinds(classic.measures[k]) && c.ok && m2.ok &&
        !m2.warned && RelativeDifference(c.number, m2.number) > kKindsAgree) {
      Disagree("classic and matrix kind", classic, replay, k);
    }
    if (!outside || pair || !as_written ||
        !SameInAllKinds(replay.measures[k])) {
      continue;
    }
    const bool matrix_vouches = m2.ok && !m2.warned;
    const bool classic_vouches = c.ok && !c.classic_warned;
    if (!matrix_vouches && !classic_vouches) continue;
    const double want = DefinitionAt(g_graphs[0], node, replay.measures[k]);
    if (!std::isfinite(want)) continue;
    // A number its kind vouches for must be that of the definition.
    auto check = [want](bool vouches, const char* kind, int measure,
                        const char* label, double got, const char* why) {
      if (!vouches || !(RelativeDifference(want, got) > kKindsAgree)) return;
      std::fprintf(stderr,
                   "definition and %s kind, measure %d: 400 bits %.17g, %s "
                   "%.17g (%s)\n",
                   kind, measure, want, label, got, why);
      Fail();
    };
    check(matrix_vouches, "matrix", replay.measures[k], "kind 2", m2.number,
          "estimate below the limit");
    check(classic_vouches, "classic", classic.measures[k], "classic",
          c.number, "no warning");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testhost::Reset();
  const long blocks = testhost::OutstandingBlocks();
  const long arrays = testhost::OutstandingArrays();
  Bytes b(data, size);
  const int inputs = 1 + b.Below(4);
  const int outputs = 1 + b.Below(3);
  const bool pair = b.Below(4) == 0;
  g_graphs[0] = MakeGraph(b, inputs, outputs);
  g_graphs[1] = pair ? MakeGraph(b, inputs, outputs) : Graph();
  const std::vector<double> x = MakePoint(b, inputs);
  const std::vector<double> other = MakePoint(b, inputs);
  g_point = x;
  const int probe = b.Below(12);
  testhost::Define("p", [](int, host::Array**, int, host::Array** in) {
    SendGraph(g_graphs[0], in[0]);
  });
  testhost::Define("q", [](int, host::Array**, int, host::Array** in) {
    SendGraph(g_graphs[1], in[0]);
  });
  std::vector<KindRun> runs;
  for (int precision = 0; precision <= 2; ++precision) {
    runs.push_back(RunKind(0, precision, pair, x, other, probe));
  }
  runs.push_back(RunKind(1, 0, pair, x, other, probe));
  runs.push_back(RunKind(2, 0, pair, x, other, probe));
  Compare(runs, pair);
  testhost::Reset();
  if (testhost::OutstandingBlocks() != blocks ||
      testhost::OutstandingArrays() != arrays) {
    std::fprintf(stderr, "leaked: %ld blocks, %ld arrays\n",
                 testhost::OutstandingBlocks() - blocks,
                 testhost::OutstandingArrays() - arrays);
    __builtin_trap();
  }
  return 0;
}
