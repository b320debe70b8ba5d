// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/graph_array_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "session/array_args.h"
#include "base/exception.h"
#include "base/operator_table.h"
#include "session/array_codes.h"
#include "session/array_order.h"
#include "graph/graph_recorder.h"

namespace dravik {
namespace {

constexpr const char* kBadOperator = "dravik:badOperator";

void RequireOperator(bool ok, int32_t op, const char* what,
                     const char* expected) {
  if (!ok) {
    throw CException::Printf(kBadOperator,
                             "%s: operator code %d is not %s.", what, op,
                             expected);
  }
}

void Inputs(CGraphRecorder& recorder, RecordingCall& call,
            const Arguments& args) {
  int32_t n = args.Integer(2, "input count");
  if (n < 0) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument 3 (input count) is negative.",
                             args.What());
  }
  // Only the inputs that exist are handed out; the next one fails as the
  // scalar call would (no result array of a hostile size is made).
  int32_t available = recorder.DataSize() - recorder.Inputs();
  int32_t handed = std::min(n, std::max(available, 0));
  ResultArray nodes(1, static_cast<size_t>(handed));
  ResultArray values(1, static_cast<size_t>(handed));
  for (int32_t k = 0; k < handed; ++k) {
    RecordedInput input = recorder.AddInput();
    nodes.data()[k] = input.node;
    values.data()[k] = input.value;
  }
  if (handed < n) recorder.AddInput();
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Outputs(CGraphRecorder& recorder, RecordingCall& call,
             const Arguments& args) {
  ArrayArgument nodes = NodeArray(args, 2, "node numbers");
  for (size_t k = 0; k < nodes.count; ++k) {
    recorder.AddOutput(NodeAt(nodes, k), args.What());
  }
  SetScalarResult(call, 0, 1.0);
}

void Constants(CGraphRecorder& recorder, RecordingCall& call,
               const Arguments& args) {
  ArrayArgument values = ValueArray(args, 2, "constants");
  ResultArray nodes(values.rows, values.cols);
  for (size_t k = 0; k < values.count; ++k) {
    nodes.data()[k] = recorder.AddConstant(values.data[k]);
  }
  nodes.DeliverNodes(call.results[0], args);
}

void Unary(CGraphRecorder& recorder, RecordingCall& call,
           const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "operands");
  int32_t op = args.Integer(3, "operator code", kBadOperator);
  RequireOperatorIn(IsUnaryOperator, op, args.What(), "unary");
  ResultArray nodes(operand.rows, operand.cols);
  for (size_t k = 0; k < operand.count; ++k) {
    nodes.data()[k] =
        recorder.AddOperation(NodeAt(operand, k), op, 0, args.What());
  }
  nodes.DeliverNodes(call.results[0], args);
}

// The operands of an elementwise binary call (codes 21 and 28): left nodes,
// operator code, right nodes, each checked.
struct BinaryOperands {
  ArrayArgument left;
  int32_t op;
  ArrayArgument right;
};

BinaryOperands ReadBinary(const Arguments& args) {
  BinaryOperands b;
  b.left = NodeArray(args, 2, "left operands");
  b.op = args.Integer(3, "operator code", kBadOperator);
  b.right = NodeArray(args, 4, "right operands");
  RequireOperatorIn(IsBinaryOperator, b.op, args.What(), "binary");
  return b;
}

// Records `count` operations, the k-th on the left operand k * step_left
// and the right one k * step_right (a step of 0 repeats a scalar).
inline void RecordStepped(CGraphRecorder& recorder, const BinaryOperands& b,
                          size_t step_left, size_t step_right, size_t count,
                          double* nodes, const char* what) {
  for (size_t k = 0; k < count; ++k) {
    nodes[k] = recorder.AddOperation(NodeAt(b.left, k * step_left), b.op,
                                     NodeAt(b.right, k * step_right), what);
  }
}

void Binary(CGraphRecorder& recorder, RecordingCall& call,
            const Arguments& args) {
  const BinaryOperands b = ReadBinary(args);
  size_t rows = 0;
  size_t cols = 0;
  ExpandedShape(b.left, b.right, args.What(), rows, cols);
  ResultArray nodes(rows, cols);
  RecordStepped(recorder, b, b.left.Scalar() ? 0 : 1, b.right.Scalar() ? 0 : 1,
                rows * cols, nodes.data(), args.What());
  nodes.DeliverNodes(call.results[0], args);
}

// Elements of an expanded result of sizes `dims`. A row and a column of
// moderate length expand to a result beyond what a graph can number (its
// operations are counted in 32 bits) and beyond the host's memory, and the
// product of the sizes may exceed a size_t: such a result is refused before
// it is made, as the recording would fail on it anyway.
size_t ExpandedCount(const std::vector<size_t>& dims, const char* what) {
  if (std::find(dims.begin(), dims.end(), size_t{0}) != dims.end()) return 0;
  constexpr size_t kMost = INT32_MAX;
  size_t count = 1;
  for (size_t d : dims) {
    if (d > kMost / count) {
      throw CException::Printf("dravik:graphTooLarge",
                               "%s: the expanded result has more elements "
                               "than a computational graph can hold "
                               "operations.",
                               what);
    }
    count *= d;
  }
  return count;
}

// Calls f(k, i, j) for every element k of the expanded result of sizes
// `dims` (`count` elements), in column-major order, i and j being the
// elements of the left and right operands (arguments 2 and 4, of
// `left_count` and `right_count` elements) that it takes.
template <class F>
void ForEachExpanded(const Arguments& args, const std::vector<size_t>& dims,
                     size_t count, size_t left_count, size_t right_count,
                     F f) {
  const bool left_whole = left_count == count;
  const bool right_whole = right_count == count;
  if ((left_whole || left_count == 1) && (right_whole || right_count == 1)) {
    // Equal shapes or a scalar: an operand's element k, or its one element.
    const size_t step_left = left_whole ? 1 : 0;
    const size_t step_right = right_whole ? 1 : 0;
    for (size_t k = 0; k < count; ++k) f(k, k * step_left, k * step_right);
    return;
  }
  if (count == 0) return;
  // An odometer over the result's subscripts; an operand's subscript stays
  // 1 along its singleton dimensions.
  const host::Array* a = args.Get(2, "left operands");
  const host::Array* c = args.Get(4, "right operands");
  const size_t n = dims.size();
  std::vector<size_t> at(n, 0), step_a(n, 0), step_c(n, 0);
  size_t stride_a = 1;
  size_t stride_c = 1;
  for (size_t d = 0; d < n; ++d) {
    const size_t da = host::Dimension(a, d);
    const size_t dc = host::Dimension(c, d);
    step_a[d] = da == 1 ? 0 : stride_a;
    step_c[d] = dc == 1 ? 0 : stride_c;
    stride_a *= da;
    stride_c *= dc;
  }
  size_t ia = 0;
  size_t ic = 0;
  for (size_t k = 0; k < count; ++k) {
    f(k, ia, ic);
    for (size_t d = 0; d < n; ++d) {
      if (++at[d] < dims[d]) {
        ia += step_a[d];
        ic += step_c[d];
        break;
      }
      at[d] = 0;
      ia -= step_a[d] * (dims[d] - 1);
      ic -= step_c[d] * (dims[d] - 1);
    }
  }
}

// Code 28: the elementwise binary operation with the host's expansion of
// singleton dimensions (a row with a matrix, a column with a row, arrays of
// more dimensions), answered in the result's full shape. The operations are
// recorded in the column-major order of the result, so the graph is the one
// code 21 records for the operands expanded to that shape first.
void Broadcast(CGraphRecorder& recorder, RecordingCall& call,
               const Arguments& args) {
  const BinaryOperands b = ReadBinary(args);
  std::vector<size_t> dims;
  BroadcastShape(args, 2, 4, dims);
  const size_t count = ExpandedCount(dims, args.What());
  ResultArray nodes(dims);
  double* out = nodes.data();
  ForEachExpanded(args, dims, count, b.left.count, b.right.count,
                  [&](size_t k, size_t i, size_t j) {
                    out[k] = recorder.AddOperation(NodeAt(b.left, i), b.op,
                                                   NodeAt(b.right, j),
                                                   args.What());
                  });
  nodes.DeliverNodes(call.results[0], args);
}

// The shape of a host array, at least two sizes.
std::vector<size_t> ShapeOf(const host::Array* a) {
  std::vector<size_t> dims(std::max<size_t>(host::DimensionCount(a), 2));
  for (size_t d = 0; d < dims.size(); ++d) dims[d] = host::Dimension(a, d);
  return dims;
}

// Code 29: constants answered packed, in the shape of the values.
void PackedConstants(CGraphRecorder& recorder, RecordingCall& call,
                     const Arguments& args) {
  ArrayArgument values = ValueArray(args, 2, "constants");
  PackedResult packed(ShapeOf(args.Get(2, "constants")));
  for (size_t k = 0; k < values.count; ++k) {
    packed.values()[k] = values.data[k];
    packed.nodes()[k] = recorder.AddConstant(values.data[k]);
  }
  packed.Deliver(call.results[0], args);
}

bool IsPackedBinaryOperator(int op) {
  return op == kOpAdd || op == kOpSubtract || op == kOpMultiply ||
         op == kOpDivide;
}

// Code 30: code 28 on packed operands (values and node numbers), for the
// four arithmetic operators; the values of the results are computed here,
// each the one rounded operation on the operands' values as the operator
// table computes it.
void PackedBinary(CGraphRecorder& recorder, RecordingCall& call,
                  const Arguments& args) {
  const PackedArgument left = PackedArray(args, 2, "left operands");
  const int32_t op = args.Integer(3, "operator code", kBadOperator);
  const PackedArgument right = PackedArray(args, 4, "right operands");
  RequireOperatorIn(IsPackedBinaryOperator, op, args.What(),
                    "an arithmetic operator");
  std::vector<size_t> dims;
  BroadcastShape(args, 2, 4, dims);
  const size_t count = ExpandedCount(dims, args.What());
  PackedResult packed(dims);
  double* values = packed.values();
  double* nodes = packed.nodes();
  ForEachExpanded(args, dims, count, left.nodes.count, right.nodes.count,
                  [&](size_t k, size_t i, size_t j) {
                    values[k] =
                        OperatorValue(op, left.values[i], right.values[j]);
                    nodes[k] = recorder.AddOperation(NodeAt(left.nodes, i), op,
                                                     NodeAt(right.nodes, j),
                                                     args.What());
                  });
  packed.Deliver(call.results[0], args);
}

bool IsPackedUnaryOperator(int op) {
  return op == kOpNegate || op == kOpAbs || op == kOpSqrt;
}

// The value of op x for the packed unary call, as the value class computes
// it on doubles: the square root of a negative number is NaN (never
// complex), and that of a NaN is that NaN, as on doubles.
inline double PackedUnaryValue(int32_t op, double x) {
  switch (op) {
    case kOpNegate:
      return -x;
    case kOpAbs:
      return std::fabs(x);
    default:
      if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
      return std::sqrt(x);
  }
}

// Code 31: code 20 on a packed operand, for negation, abs and the square
// root, answered packed in the operand's shape.
void PackedUnary(CGraphRecorder& recorder, RecordingCall& call,
                 const Arguments& args) {
  const PackedArgument operand = PackedArray(args, 2, "operands");
  const int32_t op = args.Integer(3, "operator code", kBadOperator);
  RequireOperatorIn(IsPackedUnaryOperator, op, args.What(),
                    "negation, abs or sqrt");
  PackedResult packed(ShapeOf(args.Get(2, "operands")));
  for (size_t k = 0; k < operand.nodes.count; ++k) {
    packed.values()[k] = PackedUnaryValue(op, operand.values[k]);
    packed.nodes()[k] = recorder.AddOperation(NodeAt(operand.nodes, k), op, 0,
                                              args.What());
  }
  packed.Deliver(call.results[0], args);
}

// The recorder as the backend of the ordered calls: values are not
// recorded, references are not counted.
class GraphBackend {
 public:
  GraphBackend(CGraphRecorder& recorder, const char* what)
      : m_recorder(recorder), m_pWhat(what) {}
  int32_t Op(int32_t op, int32_t a, double, int32_t b, double, double) {
    return m_recorder.AddOperation(a, op, b, m_pWhat);
  }
  int32_t Constant(double value) { return m_recorder.AddConstant(value); }
  int32_t Keep(int32_t node) {
    if (!m_recorder.IsValue(node)) {
      throw CException::Printf("dravik:badOperand",
                               "%s: the operand %d is not a value of this "
                               "run.",
                               m_pWhat, node);
    }
    return node;
  }
  void Drop(int32_t) {}

 private:
  CGraphRecorder& m_recorder;
  const char* m_pWhat;
};

void Reduction(CGraphRecorder& recorder, RecordingCall& call,
               const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "operands");
  int32_t op = args.Integer(3, "operator code", kBadOperator);
  RequireOperator(op == 1 || op == 3, op, args.What(),
                  "1 (sum) or 3 (product)");
  ArrayArgument x = ValueArray(args, 4, "operand values", operand.count);
  ResultArray nodes(1, operand.cols);
  ResultArray values(1, operand.cols);
  GraphBackend backend(recorder, args.What());
  array_order::FoldColumns(backend, operand, x.data, op, nodes.data(),
                           values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Dot(CGraphRecorder& recorder, RecordingCall& call,
         const Arguments& args) {
  ArrayArgument left = NodeArray(args, 2, "left operands");
  ArrayArgument right = NodeArray(args, 3, "right operands");
  RequireSameShape(left, right, args.What());
  ArrayArgument x = ValueArray(args, 4, "left values", left.count);
  ArrayArgument y = ValueArray(args, 5, "right values", right.count);
  ResultArray nodes(1, left.cols);
  ResultArray values(1, left.cols);
  ResultArray scratch(2 * left.count, 1);
  GraphBackend backend(recorder, args.What());
  array_order::DotColumns(backend, left, right, x.data, y.data,
                          scratch.data(), nodes.data(), values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Product(CGraphRecorder& recorder, RecordingCall& call,
             const Arguments& args) {
  ArrayArgument a = NodeArray(args, 2, "left operands");
  ArrayArgument b = NodeArray(args, 3, "right operands");
  RequireInnerSize(a, b, args.What());
  ArrayArgument x = ValueArray(args, 4, "left values", a.count);
  ArrayArgument y = ValueArray(args, 5, "right values", b.count);
  ResultArray nodes(a.rows, b.cols);
  ResultArray values(a.rows, b.cols);
  GraphBackend backend(recorder, args.What());
  array_order::MatrixProduct(backend, a, b, x.data, y.data, nodes.data(),
                             values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void References(CGraphRecorder& recorder, RecordingCall& call,
                const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "node numbers");
  ResultArray nodes(operand.rows, operand.cols);
  GraphBackend backend(recorder, args.What());
  for (size_t k = 0; k < operand.count; ++k) {
    nodes.data()[k] = backend.Keep(NodeAt(operand, k));
  }
  nodes.DeliverNodes(call.results[0], args);
}

}  // namespace

void GraphArrayCall(CGraphRecorder& recorder, RecordingCall& call,
                    const Arguments& args, int32_t code) {
  switch (code) {
    case kInputArray:
      Inputs(recorder, call, args);
      return;
    case kOutputArray:
      Outputs(recorder, call, args);
      return;
    case kConstantArray:
      Constants(recorder, call, args);
      return;
    case kUnaryArray:
      Unary(recorder, call, args);
      return;
    case kBinaryArray:
      Binary(recorder, call, args);
      return;
    case kReductionArray:
      Reduction(recorder, call, args);
      return;
    case kDotArray:
      Dot(recorder, call, args);
      return;
    case kMatrixProduct:
      Product(recorder, call, args);
      return;
    case kReferenceArray:
      References(recorder, call, args);
      return;
    case kBroadcastArray:
      Broadcast(recorder, call, args);
      return;
    case kPackedConstant:
      PackedConstants(recorder, call, args);
      return;
    case kPackedBinary:
      PackedBinary(recorder, call, args);
      return;
    case kPackedUnary:
      PackedUnary(recorder, call, args);
      return;
    case kReleaseArray:
      // Graph mode counts no references; the numbers are still checked.
      NodeArray(args, 2, "node numbers");
      SetScalarResult(call, 0, 1.0);
      return;
    default:
      throw CException("dravik:invalidCode", "Invalid method code!");
  }
}

}  // namespace dravik
