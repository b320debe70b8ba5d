// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The matrix-mode recording dispatcher.
//
// Each call of a running algorithm carries its operands and, for an
// operation, the values of the operands and of the result, because nothing
// is stored for a later evaluation: the operation goes straight into the
// matrices of the matrix-analysis object the current run has linked into
// the context.
#include "session/matrix_dispatcher.h"

#include "graph/constraint_list.h"
#include "session/args.h"
#include "session/array_codes.h"
#include "session/context.h"
#include "base/protocol.h"
#include "base/exception.h"
#include "session/guard_call.h"
#include "session/matrix_array_calls.h"
#include "store/brennik.h"

namespace dravik {
namespace {


CBrennik& Recorder(CDravik& context) {
  CBrennik* recorder = context.MatrixRecorder();
  Require(recorder != nullptr,
          "a matrix-mode recording call arrived with no matrix recorder");
  return *recorder;
}

}  // namespace

void MatrixRecordingCall(CDravik& context, RecordingCall& call) {
  // Argument 1 from the code on is the recording code, a1 is argument 2,
  // and so on; messages number them as the host does (the handle is 1).
  int32_t code = 0;
  const double number =
      Arguments(call.arg_count, call.args, "Recording call", 1)
          .Scalar(1, "recording code");
  // A code that is no 32-bit integer is outside the table as well.
  if (!TruncateToInt32(number, code)) return;
  Arguments args(call.arg_count, call.args, RecordingCallName(code), 1);
  args.SetRunTags(&context.RunTags());

  switch (code) {
    case kRecordConstant:
      SetScalarResult(call, 0, args.Hand(Recorder(context).AddConstant()));
      return;
    case kRecordInput: {
      double value = 0.0;
      int32_t index = Recorder(context).AddInput(value);
      SetScalarResult(call, 0, args.Hand(index));
      SetScalarResult(call, 1, value);
      return;
    }
    case kRecordUnary: {
      int32_t operand = args.Node(2, "operand index");
      int32_t op = args.Integer(3, "operator");
      double x = args.Scalar(4, "operand value");
      double z = args.Scalar(5, "result value");
      SetScalarResult(call, 0,
                      args.Hand(Recorder(context).AddOperation(op, operand, z,
                                                               x, 0, 0.0)));
      return;
    }
    case kRecordBinary: {
      int32_t left = args.Node(2, "left index");
      int32_t op = args.Integer(3, "operator");
      int32_t right = args.Node(4, "right index");
      double x = args.Scalar(5, "left value");
      double y = args.Scalar(6, "right value");
      double z = args.Scalar(7, "result value");
      SetScalarResult(
          call, 0,
          args.Hand(Recorder(context).AddOperation(op, left, z, x, right, y)));
      return;
    }
    case kRecordOutput: {
      int32_t index = args.Node(2, "output index");
      double value = args.Scalar(3, "output value");
      Recorder(context).AddOutput(index, value);
      SetScalarResult(call, 0, 1.0);
      return;
    }
    case kRecordDataDependent:
    case kGuardCall:
      // The matrices are built while the algorithm runs, at every point:
      // there is no graph whose validity a mark or a guard could decide.
      SetScalarResult(call, 0, 1.0);
      return;
    case kRecordFailure:
      throw CException(args.Integer(2, "failure code"));
    case kRecordConstraint: {
      double value = args.Scalar(2, "constraint value");
      CConstraintList* constraints = context.Constraints();
      Require(constraints != nullptr,
              "a constraint arrived with no constraint list linked");
      constraints->Append(value);
      SetScalarResult(call, 0, 1.0);
      return;
    }
    case kRecordCompose:
      // Composition makes later operations error-free, which would make
      // the comparison of two algorithms meaningless.
      if (context.GetName(2) != nullptr) throw CException(kComparingErrorFree);
      SetScalarResult(call, 0, Recorder(context).Compose());
      return;
    case kRecordReference:
      SetScalarResult(
          call, 0,
          args.Hand(Recorder(context).AddReference(args.Node(2, "index"))));
      return;
    case kRecordRelease:
      Recorder(context).Release(args.Node(2, "index"));
      SetScalarResult(call, 0, 1.0);
      return;
    case kRecordAssign: {
      int32_t assigned = args.Node(2, "new index");
      int32_t replaced = args.Node(3, "replaced index");
      SetScalarResult(call, 0,
                      args.Hand(Recorder(context).Assign(assigned, replaced)));
      return;
    }
    case kRecordInputCount:
      // The data size of the analysis object: every matrix-analysis object
      // of a context is made over the same data point, so the running one
      // answers for it.
      SetScalarResult(call, 0, Recorder(context).GetInputCount());
      return;
    case kRecordParameter: {
      int32_t p = args.Integer(2, "parameter number");
      if (p < 1 || p > context.ParamCount()) {
        SetScalarResult(call, 1, 0.0);
        throw CException(kParameterIndex);
      }
      SetScalarResult(call, 1, context.Params()[p - 1]);
      SetScalarResult(call, 0, 1.0);
      return;
    }
    case kBroadcastArray:
      // The expanded binary operation exists in graph mode only; passing
      // it without a result would leave the caller with no operation
      // recorded and a wrong matrix, so it is refused like an unknown code.
      throw CException("dravik:invalidCode",
                       "Invalid method code! The expanded binary operation "
                       "(code 28) is recorded in graph mode only.");
    case kPackedConstant:
    case kPackedBinary:
    case kPackedUnary:
    case kChoiceGuards:
      // Packed values are the value class's layout of graph mode; the
      // matrix kind keeps its values and columns apart.
      throw CException::Printf("dravik:invalidCode",
                               "Invalid method code! The packed array calls "
                               "(code %d) are recorded in graph mode only.",
                               code);
    default:
      if (IsArrayCode(code)) {
        MatrixArrayCall(Recorder(context), call, args, code);
        return;
      }
      // Codes outside the table have no effect in this mode.
      return;
  }
}

}  // namespace dravik
