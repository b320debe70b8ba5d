// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/matrix_array_calls.h"

#include <algorithm>

#include "session/array_args.h"
#include "base/exception.h"
#include "base/operator_table.h"
#include "session/array_codes.h"
#include "session/array_order.h"
#include "store/brennik.h"

namespace dravik {
namespace {

constexpr const char* kBadOperator = "dravik:badOperator";

void RequireOperator(bool ok, int32_t op, const char* what,
                     const char* expected) {
  if (!ok) {
    throw CException::Printf(kBadOperator, "%s: operator code %d is not %s.",
                             what, op, expected);
  }
}

// The matrix-analysis object as the backend of the array calls: operands are
// checked to be live columns, references are counted as on the scalar path.
class MatrixBackend {
 public:
  MatrixBackend(CBrennik& recorder, const char* what)
      : m_recorder(recorder), m_pWhat(what) {}

  // `node` names a column that holds a reference (a value some array of the
  // running algorithm owns).
  void RequireLive(int32_t node) {
    wmatrix& store = m_recorder.Store();
    int32_t c = node < 0 ? (node == INT32_MIN ? 0 : -node) : node;
    if (c < 1 || c > std::max(store.Capacity(), store.Required()) ||
        store.Column(c).m_nRefs <= 0) {
      throw CException::Printf("dravik:badOperand",
                               "%s: %d is not a live value of this run.",
                               m_pWhat, node);
    }
  }
  int32_t Op(int32_t op, int32_t a, double x, int32_t b, double y, double z) {
    RequireLive(a);
    if (!ReadsRightOperand(op)) {
      return m_recorder.AddOperation(op, a, z, x, 0, 0.0);
    }
    RequireLive(b);
    return m_recorder.AddOperation(op, a, z, x, b, y);
  }
  int32_t Constant(double) { return m_recorder.AddConstant(); }
  int32_t Keep(int32_t node) {
    RequireLive(node);
    return m_recorder.AddReference(node);
  }
  void Drop(int32_t node) {
    RequireLive(node);
    m_recorder.Release(node);
  }
  void Output(int32_t node, double value) {
    RequireLive(node);
    m_recorder.AddOutput(node, value);
  }

 private:
  CBrennik& m_recorder;
  const char* m_pWhat;
};

void Inputs(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  int32_t n = args.Integer(2, "input count");
  if (n < 0) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument 3 (input count) is negative.",
                             args.What());
  }
  int32_t available = recorder.GetInputCount() - recorder.InputsRead();
  int32_t handed = std::min(n, std::max(available, 0));
  ResultArray nodes(1, static_cast<size_t>(handed));
  ResultArray values(1, static_cast<size_t>(handed));
  for (int32_t k = 0; k < handed; ++k) {
    double value = 0.0;
    nodes.data()[k] = recorder.AddInput(value);
    values.data()[k] = value;
  }
  if (handed < n) {
    double value = 0.0;
    recorder.AddInput(value);
  }
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Outputs(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument nodes = NodeArray(args, 2, "node numbers");
  ArrayArgument values = ValueArray(args, 3, "values", nodes.count);
  MatrixBackend backend(recorder, args.What());
  for (size_t k = 0; k < nodes.count; ++k) {
    backend.Output(NodeAt(nodes, k), values.data[k]);
  }
  SetScalarResult(call, 0, 1.0);
}

void Constants(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument values = ValueArray(args, 2, "constants");
  ResultArray nodes(values.rows, values.cols);
  for (size_t k = 0; k < values.count; ++k) {
    nodes.data()[k] = recorder.AddConstant();
  }
  nodes.DeliverNodes(call.results[0], args);
}

void Unary(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "operands");
  int32_t op = args.Integer(3, "operator code", kBadOperator);
  RequireOperatorIn(IsMatrixUnary, op, args.What(), "unary");
  ArrayArgument x = ValueArray(args, 4, "operand values", operand.count);
  ArrayArgument z = ValueArray(args, 5, "result values", operand.count);
  ResultArray nodes(operand.rows, operand.cols);
  MatrixBackend backend(recorder, args.What());
  for (size_t k = 0; k < operand.count; ++k) {
    nodes.data()[k] =
        backend.Op(op, NodeAt(operand, k), x.data[k], 0, 0.0, z.data[k]);
  }
  nodes.DeliverNodes(call.results[0], args);
}

void Binary(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument left = NodeArray(args, 2, "left operands");
  int32_t op = args.Integer(3, "operator code", kBadOperator);
  ArrayArgument right = NodeArray(args, 4, "right operands");
  RequireOperatorIn(IsBinaryOperator, op, args.What(), "binary");
  size_t rows = 0;
  size_t cols = 0;
  ExpandedShape(left, right, args.What(), rows, cols);
  const size_t count = rows * cols;
  ArrayArgument x = ValueArray(args, 5, "left values", left.count);
  ArrayArgument y = ValueArray(args, 6, "right values", right.count);
  ArrayArgument z = ValueArray(args, 7, "result values", count);
  ResultArray nodes(rows, cols);
  MatrixBackend backend(recorder, args.What());
  const size_t step_left = left.Scalar() ? 0 : 1;
  const size_t step_right = right.Scalar() ? 0 : 1;
  for (size_t k = 0; k < count; ++k) {
    const size_t l = k * step_left;
    const size_t r = k * step_right;
    nodes.data()[k] = backend.Op(op, NodeAt(left, l), x.data[l],
                                 NodeAt(right, r), y.data[r], z.data[k]);
  }
  nodes.DeliverNodes(call.results[0], args);
}

void Reduction(CBrennik& recorder, RecordingCall& call,
               const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "operands");
  int32_t op = args.Integer(3, "operator code", kBadOperator);
  RequireOperator(op == kAdd || op == kMultiply, op, args.What(),
                  "1 (sum) or 3 (product)");
  ArrayArgument x = ValueArray(args, 4, "operand values", operand.count);
  ResultArray nodes(1, operand.cols);
  ResultArray values(1, operand.cols);
  MatrixBackend backend(recorder, args.What());
  array_order::FoldColumns(backend, operand, x.data, op, nodes.data(),
                           values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Dot(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument left = NodeArray(args, 2, "left operands");
  ArrayArgument right = NodeArray(args, 3, "right operands");
  RequireSameShape(left, right, args.What());
  ArrayArgument x = ValueArray(args, 4, "left values", left.count);
  ArrayArgument y = ValueArray(args, 5, "right values", right.count);
  ResultArray nodes(1, left.cols);
  ResultArray values(1, left.cols);
  ResultArray scratch(2 * left.count, 1);
  MatrixBackend backend(recorder, args.What());
  array_order::DotColumns(backend, left, right, x.data, y.data,
                          scratch.data(), nodes.data(), values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void Product(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument a = NodeArray(args, 2, "left operands");
  ArrayArgument b = NodeArray(args, 3, "right operands");
  RequireInnerSize(a, b, args.What());
  ArrayArgument x = ValueArray(args, 4, "left values", a.count);
  ArrayArgument y = ValueArray(args, 5, "right values", b.count);
  ResultArray nodes(a.rows, b.cols);
  ResultArray values(a.rows, b.cols);
  MatrixBackend backend(recorder, args.What());
  array_order::MatrixProduct(backend, a, b, x.data, y.data, nodes.data(),
                             values.data());
  nodes.DeliverNodes(call.results[0], args);
  if (call.result_count > 1) values.Deliver(call.results[1]);
}

void References(CBrennik& recorder, RecordingCall& call,
                const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "node numbers");
  ResultArray nodes(operand.rows, operand.cols);
  MatrixBackend backend(recorder, args.What());
  for (size_t k = 0; k < operand.count; ++k) {
    nodes.data()[k] = backend.Keep(NodeAt(operand, k));
  }
  nodes.DeliverNodes(call.results[0], args);
}

void Releases(CBrennik& recorder, RecordingCall& call, const Arguments& args) {
  ArrayArgument operand = NodeArray(args, 2, "node numbers");
  MatrixBackend backend(recorder, args.What());
  for (size_t k = 0; k < operand.count; ++k) {
    backend.Drop(NodeAt(operand, k));
  }
  SetScalarResult(call, 0, 1.0);
}

}  // namespace

void MatrixArrayCall(CBrennik& recorder, RecordingCall& call,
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
    case kReleaseArray:
      Releases(recorder, call, args);
      return;
    default:
      return;
  }
}

}  // namespace dravik
