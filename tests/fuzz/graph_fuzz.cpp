// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer harness of the computational graph.
//
// The input is read as a program: two contexts on the test host, each with a
// graph manager over its own data buffer, receive a random sequence of
// module-driven passes (whose user algorithms make random recording calls),
// host-driven passes, recording calls, data changes, copies and take-overs.
// Besides the sanitizers, the harness checks that every graph a successful
// pass leaves behind is well formed (operands precede their use, constants
// exist, operator codes are 1-6 or 8-30, outputs name operations), so that no
// evaluator can be led outside the storage, and that nothing leaks. The
// graphs kept from earlier runs are checked the same way. The expanded
// binary call (28) must refuse shapes that do not conform and answer nodes
// of the run in the expanded shape otherwise; the packed calls (29-31) must
// answer nodes of the run with the values of their operations, and the
// choice guards (32) the position of the chosen element.
//
// An input beginning with 'G' is a guard program instead: well-formed
// algorithms record operations and guards (mostly with the outcome they have
// at the point) and are evaluated at points that move and come back, so
// that guard checks on complete graphs, flips and the kept graphs that
// answer them are reached (the corpus entries guard_program_* do).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "graph/constraint_list.h"
#include "session/context.h"
#include "base/exception.h"
#include "base/operator_table.h"
#include "session/handle.h"
#include "base/memory.h"
#include "session/registry.h"
#include "host/test_host.h"
#include "graph/graph_manager.h"
#include "graph/graph_recorder.h"
#include "graph/guard_set.h"
#include "fuzz/fuzz_input.h"

namespace {

using dravik::CAssert;
using dravik::CDravik;
using dravik::CException;
using dravik::CGraphManager;
using dravik::CGraphRecorder;
using dravik::GraphArrays;
using dravik::fuzz::Bytes;
using dravik::fuzz::Interesting;
namespace host = dravik::host;
namespace testhost = dravik::testhost;

Bytes* g_pBytes = nullptr;
// An input that starts with kGuardProgram is read as a guard program (see
// GuardProgram): well-formed algorithms whose branches are guards, run at
// points that move, so that complete graphs meet guard checks, flips and
// the graphs kept from earlier runs.
constexpr uint8_t kGuardProgram = 'G';
bool g_bGuardProgram = false;

constexpr int kSlots = 2;
constexpr int kDataCapacity = 8;

struct Slot {
  CDravik* context = nullptr;
  CGraphManager* manager = nullptr;
  dravik::CConstraintList constraints;
  double data[kDataCapacity] = {1.5, -2.0, 0.25, 3.0, 0.0, 1.0, -0.5, 7.0};
  testhost::Value handle;
};

Slot* g_slots[kSlots] = {};

void MakeSlot(int i, int algorithms) {
  Slot* slot = new Slot;
  slot->context = dravik::New<CDravik>();
  dravik::registry::Add(slot->context);
  testhost::Value names(testhost::Str(algorithms == 2 ? "a/b" : "a"));
  slot->context->SetNames(names.get());
  slot->context->LinkConstraints(&slot->constraints);
  slot->handle = testhost::Value(dravik::MakeHandle(*slot->context));
  slot->manager = dravik::New<CGraphManager>(slot->data, 2, algorithms);
  g_slots[i] = slot;
}

void DestroySlot(int i) {
  Slot* slot = g_slots[i];
  if (slot == nullptr) return;
  dravik::Delete(slot->manager);
  dravik::registry::Remove(slot->context);
  dravik::Delete(slot->context);
  delete slot;
  g_slots[i] = nullptr;
}

// Operands refer to constants, inputs or earlier operations only.
bool Precedes(int32_t node, int32_t operation, int32_t constants,
              int32_t nvary) {
  return node != 0 && node >= -constants &&
         static_cast<int64_t>(node) <= static_cast<int64_t>(nvary) + operation;
}

// An operand: mostly a value of the run in progress, sometimes anything.
double Operand(Bytes& b, const CGraphRecorder* r) {
  int kind = b.Below(8);
  if (kind >= 2 && r != nullptr && r->Usable()) {
    int32_t nodes = r->DataSize() + r->Operations();
    if (kind == 2) {
      // Just past the values of the run, or its last value.
      const double edges[] = {nodes + 1.0, -(r->Constants() + 1.0),
                              static_cast<double>(nodes), 0.0};
      return edges[b.Below(4)];
    }
    if (r->Constants() > 0 && b.Below(3) == 0) {
      return -(1 + b.Below(r->Constants()));
    }
    return nodes > 0 ? 1 + (b.Next() * 256 + b.Next()) % nodes : 1;
  }
  if (kind == 0) return Interesting(b);
  return b.Below(16) - 5;
}

// An operator code: mostly 1-6, often an elementary function 8-30,
// sometimes just outside either range.
double Operator(Bytes& b) {
  switch (b.Below(8)) {
    case 0:
      return b.Below(9) - 1;
    case 1:
      return 6 + b.Below(27);
    case 2:
    case 3:
      return dravik::kFirstElementary +
             b.Below(dravik::kLastElementary - dravik::kFirstElementary + 1);
    default:
      return 1 + b.Below(6);
  }
}

// A matrix of operands, of up to 3 x 3 elements (empty shapes included).
testhost::Value OperandArray(Bytes& b, const CGraphRecorder* r, size_t rows,
                             size_t cols) {
  testhost::Value a(host::CreateMatrix(rows, cols));
  double* d = host::MutableData(a.get());
  for (size_t k = 0; k < rows * cols; ++k) d[k] = Operand(b, r);
  return a;
}

// Values for `count` elements: usually that many, sometimes one more or
// less, sometimes a string.
testhost::Value ValueArray(Bytes& b, size_t count) {
  int kind = b.Below(8);
  if (kind == 0) return testhost::Value(testhost::Str("xy"));
  if (kind == 1) count += 1;
  if (kind == 2 && count > 0) count -= 1;
  testhost::Value a(host::CreateMatrix(1, count));
  double* d = host::MutableData(a.get());
  for (size_t k = 0; k < count; ++k) d[k] = Interesting(b);
  return a;
}

// An array recording call (codes 17-26) with random shapes; mostly shapes
// that conform, so that the calls record.
void ArrayCall(Bytes& b, const host::Array* handle, const CGraphRecorder* r,
               int code) {
  std::vector<testhost::Value> owned;
  owned.emplace_back(testhost::Row({static_cast<double>(code)}));
  size_t rows = static_cast<size_t>(b.Below(4));
  size_t cols = static_cast<size_t>(b.Below(4));
  bool conform = b.Below(8) != 0;
  auto other = [&](size_t n) {
    return conform ? n : static_cast<size_t>(b.Below(4));
  };
  switch (code) {
    case 17:
      owned.emplace_back(testhost::Row({static_cast<double>(b.Below(5)) - 1}));
      break;
    case 18:
    case 25:
    case 26:
      owned.push_back(OperandArray(b, r, rows, cols));
      break;
    case 19:
      owned.push_back(ValueArray(b, rows * cols));
      break;
    case 20:
      owned.push_back(OperandArray(b, r, rows, cols));
      owned.emplace_back(testhost::Row({Operator(b)}));
      break;
    case 21: {
      bool scalar = b.Below(3) == 0;
      owned.push_back(OperandArray(b, r, rows, cols));
      owned.emplace_back(testhost::Row({Operator(b)}));
      owned.push_back(scalar ? OperandArray(b, r, 1, 1)
                             : OperandArray(b, r, other(rows), other(cols)));
      break;
    }
    case 22:
      owned.push_back(OperandArray(b, r, rows, cols));
      owned.emplace_back(testhost::Row({b.Below(4) != 0 ? 1.0 + 2 * b.Below(2)
                                                         : Operator(b)}));
      owned.push_back(ValueArray(b, rows * cols));
      break;
    case 23:
    case 24: {
      size_t inner = code == 24 ? other(cols) : other(rows);
      size_t right_cols = code == 24 ? static_cast<size_t>(b.Below(4))
                                     : other(cols);
      owned.push_back(OperandArray(b, r, rows, cols));
      owned.push_back(OperandArray(b, r, inner, right_cols));
      owned.push_back(ValueArray(b, rows * cols));
      owned.push_back(ValueArray(b, inner * right_cols));
      break;
    }
    case 27: {
      // A guard: relations 1-8 mostly, outcomes mostly 0 or 1.
      bool scalar = b.Below(3) == 0;
      owned.push_back(OperandArray(b, r, rows, cols));
      owned.emplace_back(testhost::Row(
          {b.Below(8) != 0 ? 1.0 + b.Below(8) : Interesting(b)}));
      owned.push_back(scalar ? OperandArray(b, r, 1, 1)
                             : OperandArray(b, r, other(rows), other(cols)));
      testhost::Value outcomes(host::CreateMatrix(1, rows * cols));
      double* o = host::MutableData(outcomes.get());
      for (size_t k = 0; k < rows * cols; ++k) {
        o[k] = b.Below(16) != 0 ? b.Below(2) : Interesting(b);
      }
      owned.push_back(std::move(outcomes));
      break;
    }
    default:
      break;
  }
  if (owned.size() > 1 && b.Below(16) == 0) owned.pop_back();
  std::vector<const host::Array*> args{handle};
  for (const testhost::Value& v : owned) args.push_back(v.get());
  try {
    testhost::Call(1 + b.Below(2), args);
  } catch (const testhost::HostError&) {
  }
}

// The node numbers last handed out by a call 28 (tagged with their run):
// sent again in a later run or to the other context, they are stale or
// foreign.
std::vector<double> g_handed;

// Code 28, the elementwise binary operation with expansion of singleton
// dimensions: random shapes up to 3 x 3, mostly ones that conform (equal
// sizes or a 1 along each dimension, empty ones included), operands as code
// 21 gets them and now and then a number handed out earlier. A call that
// returns answers either the refusal (a scalar 0) or, for shapes that
// conform, nodes of the run in the expanded shape.
void BroadcastCall(Bytes& b, const host::Array* handle, CDravik* context) {
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  size_t left[2] = {static_cast<size_t>(b.Below(4)),
                    static_cast<size_t>(b.Below(4))};
  size_t right[2];
  const bool any = b.Below(8) == 0;
  for (int d = 0; d < 2; ++d) {
    switch (any ? 3 : b.Below(3)) {
      case 0:
        right[d] = left[d];
        break;
      case 1:
        right[d] = 1;
        break;
      default:
        right[d] = left[d] == 1 || any ? static_cast<size_t>(b.Below(4))
                                       : left[d];
        break;
    }
  }
  if (b.Below(2) == 0) std::swap(left, right);
  bool conform = true;
  size_t dims[2];
  for (int d = 0; d < 2; ++d) {
    conform = conform && (left[d] == right[d] || left[d] == 1 || right[d] == 1);
    dims[d] = left[d] == 1 ? right[d] : left[d];
  }
  std::vector<testhost::Value> owned;
  owned.emplace_back(testhost::Row({28}));
  owned.push_back(OperandArray(b, r, left[0], left[1]));
  owned.emplace_back(testhost::Row({Operator(b)}));
  owned.push_back(OperandArray(b, r, right[0], right[1]));
  if (!g_handed.empty() && b.Below(8) == 0) {
    testhost::Value& side = owned[b.Below(2) == 0 ? 1 : 3];
    const size_t n = host::ElementCount(side.get());
    if (n > 0) {
      host::MutableData(side.get())[b.Below(static_cast<int>(n))] =
          g_handed[b.Below(static_cast<int>(g_handed.size()))];
    }
  }
  if (b.Below(16) == 0) owned.pop_back();
  std::vector<const host::Array*> args{handle};
  for (const testhost::Value& v : owned) args.push_back(v.get());
  std::vector<testhost::Value> results;
  try {
    results = testhost::Call(1 + b.Below(2), args);
  } catch (const testhost::HostError&) {
    return;
  }
  if (results.empty() || !results[0]) return;
  const host::Array* answer = results[0].get();
  const size_t count = host::ElementCount(answer);
  if (count == 1 && host::Scalar(answer) == 0.0) return;  // refused
  r = context ? context->Recorder() : nullptr;
  if (!conform || owned.size() < 4 || host::DimensionCount(answer) != 2 ||
      host::Dimension(answer, 0) != dims[0] ||
      host::Dimension(answer, 1) != dims[1] || r == nullptr) {
    __builtin_trap();
  }
  const double* nodes = host::Data(answer);
  g_handed.assign(nodes, nodes + std::min<size_t>(count, 4));
  for (size_t k = 0; k < count; ++k) {
    const double untagged = std::fmod(std::fabs(nodes[k]), 2147483648.0);
    const int32_t node = static_cast<int32_t>(nodes[k] < 0 ? -untagged : untagged);
    if (untagged != std::floor(untagged) ||
        !Precedes(node, r->Operations(), r->Constants(), r->DataSize())) {
      __builtin_trap();
    }
  }
}

// A packed array (values in the real parts, nodes in the imaginary parts)
// of rows x cols operands with values at the edges; now and then a real
// array (what the host makes of one whose nodes are all 0) or a node handed
// out in an earlier run.
testhost::Value PackedOperand(Bytes& b, const CGraphRecorder* r, size_t rows,
                              size_t cols) {
  std::vector<double> values, nodes;
  for (size_t k = 0; k < rows * cols; ++k) {
    values.push_back(Interesting(b));
    nodes.push_back(Operand(b, r));
  }
  if (!nodes.empty() && !g_handed.empty() && b.Below(8) == 0) {
    nodes[b.Below(static_cast<int>(nodes.size()))] =
        g_handed[b.Below(static_cast<int>(g_handed.size()))];
  }
  if (b.Below(16) == 0) {
    testhost::Value real(host::CreateMatrix(rows, cols));
    for (size_t k = 0; k < values.size(); ++k) {
      host::MutableData(real.get())[k] = values[k];
    }
    return real;
  }
  return testhost::Value(testhost::Packed(rows, cols, values, nodes));
}

bool SameNumber(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks a packed answer of `dims`: nodes of the run, and values as
// value(k) gives them; traps otherwise.
template <class Value>
void CheckPacked(const host::Array* answer, const size_t* dims,
                 CDravik* context, Value value) {
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  if (r == nullptr || !host::IsComplex(answer) ||
      host::DimensionCount(answer) != 2 || host::Dimension(answer, 0) != dims[0] ||
      host::Dimension(answer, 1) != dims[1]) {
    __builtin_trap();
  }
  const size_t count = host::ElementCount(answer);
  if (count == 0) return;
  const double* values = host::RealPart(answer);
  const double* nodes = host::ImagPart(answer);
  g_handed.assign(nodes, nodes + std::min<size_t>(count, 4));
  for (size_t k = 0; k < count; ++k) {
    const double untagged = std::fmod(std::fabs(nodes[k]), 2147483648.0);
    const int32_t node = static_cast<int32_t>(nodes[k] < 0 ? -untagged : untagged);
    if (untagged != std::floor(untagged) ||
        !Precedes(node, r->Operations(), r->Constants(), r->DataSize()) ||
        !SameNumber(values[k], value(k))) {
      __builtin_trap();
    }
  }
}

// The packed calls 29-31: constants, the elementwise arithmetic with
// expansion of singleton dimensions, and negation, abs and sqrt, on random
// shapes up to 3 x 3 (mostly ones that conform) and packed operands. A
// call that returns answers either the refusal (a scalar 0) or a packed
// array of the expected shape whose nodes are of the run and whose values
// are the operation on the operands' values.
void PackedCall(Bytes& b, const host::Array* handle, CDravik* context,
                int code) {
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  size_t left[2] = {static_cast<size_t>(b.Below(4)),
                    static_cast<size_t>(b.Below(4))};
  size_t right[2] = {left[0], left[1]};
  if (code == 30) {
    for (int d = 0; d < 2; ++d) {
      switch (b.Below(4)) {
        case 0:
          right[d] = 1;
          break;
        case 1:
          right[d] = static_cast<size_t>(b.Below(4));
          break;
        default:
          break;
      }
    }
    if (b.Below(2) == 0) std::swap(left, right);
  }
  std::vector<testhost::Value> owned;
  owned.emplace_back(testhost::Row({static_cast<double>(code)}));
  std::vector<double> constants;
  if (code == 29) {
    testhost::Value values(host::CreateMatrix(left[0], left[1]));
    for (size_t k = 0; k < left[0] * left[1]; ++k) {
      constants.push_back(Interesting(b));
      host::MutableData(values.get())[k] = constants.back();
    }
    owned.push_back(std::move(values));
  } else {
    owned.push_back(PackedOperand(b, r, left[0], left[1]));
    owned.emplace_back(testhost::Row({Operator(b)}));
    if (code == 30) owned.push_back(PackedOperand(b, r, right[0], right[1]));
  }
  if (b.Below(16) == 0) owned.pop_back();
  std::vector<const host::Array*> args{handle};
  for (const testhost::Value& v : owned) args.push_back(v.get());
  std::vector<testhost::Value> results;
  try {
    results = testhost::Call(1 + b.Below(2), args);
  } catch (const testhost::HostError&) {
    return;
  }
  if (results.empty() || !results[0]) return;
  const host::Array* answer = results[0].get();
  if (!host::IsComplex(answer) && host::ElementCount(answer) == 1 &&
      host::Scalar(answer) == 0.0) {
    return;  // refused
  }
  const size_t expected = code == 29 ? 2 : code == 30 ? 4 : 3;
  if (owned.size() < expected) __builtin_trap();
  if (code == 29) {
    CheckPacked(answer, left, context, [&](size_t k) { return constants[k]; });
    return;
  }
  const double op = host::Scalar(owned[2].get());
  const double* x = host::RealPart(owned[1].get());
  if (code == 31) {
    CheckPacked(answer, left, context, [&](size_t k) {
      const double v = x[k];
      if (op == dravik::kOpNegate) return -v;
      if (op == dravik::kOpAbs) return std::fabs(v);
      if (op != dravik::kOpSqrt) __builtin_trap();
      if (v < 0.0) return std::numeric_limits<double>::quiet_NaN();
      return std::sqrt(v);  // a NaN passes through
    });
    return;
  }
  size_t dims[2];
  for (int d = 0; d < 2; ++d) {
    if (left[d] != right[d] && left[d] != 1 && right[d] != 1) __builtin_trap();
    dims[d] = left[d] == 1 ? right[d] : left[d];
  }
  const double* y = host::RealPart(owned[3].get());
  CheckPacked(answer, dims, context, [&](size_t k) {
    const size_t i = k % dims[0], j = k / dims[0];
    const double u = x[(left[0] == 1 ? 0 : i) + left[0] * (left[1] == 1 ? 0 : j)];
    const double v = y[(right[0] == 1 ? 0 : i) + right[0] * (right[1] == 1 ? 0 : j)];
    switch (static_cast<int>(op)) {
      case dravik::kOpAdd:
        return u + v;
      case dravik::kOpSubtract:
        return u - v;
      case dravik::kOpMultiply:
        return u * v;
      case dravik::kOpDivide:
        return u / v;
      default:
        __builtin_trap();
    }
  });
}

// Code 32, the choice of max or min of a packed vector and its guards: a
// call that returns answers the refusal (0) or the position Octave's max or
// min gives for the values sent (the first of the largest or smallest that
// are not NaN, the first when all are NaN).
void ChoiceCall(Bytes& b, const host::Array* handle, CDravik* context) {
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  const size_t rows = b.Below(4) == 0 ? static_cast<size_t>(b.Below(3)) : 1;
  const size_t cols = static_cast<size_t>(b.Below(5));
  std::vector<testhost::Value> owned;
  owned.emplace_back(testhost::Row({32}));
  owned.push_back(PackedOperand(b, r, rows, cols));
  const double flag = b.Below(8) == 0 ? Interesting(b) : b.Below(2);
  owned.emplace_back(testhost::Row({flag}));
  if (b.Below(16) == 0) owned.pop_back();
  std::vector<const host::Array*> args{handle};
  for (const testhost::Value& v : owned) args.push_back(v.get());
  std::vector<testhost::Value> results;
  try {
    results = testhost::Call(1 + b.Below(2), args);
  } catch (const testhost::HostError&) {
    return;
  }
  if (results.empty() || !results[0]) return;
  const double answer = host::Scalar(results[0].get());
  if (answer == 0.0) return;  // refused
  const size_t n = rows * cols;
  const double* v = host::RealPart(owned[1].get());
  // The flag is read as integers are (truncated toward zero).
  const double is_max = std::trunc(flag);
  if (owned.size() < 3 || n == 0 || v == nullptr || (is_max != 0.0 && is_max != 1.0)) {
    __builtin_trap();
  }
  size_t at = 0;
  while (at < n && std::isnan(v[at])) ++at;
  if (at == n) at = 0;
  for (size_t k = at + 1; k < n; ++k) {
    if (is_max == 1.0 ? v[k] > v[at] : v[k] < v[at]) at = k;
  }
  if (answer != static_cast<double>(at + 1)) __builtin_trap();
}

// A number as the host may send it: mostly a double scalar, sometimes
// sparse, complex, logical, int32, empty or of two elements.
host::Array* OperandArray(Bytes& b, double n) {
  return dravik::fuzz::HostForm(b, {n});
}

// One recording call on `handle`; failures are deferred by the router or
// end as host errors, both of which the caller may see.
void RecordingCall(Bytes& b, const host::Array* handle) {
  CDravik* context = dravik::HandleToContext(handle);
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  // Mostly the calls a well-behaved algorithm makes, so that whole passes
  // succeed often enough to check the graphs they leave.
  static const int kCodes[] = {4,  4,  4,  4,  4,  4, 4, 4,  3,  3, 3,
                               3,  1,  1,  1,  1,  5, 5, 6,  8,  9, 10,
                               11, 12, 13, 16, 14, 2, 7, 15, 27, 0,
                               17, 18, 19, 20, 21, 21, 22, 23, 24, 25, 26};
  // The codes that came after the corpus take byte values of their own:
  // code 28 three (two that chose code 4 before, one code 3) that no input
  // of the corpus then read here, so those inputs decode as before; the
  // packed calls 29-31 and the choice guards 32 five more of the common
  // codes 3 and 4.
  static const std::pair<int, int> kLate[] = {{43, 28}, {93, 28}, {96, 28},
                                              {44, 29}, {45, 30}, {94, 30},
                                              {95, 31}, {46, 32}};
  const int byte = b.Next();
  int code = kCodes[byte % (sizeof kCodes / sizeof kCodes[0])];
  for (const auto& late : kLate) {
    if (byte == late.first) code = late.second;
  }
  if (code == 28) {
    BroadcastCall(b, handle, context);
    return;
  }
  if (code >= 29 && code <= 31) {
    PackedCall(b, handle, context, code);
    return;
  }
  if (code == 32) {
    ChoiceCall(b, handle, context);
    return;
  }
  if ((code >= 17 && code <= 26) || code == 27) {
    ArrayCall(b, handle, r, code);
    return;
  }
  std::vector<double> numbers;
  const host::Array* extra = nullptr;
  switch (code) {
    case 1:
    case 8:
      numbers = {Interesting(b)};
      break;
    case 3:
      numbers = {Operand(b, r), Operator(b)};
      break;
    case 4:
      numbers = {Operand(b, r), Operator(b), Operand(b, r)};
      break;
    case 5:
      numbers = {Operand(b, r)};
      break;
    case 7:
      numbers = {static_cast<double>(b.Below(40))};
      break;
    case 14:
      numbers = {static_cast<double>(b.Below(4))};
      break;
    case 10:
    case 12:
    case 16: {
      int which = b.Below(kSlots + 1);
      extra = which < kSlots && g_slots[which] ? g_slots[which]->handle.get()
                                               : handle;
      break;
    }
    default:
      break;
  }
  if (!numbers.empty() && b.Below(16) == 0) numbers.pop_back();
  std::vector<testhost::Value> owned;
  std::vector<const host::Array*> args{handle};
  owned.emplace_back(testhost::Row({static_cast<double>(code)}));
  args.push_back(owned.back().get());
  for (double n : numbers) {
    owned.emplace_back(OperandArray(b, n));
    args.push_back(owned.back().get());
  }
  if (extra != nullptr) args.push_back(extra);
  try {
    testhost::Call(1 + b.Below(2), args);
  } catch (const testhost::HostError&) {
  }
}

Slot* SlotOf(const CDravik* context) {
  for (Slot* slot : g_slots) {
    if (slot != nullptr && slot->context == context) return slot;
  }
  return nullptr;
}

// The algorithm of a guard program: reads every input, records a few
// operations on earlier values, guards comparing inputs with the outcome
// they have at the point (and now and then one with the other outcome,
// which flips at once), and declares the last value an output.
void GuardAlgorithm(Bytes& b, const host::Array* handle) {
  CDravik* context = dravik::HandleToContext(handle);
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  Slot* slot = SlotOf(context);
  if (r == nullptr || slot == nullptr) return;
  const int32_t n = r->DataSize();
  testhost::Value input(testhost::Row({2}));
  for (int32_t j = 0; j < n; ++j) testhost::Call(2, {handle, input.get()});
  if (n == 0) return;
  auto node = [&]() {
    int32_t nodes = r->Usable() ? n + r->Operations() : n;
    return static_cast<double>(1 + b.Below(nodes));
  };
  testhost::Value binary(testhost::Row({4}));
  testhost::Value guard(testhost::Row({27}));
  int steps = 1 + b.Below(8);
  for (int k = 0; k < steps && !b.Empty(); ++k) {
    if (b.Below(2) != 0) {
      testhost::Value left(testhost::Row({node()}));
      testhost::Value op(testhost::Row({1.0 + b.Below(4)}));
      testhost::Value right(testhost::Row({node()}));
      testhost::Call(1, {handle, binary.get(), left.get(), op.get(),
                         right.get()});
      continue;
    }
    int32_t i = 1 + b.Below(n);
    int32_t j = 1 + b.Below(n);
    int32_t relation = 1 + b.Below(8);
    bool outcome = dravik::GuardRelationHolds(relation, slot->data[i - 1],
                                              slot->data[j - 1]);
    if (b.Below(8) == 0) outcome = !outcome;
    testhost::Value left(testhost::Row({static_cast<double>(i)}));
    testhost::Value rel(testhost::Row({static_cast<double>(relation)}));
    testhost::Value right(testhost::Row(
        {dravik::GuardReadsRight(relation) ? static_cast<double>(j) : 0.0}));
    testhost::Value out(testhost::Row({outcome ? 1.0 : 0.0}));
    testhost::Call(1, {handle, guard.get(), left.get(), rel.get(), right.get(),
                       out.get()});
  }
  if (r->Usable() && r->Operations() > 0) {
    testhost::Value code(testhost::Row({5}));
    testhost::Value last(
        testhost::Row({static_cast<double>(n + r->Operations())}));
    testhost::Call(1, {handle, code.get(), last.get()});
  }
}

// The user algorithm: reads its inputs (usually), makes random calls on its
// own handle (sometimes on another context's), and declares an output.
void Algorithm(int, host::Array**, int, host::Array** in) {
  Bytes& b = *g_pBytes;
  const host::Array* handle = in[0];
  if (g_bGuardProgram) {
    GuardAlgorithm(b, handle);
    return;
  }
  if (b.Below(4) != 0) {
    CDravik* context = dravik::HandleToContext(handle);
    const CGraphRecorder* r = context ? context->Recorder() : nullptr;
    int32_t n = r != nullptr ? r->DataSize() : 0;
    testhost::Value code(testhost::Row({2}));
    for (int32_t j = 0; j < n; ++j) testhost::Call(2, {handle, code.get()});
  }
  int calls = b.Below(24);
  for (int k = 0; k < calls && !b.Empty(); ++k) {
    int which = b.Below(8);
    const host::Array* target = which < kSlots && g_slots[which]
                                    ? g_slots[which]->handle.get()
                                    : handle;
    RecordingCall(b, target);
  }
  CDravik* context = dravik::HandleToContext(handle);
  const CGraphRecorder* r = context ? context->Recorder() : nullptr;
  if (r != nullptr && r->Usable() && r->Operations() > 0 && b.Below(4) != 0) {
    testhost::Value code(testhost::Row({5}));
    testhost::Value node(
        testhost::Row({static_cast<double>(r->DataSize() + r->Operations())}));
    testhost::Call(1, {handle, code.get(), node.get()});
  }
}

// A complete graph: every operand precedes its operation, outputs name
// operations, guards read values the graph holds. `current` says that g is
// the manager's own graph, whose run has read every input; a graph kept
// from an earlier run is checked while the manager may be in the middle of
// another run, so the manager's input count says nothing about it.
void CheckComplete(const CGraphManager& m, const GraphArrays& g, bool current) {
  const int32_t nvary = m.DataSize();
  if ((current && m.InputCount() != nvary) || g.outputs == 0 ||
      g.operations == 0) {
    __builtin_trap();
  }
  for (int32_t i = 0; i < g.operations; ++i) {
    int32_t magnitude = std::abs(g.oper[i]);
    if (!dravik::IsRecordableOperator(magnitude)) __builtin_trap();
    if (!Precedes(g.left[i], i, g.constants, nvary)) __builtin_trap();
    if (dravik::ReadsRightOperand(magnitude)
            ? !Precedes(g.right[i], i, g.constants, nvary)
            : g.right[i] != 0) {
      __builtin_trap();
    }
  }
  for (int32_t k = 0; k < g.outputs; ++k) {
    int32_t o = m.Algorithms() == 1 ? g.out[k] - nvary : g.out[k];
    if (o < 1 || o > g.operations) __builtin_trap();
  }
  // Guards read only values the pruned graph still holds.
  for (int32_t k = 0; k < g.guard_count; ++k) {
    const dravik::Guard& guard = g.guards[k];
    if (!dravik::IsGuardRelation(guard.relation)) __builtin_trap();
    if (!Precedes(guard.left, g.operations, g.constants, nvary)) {
      __builtin_trap();
    }
    if (dravik::GuardReadsRight(guard.relation)
            ? !Precedes(guard.right, g.operations, g.constants, nvary)
            : guard.right != 0) {
      __builtin_trap();
    }
  }
}

void CheckGraph(const CGraphManager& m) {
  for (int j = 1; j <= m.Algorithms(); ++j) {
    GraphArrays g;
    m.GetGraphArrays(g, j);
    // Every view must be readable over its whole size.
    volatile int64_t sum = 0;
    for (int32_t i = 0; i < g.constants; ++i) sum = sum + (g.cons[i] == 0.0);
    for (int32_t i = 0; i < g.operations; ++i) {
      sum = sum + g.left[i] + g.oper[i] + g.right[i];
    }
    for (int32_t i = 0; i < g.outputs; ++i) sum = sum + g.out[i];
    // Graphs kept from earlier runs are complete graphs of the same data
    // size, held within their bounds, whichever state the manager is in.
    const dravik::CGraphCache& kept = m.Kept(j);
    if (kept.Size() > dravik::kKeptGraphs || kept.Bytes() > dravik::kKeptBytes) {
      __builtin_trap();
    }
    for (int32_t i = 0; i < kept.Size(); ++i) {
      const dravik::KeptGraph& k = kept.At(i);
      GraphArrays view;
      view.constants = k.Constants();
      view.operations = k.Operations();
      view.outputs = k.Outputs();
      view.cons = k.cons.data();
      view.left = k.left.data();
      view.oper = k.oper.data();
      view.right = k.right.data();
      view.out = k.out.data();
      view.guard_count = k.guards.Size();
      view.guards = k.guards.Items().data();
      if (k.left.size() != k.oper.size() || k.right.size() != k.oper.size() ||
          (m.Algorithms() == 2 && k.top != 0)) {
        __builtin_trap();
      }
      CheckComplete(m, view, false);
    }
    if (!m.Complete()) continue;
    CheckComplete(m, g, true);
    if (m.Algorithms() == 2 && m.Top() != 0) __builtin_trap();
  }
}

void Step(Bytes& b) {
  const int i = b.Below(kSlots);
  if (g_slots[i] == nullptr) MakeSlot(i, 1 + b.Below(2));
  Slot& s = *g_slots[i];
  CDravik& context = *s.context;
  if (!context.Running()) context.BeginRun();
  switch (b.Below(11)) {
    case 0:
    case 1:
      s.manager->RecordPass(s.data, context);
      break;
    case 2:
      s.manager->BeginPass(s.data, context);
      break;
    case 3:
    case 4: {
      int calls = 1 + b.Below(16);
      for (int k = 0; k < calls && !b.Empty(); ++k) {
        RecordingCall(b, s.handle.get());
      }
      break;
    }
    case 5:
      s.manager->EndPass(context);
      break;
    case 6:
      s.manager->SetData(s.data, b.Below(kDataCapacity + 1), b.Below(2) != 0);
      break;
    case 7: {
      const Slot* from = g_slots[b.Below(kSlots)];
      if (from == nullptr) from = &s;
      CGraphManager* copy = dravik::New<CGraphManager>(*from->manager);
      // A copy refers to its source's data point; a context points its copy
      // at a point of its own.
      copy->SetData(s.data, copy->DataSize(), false);
      dravik::Delete(s.manager);
      s.manager = copy;
      break;
    }
    case 8:
      s.manager->MarkForRecording();
      break;
    case 9:
      // What clearing or resetting the context does to an open pass.
      context.InstallRecorder(nullptr);
      break;
    default:
      DestroySlot(i);
      MakeSlot(i, 1 + b.Below(2));
      break;
  }
}

// A guard program: one slot with two inputs, passes at points that move
// (one input to another value, negated, or back to an earlier point), and
// copies, each followed by the graph checks of CheckGraph.
void GuardProgram(Bytes& b) {
  MakeSlot(0, 1 + b.Below(2));
  Slot& s = *g_slots[0];
  s.manager->SetData(s.data, 2, false);
  double seen[8][2];
  int points = 0;
  int64_t checks = 0, flips = 0, hits = 0;
  for (int steps = 0; steps < 64 && !b.Empty(); ++steps) {
    try {
      if (!s.context->Running()) s.context->BeginRun();
      switch (b.Below(6)) {
        case 0:
          s.data[b.Below(2)] = Interesting(b);
          break;
        case 1:
          s.data[b.Below(2)] *= -1;
          break;
        case 2:
          if (points > 0) {
            const double* p = seen[b.Below(points)];
            s.data[0] = p[0];
            s.data[1] = p[1];
          }
          break;
        case 3: {
          CGraphManager* copy = dravik::New<CGraphManager>(*s.manager);
          copy->SetData(s.data, copy->DataSize(), false);
          checks += s.manager->GuardChecks();
          flips += s.manager->GuardFlips();
          hits += s.manager->KeptHits();
          dravik::Delete(s.manager);
          s.manager = copy;
          break;
        }
        default:
          break;
      }
      if (points < 8) {
        seen[points][0] = s.data[0];
        seen[points][1] = s.data[1];
        ++points;
      }
      s.manager->RecordPass(s.data, *s.context);
    } catch (const CException&) {
    } catch (const CAssert&) {
    }
    CheckGraph(*s.manager);
  }
  // DRAVIK_FUZZ_REPORT set: how far the program got, to choose seeds.
  if (std::getenv("DRAVIK_FUZZ_REPORT") != nullptr) {
    std::fprintf(stderr, "guard checks %lld flips %lld kept hits %lld\n",
                 static_cast<long long>(checks + s.manager->GuardChecks()),
                 static_cast<long long>(flips + s.manager->GuardFlips()),
                 static_cast<long long>(hits + s.manager->KeptHits()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testhost::Reset();
  const long blocks = testhost::OutstandingBlocks();
  const long arrays = testhost::OutstandingArrays();
  testhost::Define("a", Algorithm);
  testhost::Define("b", Algorithm);
  Bytes bytes(data, size);
  g_pBytes = &bytes;
  g_bGuardProgram = size > 0 && data[0] == kGuardProgram;
  g_handed.clear();
  if (g_bGuardProgram) {
    bytes.Next();
    GuardProgram(bytes);
  }
  for (int steps = 0; steps < 64 && !bytes.Empty() && !g_bGuardProgram;
       ++steps) {
    try {
      Step(bytes);
    } catch (const CException&) {
    } catch (const CAssert&) {
    }
    for (Slot* slot : g_slots) {
      if (slot != nullptr) CheckGraph(*slot->manager);
    }
  }
  for (int i = 0; i < kSlots; ++i) DestroySlot(i);
  testhost::Reset();
  g_pBytes = nullptr;
  if (testhost::OutstandingBlocks() != blocks ||
      testhost::OutstandingArrays() != arrays) {
    __builtin_trap();
  }
  return 0;
}
