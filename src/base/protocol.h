// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The numbers the Octave side and the module exchange, defined once: the
// commands, the options of command 1001, the queries of command 1002, the
// recording calls of a running algorithm, the analysis kinds, the search
// methods and the measures. The build generates from this table the Octave
// function __dravik_codes__ that every .m file of the toolbox reads
// (tools/codes_m.cpp); a test compares the two.
//
// Each list is X(field, enumerator, number): `field` names the number in
// the generated struct (codes.command.evaluate), `enumerator` in C++.
#ifndef DRAVIK_BASE_PROTOCOL_H
#define DRAVIK_BASE_PROTOCOL_H

#include <cstdint>

// Commands: dravik (h, command, ...).
#define DRAVIK_COMMANDS(X)                      \
  X(choose_algorithms, kChooseAlgorithms, 1000) \
  X(set_option, kSetOption, 1001)               \
  X(query, kQuery, 1002)                        \
  X(evaluate, kEvaluate, 1003)                  \
  X(maximize, kMaximize, 1004)                  \
  X(restart, kRestart, 1005)                    \
  X(destroy, kDestroy, 1006)                    \
  X(duplicate, kDuplicate, 1007)                \
  X(copy_from, kCopyFrom, 1008)                 \
  X(reset, kReset, 1009)                        \
  X(begin_host_pass, kBeginHostPass, 1010)      \
  X(evaluate_recorded, kEvaluateRecorded, 1011)

// Options of command 1001.
#define DRAVIK_OPTIONS(X)           \
  X(mode, kOptionMode, 3)           \
  X(measure, kOptionMeasure, 4)     \
  X(threshold, kOptionThreshold, 5) \
  X(derivatives, kOptionDerivatives, 6)

// Queries of command 1002; the fields are the names d.query (name) takes.
#define DRAVIK_QUERIES(X)                    \
  X(name1, kFirstName, 1)                    \
  X(name2, kSecondName, 2)                   \
  X(kind, kKind, 3)                          \
  X(measure, kMeasure, 4)                    \
  X(threshold, kThreshold, 5)                \
  X(inputs, kInputs, 6)                      \
  X(operations, kOperations, 7)              \
  X(constants, kConstants, 8)                \
  X(outputCount, kOutputs, 9)                \
  X(constraintCount, kConstraintCount, 10)   \
  X(evaluations, kEvaluations, 11)           \
  X(outputs, kOutputValues, 12)              \
  X(constraints, kConstraintValues, 13)      \
  X(result, kResult, 14)                     \
  X(penalty, kPenalty, 15)                   \
  X(graph, kGraph, 16)                       \
  X(memory, kBytes, 17)                      \
  X(failures, kFailureCounts, 18)            \
  X(mode, kMode, 19)                         \
  X(stopped, kStopped, 20)                   \
  X(failed, kFailed, 21)                     \
  X(columns, kRequiredColumns, 22)           \
  X(accuracyEstimate, kAccuracyEstimate, 23) \
  X(failureTable, kFailureTable, 24)         \
  X(point, kDataPoint, 25)                   \
  X(precision, kPrecision, 26)

// Recording calls: dravik (h, code, ...) from a running algorithm.
#define DRAVIK_RECORDING(X)                  \
  X(constant, kRecordConstant, 1)            \
  X(input, kRecordInput, 2)                  \
  X(unary, kRecordUnary, 3)                  \
  X(binary, kRecordBinary, 4)                \
  X(output, kRecordOutput, 5)                \
  X(data_dependent, kRecordDataDependent, 6) \
  X(failure, kRecordFailure, 7)              \
  X(constraint, kRecordConstraint, 8)        \
  X(compose, kRecordCompose, 9)              \
  X(reference, kRecordReference, 10)         \
  X(release, kRecordRelease, 11)             \
  X(assign, kRecordAssign, 12)               \
  X(input_count, kRecordInputCount, 13)      \
  X(parameter, kRecordParameter, 14)         \
  X(end_host_pass, kRecordEndHostPass, 15)   \
  X(take_over, kRecordTakeOver, 16)          \
  X(input_array, kInputArray, 17)            \
  X(output_array, kOutputArray, 18)          \
  X(constant_array, kConstantArray, 19)      \
  X(unary_array, kUnaryArray, 20)            \
  X(binary_array, kBinaryArray, 21)          \
  X(reduction_array, kReductionArray, 22)    \
  X(dot_array, kDotArray, 23)                \
  X(matrix_product, kMatrixProduct, 24)      \
  X(reference_array, kReferenceArray, 25)    \
  X(release_array, kReleaseArray, 26)        \
  X(guard, kGuardCall, 27)                   \
  X(broadcast_array, kBroadcastArray, 28)    \
  X(packed_constant, kPackedConstant, 29)    \
  X(packed_binary, kPackedBinary, 30)        \
  X(packed_unary, kPackedUnary, 31)          \
  X(choice_guards, kChoiceGuards, 32)

// Relations of the guards that recording call 27 records.
#define DRAVIK_GUARD_RELATIONS(X) \
  X(lt, kGuardLess, 1)            \
  X(le, kGuardLessEqual, 2)       \
  X(gt, kGuardGreater, 3)         \
  X(ge, kGuardGreaterEqual, 4)    \
  X(eq, kGuardEqual, 5)           \
  X(ne, kGuardNotEqual, 6)        \
  X(isnan, kGuardIsNan, 7)        \
  X(isinf, kGuardIsInf, 8)

// Analysis kinds of command 1000 and query 3.
#define DRAVIK_KINDS(X)       \
  X(classic, kKindClassic, 0) \
  X(matrix, kKindMatrix, 1)   \
  X(graph_matrix, kKindGraphMatrix, 2)

// Search methods of command 1004.
#define DRAVIK_METHODS(X) \
  X(ros, kMethodRosen, 1) \
  X(mds, kMethodMds, 2)   \
  X(nms, kMethodNms, 3)

// Named measures (option 4): one algorithm, then a compared pair.
#define DRAVIK_MEASURES(X)  \
  X(jwe, kMeasureJwe, 1)    \
  X(wke, kMeasureWke, 2)    \
  X(jwl, kMeasureJwl, 3)    \
  X(wkl, kMeasureWkl, 4)    \
  X(exp, kMeasureExp, 5)    \
  X(ere, kMeasureEre, -1)   \
  X(erl, kMeasureErl, -3)   \
  X(jw12, kMeasureJw12, 1)  \
  X(jw21, kMeasureJw21, 2)  \
  X(er12, kMeasureEr12, -1) \
  X(er21, kMeasureEr21, -2)

namespace dravik {

#define DRAVIK_PROTOCOL_ENUMERATOR(field, name, number) name = number,
enum Command : int32_t { DRAVIK_COMMANDS(DRAVIK_PROTOCOL_ENUMERATOR) };
enum Option : int32_t { DRAVIK_OPTIONS(DRAVIK_PROTOCOL_ENUMERATOR) };
enum Query : int32_t { DRAVIK_QUERIES(DRAVIK_PROTOCOL_ENUMERATOR) };
enum RecordingCode : int32_t { DRAVIK_RECORDING(DRAVIK_PROTOCOL_ENUMERATOR) };
enum AnalysisKind : int32_t { DRAVIK_KINDS(DRAVIK_PROTOCOL_ENUMERATOR) };
enum GuardRelation : int32_t {
  DRAVIK_GUARD_RELATIONS(DRAVIK_PROTOCOL_ENUMERATOR)
};
enum SearchMethod : int32_t { DRAVIK_METHODS(DRAVIK_PROTOCOL_ENUMERATOR) };
enum MeasureCode : int32_t { DRAVIK_MEASURES(DRAVIK_PROTOCOL_ENUMERATOR) };
#undef DRAVIK_PROTOCOL_ENUMERATOR

// The values a running algorithm is handed carry the tag of their run above
// this unit: handed = sign * (tag * unit + number) (session/run_tags.h).
constexpr double kNodeTagUnit = 2147483648.0;  // 2^31

}  // namespace dravik

#endif  // DRAVIK_BASE_PROTOCOL_H
