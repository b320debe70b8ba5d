// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer harness of the matrix recording mode (analysis kind 1), driven
// through the module's entry as the host drives it.
//
// The input is read as a program: up to two contexts of kind 1 over one
// algorithm or a pair receive commands (evaluations, searches with a small
// budget, measures, precisions, modes, copies, resets, queries, host
// passes, destruction), and the algorithms they run make random matrix-mode
// recording calls: the operators 1-7 and the elementary functions 8-30 (and
// codes outside both), with operand values and results mostly as the
// algorithm computed them, references, releases and assignments, operands
// that name a released column, column 0, INT_MIN, a column past the run's
// or the wrong sign, the array calls 17-26, guards, compositions,
// failures, constraints, parameters and commands sent from inside the run.
// The expanded binary call 28, the packed calls 29-31 and the choice
// guards 32 belong to graph mode: sent here they must be refused, and the
// evaluation whose algorithm sent one must fail.
//
// Besides the sanitizers it checks that every call ends in a result or in a
// host error with an identifier of the module (an internal error is a
// broken invariant), that nothing leaks, and that a context stays usable:
// at the end, each context evaluates a fixed algorithm at a fixed point
// twice and must give the same result, bit for bit, as a new context.
//
// An input beginning with 'F' also sends arguments in the other forms a
// host may pass (sparse, complex, logical, int32, empty, too long), values
// of earlier runs and of the other context (stale and foreign operands),
// recording calls on the other context's handle and take-overs of its run.
// Inputs without it decode as before, so that the corpus keeps its meaning.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "fuzz/fuzz_input.h"
#include "host/test_host.h"
#include "session/context.h"
#include "session/handle.h"

namespace {

using dravik::fuzz::Bytes;
using dravik::fuzz::CallWith;
using dravik::fuzz::CallWithArgs;
using dravik::fuzz::DoubleRow;
using dravik::fuzz::HostForm;
using dravik::fuzz::Interesting;
using dravik::fuzz::Outcome;
using dravik::fuzz::RequireNamedFailure;
using dravik::fuzz::ResultScalar;
namespace host = dravik::host;
namespace testhost = dravik::testhost;

Bytes* g_pBytes = nullptr;
// Set for the closing check: the algorithms then run a fixed computation.
bool g_bFixed = false;
// An input that starts with kForms also sends other forms of arguments,
// stale and foreign values and calls on the other context (see the top).
constexpr uint8_t kForms = 'F';
bool g_bForms = false;

constexpr int kSlots = 2;

struct Slot {
  testhost::Value handle;
  std::string names;
  bool live = false;
};

Slot g_slots[kSlots];

// The value of operation `op` at (x, y) as the algorithm computes it (the
// copy 7 gives x; a code outside the table gives x + y).
double ValueOf(int op, double x, double y) {
  if (op == 7) return x;
  const dravik::OperatorRule* row = dravik::OperatorRow(op);
  if (row == nullptr || row->arity == 0 || row->value == nullptr) return x + y;
  return row->value(x, row->arity == 1 ? 0.0 : y);
}

bool Binary(int op) { return dravik::ReadsRightOperand(op); }

// A value the algorithm holds: the index the module answered and its value.
struct Held {
  double index;
  double value;
};

// Values held by earlier runs of either context (at most kSeen, the
// latest): sent again, they are stale or foreign.
constexpr size_t kSeen = 32;
std::vector<Held> g_seen;

// Expanded binary, packed or choice calls (28-32) the algorithms sent to
// their own context, as the first failure of its run, since the count was
// last cleared.
int g_nBroadcasts = 0;

// The handle of a live context chosen by the input (null when none).
const host::Array* AnyHandle(Bytes& b) {
  const Slot& s = g_slots[b.Below(kSlots)];
  return s.live ? s.handle.get() : nullptr;
}

// The arguments of a call: the rows as double rows, except, one call in
// `rare`, one row chosen by the input in another form (HostForm).
std::vector<testhost::Value> Arguments(Bytes& b,
                                       const std::vector<std::vector<double>>& rows,
                                       int rare) {
  const int odd = !rows.empty() && b.Below(rare) == 0
                      ? b.Below(static_cast<int>(rows.size()))
                      : -1;
  std::vector<testhost::Value> owned;
  for (size_t k = 0; k < rows.size(); ++k) {
    owned.emplace_back(static_cast<int>(k) == odd ? HostForm(b, rows[k], 1)
                                                  : DoubleRow(rows[k]));
  }
  return owned;
}

// A call of `handle` with the rows; in inputs with other forms, now and
// then in another form or (`redirect`) on another live context's handle.
Outcome Dispatch(Bytes& b, int nout, const host::Array* handle,
                 const std::vector<std::vector<double>>& rows, bool redirect) {
  if (!g_bForms) return CallWith(nout, handle, rows);
  if (redirect && b.Below(32) == 0) {
    const host::Array* other = AnyHandle(b);
    if (other != nullptr) handle = other;
  }
  std::vector<testhost::Value> owned = Arguments(b, rows, 8);
  std::vector<const host::Array*> args{handle};
  for (const testhost::Value& v : owned) args.push_back(v.get());
  return CallWithArgs(nout, args);
}

// One run of an algorithm: what it holds and what it released.
class Run {
 public:
  Run(Bytes& b, const host::Array* handle) : m_b(b), m_pHandle(handle) {}

  void Body() {
    ReadInputs();
    const int calls = m_b.Below(32);
    for (int k = 0; k < calls && !m_b.Empty(); ++k) OneCall();
    if (!m_live.empty() && m_b.Below(6) != 0) {
      const Held& h = m_b.Below(4) != 0 ? m_live.back() : Pick();
      Send(1, {5, Index(h), m_b.Below(8) != 0 ? h.value : Interesting(m_b)});
    }
    Remember();
  }

 private:
  Outcome Send(int nout, std::vector<double> numbers) {
    std::vector<std::vector<double>> rows;
    for (double n : numbers) rows.push_back({n});
    // A trailing argument left out now and then.
    if (rows.size() > 1 && m_b.Below(32) == 0) rows.pop_back();
    Outcome o = Dispatch(m_b, nout, m_pHandle, rows, true);
    RequireNamedFailure(o, "a matrix recording call");
    return o;
  }
  Outcome SendRows(int nout, std::vector<std::vector<double>> rows) {
    if (rows.size() > 1 && m_b.Below(32) == 0) rows.pop_back();
    Outcome o = Dispatch(m_b, nout, m_pHandle, rows, true);
    RequireNamedFailure(o, "a matrix array call");
    return o;
  }

  // What this run held joins the values later runs may send again.
  void Remember() {
    if (!g_bForms) return;
    for (const Held& h : m_live) g_seen.push_back(h);
    if (g_seen.size() > kSeen) {
      g_seen.erase(g_seen.begin(),
                   g_seen.end() - static_cast<long>(kSeen));
    }
  }

  // The take-over call with a context's handle (another's, or its own).
  void TakeOver() {
    const host::Array* other = AnyHandle(m_b);
    testhost::Value code(testhost::Row({16}));
    std::vector<const host::Array*> args{m_pHandle, code.get()};
    if (other != nullptr || m_b.Below(2) == 0) {
      args.push_back(other != nullptr ? other : m_pHandle);
    }
    RequireNamedFailure(CallWithArgs(1, args), "the take-over call");
  }

  void Keep(const Outcome& o, double value) {
    const double index = ResultScalar(o, 0);
    if (std::isfinite(index) && index != 0.0) m_live.push_back({index, value});
  }

  void ReadInputs() {
    Outcome count = Send(1, {13});
    double n = ResultScalar(count, 0);
    if (!(n >= 0.0 && n <= 64.0)) n = 0.0;
    int want = static_cast<int>(n);
    switch (m_b.Below(8)) {
      case 0:
        want = m_b.Below(want + 2);  // too few or one too many
        break;
      case 1: {
        // All at once through the array call.
        Outcome o = SendRows(2, {{17}, {static_cast<double>(want)}});
        if (o.results.size() == 2 && o.results[0] && o.results[1] &&
            host::ElementCount(o.results[0].get()) ==
                host::ElementCount(o.results[1].get())) {
          const double* idx = host::Data(o.results[0].get());
          const double* val = host::Data(o.results[1].get());
          for (size_t k = 0; k < host::ElementCount(o.results[0].get()); ++k) {
            m_live.push_back({idx[k], val[k]});
          }
        }
        return;
      }
      default:
        break;
    }
    for (int j = 0; j < want; ++j) {
      Outcome o = Send(2, {2});
      Keep(o, ResultScalar(o, 1));
    }
  }

  const Held& Pick() {
    return m_live[static_cast<size_t>(m_b.Below(static_cast<int>(m_live.size())))];
  }

  // The index an operand is sent with: its own mostly, sometimes one that
  // names nothing live.
  double Index(const Held& h) {
    if (m_b.Below(12) != 0) return h.index;
    static const double kForged[] = {0.0, -2147483648.0, 2147483647.0, 3e9,
                                     1.5, 1e6};
    switch (m_b.Below(3)) {
      case 0:
        return -h.index;
      case 1:
        return h.index + 1 + m_b.Below(4);
      default:
        return kForged[m_b.Below(sizeof kForged / sizeof kForged[0])];
    }
  }

  // An operand: a held value, a released one, or a forged index.
  Held Operand() {
    const int kind = m_b.Below(16);
    if (g_bForms && kind == 2 && !g_seen.empty()) {
      return g_seen[static_cast<size_t>(
          m_b.Below(static_cast<int>(g_seen.size())))];
    }
    if (kind == 0 && !m_gone.empty()) {
      return m_gone[static_cast<size_t>(m_b.Below(static_cast<int>(m_gone.size())))];
    }
    if (kind == 1 || m_live.empty()) {
      return {kind == 1 ? -2147483648.0 : static_cast<double>(m_b.Below(9) - 4),
              Interesting(m_b)};
    }
    const Held& h = Pick();
    return {Index(h), h.value};
  }

  // Mostly 1-6, often an elementary function, sometimes the copy or a code
  // outside every range.
  int Operator() {
    switch (m_b.Below(8)) {
      case 0: {
        static const int kOutside[] = {0, -1, -3, 31, 32, -8, -2147483647 - 1,
                                       1000000000};
        return kOutside[m_b.Below(sizeof kOutside / sizeof kOutside[0])];
      }
      case 1:
        return 7;
      case 2:
      case 3:
        return dravik::kFirstElementary +
               m_b.Below(dravik::kLastElementary - dravik::kFirstElementary + 1);
      default:
        return 1 + m_b.Below(6);
    }
  }

  // The result value sent: as computed, or now and then anything.
  double Result(int op, double x, double y) {
    return m_b.Below(16) != 0 ? ValueOf(op, x, y) : Interesting(m_b);
  }

  void Forget(double index) {
    for (size_t k = 0; k < m_live.size(); ++k) {
      if (m_live[k].index == index) {
        m_gone.push_back(m_live[k]);
        m_live.erase(m_live.begin() + static_cast<long>(k));
        return;
      }
    }
  }

  // A row of `count` operands (at most 9) and their values.
  void Operands(size_t count, std::vector<double>& index,
                std::vector<double>& value) {
    for (size_t k = 0; k < count; ++k) {
      Held h = Operand();
      index.push_back(h.index);
      value.push_back(m_b.Below(16) != 0 ? h.value : Interesting(m_b));
    }
  }

  // The element count of an array: mostly `n`, sometimes one off.
  size_t Around(size_t n) {
    switch (m_b.Below(12)) {
      case 0:
        return n + 1;
      case 1:
        return n > 0 ? n - 1 : 0;
      default:
        return n;
    }
  }

  void KeepArray(const Outcome& o, const std::vector<double>& values) {
    if (o.results.empty() || !o.results[0]) return;
    const host::Array* a = o.results[0].get();
    const double* idx = host::Data(a);
    const size_t n = host::ElementCount(a);
    const double* second =
        o.results.size() > 1 && o.results[1] &&
                host::ElementCount(o.results[1].get()) == n
            ? host::Data(o.results[1].get())
            : nullptr;
    for (size_t k = 0; k < n && idx != nullptr; ++k) {
      double v = second != nullptr ? second[k]
                                   : (k < values.size() ? values[k] : 0.0);
      if (idx[k] != 0.0) m_live.push_back({idx[k], v});
    }
  }

  void ArrayCall(int code) {
    const size_t count = static_cast<size_t>(m_b.Below(4));
    std::vector<double> idx;
    std::vector<double> val;
    Operands(count, idx, val);
    const double c = code;
    switch (code) {
      case 18: {
        val.resize(Around(val.size()));
        SendRows(1, {{c}, idx, val});
        for (double i : idx) Forget(i);  // outputs stay live, but no matter
        return;
      }
      case 19: {
        std::vector<double> values(count);
        for (double& v : values) v = Interesting(m_b);
        Outcome o = SendRows(1, {{c}, values});
        KeepArray(o, values);
        return;
      }
      case 20: {
        int op = Operator();
        std::vector<double> z;
        for (size_t k = 0; k < count; ++k) z.push_back(Result(op, val[k], 0.0));
        z.resize(Around(z.size()));
        Outcome o = SendRows(1, {{c}, idx, {double(op)}, val, z});
        KeepArray(o, z);
        return;
      }
      case 21: {
        int op = Operator();
        const bool scalar = m_b.Below(3) == 0;
        std::vector<double> ridx;
        std::vector<double> rval;
        Operands(scalar ? 1 : Around(count), ridx, rval);
        std::vector<double> z;
        const size_t n = std::max(idx.size(), ridx.size());
        for (size_t k = 0; k < n; ++k) {
          double x = val.empty() ? 0.0 : val[std::min(k, val.size() - 1)];
          double y = rval.empty() ? 0.0 : rval[std::min(k, rval.size() - 1)];
          z.push_back(Result(op, x, y));
        }
        Outcome o = SendRows(1, {{c}, idx, {double(op)}, ridx, val, rval, z});
        KeepArray(o, z);
        return;
      }
      case 22: {
        double op = m_b.Below(4) != 0 ? 1.0 + 2 * m_b.Below(2) : Operator();
        val.resize(Around(val.size()));
        Outcome o = SendRows(2, {{c}, idx, {op}, val});
        KeepArray(o, {});
        return;
      }
      case 23:
      case 24: {
        std::vector<double> ridx;
        std::vector<double> rval;
        Operands(Around(count), ridx, rval);
        Outcome o = SendRows(2, {{c}, idx, ridx, val, rval});
        KeepArray(o, {});
        return;
      }
      case 25: {
        Outcome o = SendRows(1, {{c}, idx});
        KeepArray(o, val);
        return;
      }
      case 26:
        SendRows(1, {{c}, idx});
        for (double i : idx) Forget(i);
        return;
      default:
        return;
    }
  }

  // The expanded binary call, which the matrix kind does not have: in the
  // graph form (left, op, right) or with values as code 21 takes them, it
  // is refused whatever its arguments, and the evaluation that sent it
  // fails, or warns in the search mode (see Command), unless an earlier
  // failure of the run is reported.
  void Broadcast(int code) {
    const size_t count = static_cast<size_t>(m_b.Below(4));
    std::vector<double> idx;
    std::vector<double> val;
    Operands(count, idx, val);
    std::vector<double> ridx;
    std::vector<double> rval;
    Operands(static_cast<size_t>(m_b.Below(4)), ridx, rval);
    std::vector<std::vector<double>> rows = {{double(code)}, idx,
                                             {double(Operator())}, ridx};
    if (m_b.Below(2) == 0) {
      std::vector<double> z(idx.size() * ridx.size(), 1.0);
      rows.insert(rows.end(), {val, rval, z});
    }
    // A run keeps its first failure: the refusal is what the evaluation
    // reports only when nothing failed before it.
    const dravik::CDravik* context = dravik::HandleToContext(m_pHandle);
    const bool first = context != nullptr && !context->HasPending();
    Outcome o = Dispatch(m_b, 1, m_pHandle, rows, false);
    RequireNamedFailure(o, "the expanded binary call");
    const double answer = ResultScalar(o, 0);
    if (!o.failed() && !(answer == 0.0 || std::isnan(answer))) {
      std::fprintf(stderr, "the expanded binary call answered %g\n", answer);
      __builtin_trap();
    }
    if (first) ++g_nBroadcasts;
  }

  void OneCall() {
    // Mostly the calls a well-behaved algorithm makes, so that whole runs
    // succeed often enough to reach the analysis.
    static const int kCodes[] = {4,  4,  4,  4,  4,  4,  4,  4,  3,  3,  3,
                                 3,  1,  1,  10, 11, 11, 12, 5,  2,  6,  27,
                                 7,  8,  9,  13, 14, 0,  99, 15, 16, 17, 18,
                                 19, 20, 21, 21, 22, 23, 24, 25, 26, 1003, 1006};
    // The codes that came after the corpus take byte values of their own:
    // code 28 three (each one that chose code 4 before) that no input of
    // the corpus then read here, so those inputs decode as before; the
    // packed calls 29-31 and the choice guards 32 four more that chose
    // code 4.
    static const std::pair<int, int> kLate[] = {{44, 28}, {88, 28}, {176, 28},
                                                {132, 29}, {220, 30}, {45, 31},
                                                {89, 32}};
    const int byte = m_b.Next();
    int code = kCodes[byte % (sizeof kCodes / sizeof kCodes[0])];
    for (const auto& late : kLate) {
      if (byte == late.first) code = late.second;
    }
    if (code >= 28 && code <= 32) {
      Broadcast(code);
      return;
    }
    if (code >= 18 && code <= 26) {
      ArrayCall(code);
      return;
    }
    switch (code) {
      case 1: {
        Outcome o = Send(1, {1});
        Keep(o, Interesting(m_b));
        return;
      }
      case 2: {
        Outcome o = Send(2, {2});
        Keep(o, ResultScalar(o, 1));
        return;
      }
      case 3: {
        Held a = Operand();
        int op = Operator();
        double z = Result(op, a.value, 0.0);
        Keep(Send(1, {3, a.index, double(op), a.value, z}), z);
        return;
      }
      case 4: {
        Held a = Operand();
        int op = Operator();
        Held b = Operand();
        double z = Result(op, a.value, Binary(op) ? b.value : 0.0);
        Keep(Send(1, {4, a.index, double(op), b.index, a.value, b.value, z}),
             z);
        return;
      }
      case 5: {
        Held a = Operand();
        Send(1, {5, a.index, a.value});
        return;
      }
      case 10: {
        Held a = Operand();
        Keep(Send(1, {10, a.index}), a.value);
        return;
      }
      case 11: {
        Held a = Operand();
        Send(1, {11, a.index});
        Forget(a.index);
        return;
      }
      case 12: {
        Held a = Operand();
        Held b = m_b.Below(4) == 0 ? Held{0.0, 0.0} : Operand();
        Keep(Send(1, {12, a.index, b.index}), a.value);
        Forget(b.index);
        return;
      }
      case 7:
        Send(1, {7, static_cast<double>(m_b.Below(40))});
        return;
      case 8:
        Send(1, {8, Interesting(m_b)});
        return;
      case 14:
        Send(2, {14, static_cast<double>(m_b.Below(4))});
        return;
      case 27: {
        std::vector<double> idx;
        std::vector<double> val;
        Operands(static_cast<size_t>(1 + m_b.Below(2)), idx, val);
        SendRows(1, {{27}, idx, {1.0 + m_b.Below(8)}, idx, {1.0}});
        return;
      }
      case 1003:
        Send(1, {1003, 1.0});
        return;
      case 16:
        if (g_bForms) {
          TakeOver();
        } else {
          Send(1, {16});
        }
        return;
      default:
        Send(1, {double(code)});
        return;
    }
  }

  Bytes& m_b;
  const host::Array* m_pHandle;
  std::vector<Held> m_live;
  std::vector<Held> m_gone;
};

// The fixed algorithm of the closing check: y = (x1 * x1 + 1) / (x1 + 3) +
// x2 x3 ... over the inputs it is given, through the scalar calls.
void FixedAlgorithm(const host::Array* handle, bool second) {
  auto send = [&](std::vector<double> numbers, int nout) {
    std::vector<std::vector<double>> rows;
    for (double n : numbers) rows.push_back({n});
    Outcome o = CallWith(nout, handle, rows);
    RequireNamedFailure(o, "the fixed algorithm");
    return o;
  };
  const double n = ResultScalar(send({13}, 1), 0);
  std::vector<Held> in;
  for (int j = 0; j < static_cast<int>(n) && j < 16; ++j) {
    Outcome o = send({2}, 2);
    in.push_back({ResultScalar(o, 0), ResultScalar(o, 1)});
  }
  if (in.empty()) return;
  auto op = [&](int code, Held a, Held b) {
    double z = ValueOf(code, a.value, b.value);
    Outcome o = send({4, a.index, double(code), b.index, a.value, b.value, z}, 1);
    return Held{ResultScalar(o, 0), z};
  };
  Held one{ResultScalar(send({1}, 1), 0), 1.0};
  Held three{ResultScalar(send({1}, 1), 0), 3.0};
  Held y = op(1, op(3, in[0], in[0]), one);
  y = second ? op(3, y, op(4, one, op(1, in[0], three)))
             : op(4, y, op(1, in[0], three));
  for (size_t k = 1; k + 1 < in.size(); k += 2) {
    y = op(1, y, op(3, in[k], in[k + 1]));
  }
  if (in.size() % 2 == 0) y = op(2, y, in.back());
  send({5, y.index, y.value}, 1);
}

void Algorithm(bool second, const host::Array* handle) {
  if (g_bFixed || g_pBytes == nullptr || g_pBytes->Empty()) {
    FixedAlgorithm(handle, second);
    return;
  }
  Run run(*g_pBytes, handle);
  run.Body();
  // An algorithm that fails as an Octave function raising an error.
  if (g_pBytes->Below(64) == 0) throw testhost::HostError{"user:failed", "x"};
}

std::vector<double> Point(Bytes& b) {
  static const double kOrdinary[] = {1.5, -2.0, 0.25, 3.0, 7.0, -0.5, 1e-3,
                                     4e8, 1.0};
  std::vector<double> x(static_cast<size_t>(b.Below(5)));
  for (double& v : x) {
    v = b.Below(8) != 0 ? kOrdinary[b.Below(sizeof kOrdinary / sizeof kOrdinary[0])]
                        : Interesting(b);
  }
  return x;
}

void MakeSlot(int i, Bytes& b) {
  Slot& s = g_slots[i];
  s.handle = std::move(testhost::Call(1, {})[0]);
  s.names = b.Below(3) == 0 ? "a/b" : "a";
  s.live = true;
  testhost::Value names(testhost::Str(s.names));
  try {
    testhost::Value code(testhost::Row({1000})), kind(testhost::Row({1}));
    testhost::Call(0, {s.handle.get(), code.get(), names.get(), kind.get()});
  } catch (const testhost::HostError&) {
    __builtin_trap();  // choosing two defined algorithms cannot fail
  }
}

void Command(Bytes& b, Slot& s) {
  const host::Array* h = s.handle.get();
  Outcome o;
  switch (b.Below(14)) {
    case 0:
    case 1:
    case 2: {
      std::vector<std::vector<double>> rows = {{1003}, Point(b)};
      if (b.Below(4) == 0) rows.push_back(Point(b));
      g_nBroadcasts = 0;
      const size_t warned = testhost::Warnings().size();
      o = Dispatch(b, 1 + b.Below(3), h, rows, false);
      RequireNamedFailure(o, "an evaluation");
      // In the search mode (option 3) a failure is a warning instead.
      bool refusal_warned = false;
      const std::vector<testhost::HostError>& warnings = testhost::Warnings();
      for (size_t k = warned; k < warnings.size(); ++k) {
        refusal_warned = refusal_warned || warnings[k].id == "dravik:invalidCode";
      }
      if (g_nBroadcasts > 0 && !o.failed() && !refusal_warned) {
        std::fprintf(stderr, "an evaluation that sent code 28-32 succeeded\n");
        __builtin_trap();
      }
      break;
    }
    case 3: {
      static const double kMeasures[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, 8,
                                         99, 2.5, -2147483648.0};
      o = Dispatch(b, 0, h, {{1001}, {4}, {kMeasures[b.Below(15)]}}, false);
      break;
    }
    case 4:
      o = CallWith(0, h, {{1001}, {6}, {static_cast<double>(b.Below(4))}});
      break;
    case 5:
      o = CallWith(0, h, {{1001}, {3}, {static_cast<double>(b.Below(3))}});
      break;
    case 6: {
      std::vector<double> x = Point(b);
      std::vector<std::vector<double>> rows = {
          {1004}, x, {1.0 + b.Below(3)}, {1.0 + b.Below(12)}};
      if (b.Below(3) == 0 && !x.empty()) {
        std::vector<double> lo(x), hi(x);
        for (double& v : lo) v -= 1.0;
        for (double& v : hi) v += 1.0;
        rows.push_back(lo);
        rows.push_back(hi);
      }
      o = Dispatch(b, 1 + b.Below(3), h, rows, false);
      break;
    }
    case 7: {
      // A copy takes the other slot.
      o = CallWith(1, h, {{1007}});
      RequireNamedFailure(o, "command 1007");
      Slot& other = g_slots[&s == &g_slots[0] ? 1 : 0];
      if (!o.failed() && o.results[0]) {
        if (other.live) CallWith(0, other.handle.get(), {{1006}});
        other.handle = std::move(o.results[0]);
        other.names = s.names;
        other.live = true;
      }
      return;
    }
    case 8: {
      Slot& other = g_slots[&s == &g_slots[0] ? 1 : 0];
      if (!other.live) return;
      std::vector<const host::Array*> args{h};
      testhost::Value code(testhost::Row({1008}));
      args.push_back(code.get());
      args.push_back(other.handle.get());
      try {
        testhost::Call(0, args);
        s.names = other.names;
      } catch (const testhost::HostError& e) {
        o.error = e;
      }
      break;
    }
    case 9:
      o = CallWith(0, h, {{b.Below(2) == 0 ? 1009.0 : 1005.0}});
      break;
    case 10:
      o = Dispatch(b, 1, h, {{1002}, {static_cast<double>(b.Below(28))}}, false);
      break;
    case 11:
      if (b.Below(4) != 0) return;
      o = CallWith(0, h, {{1006}});
      RequireNamedFailure(o, "command 1006");
      if (!o.failed()) s.live = false;
      return;
    case 12: {
      // A host-driven pass: refused or begun, then calls and its end.
      o = Dispatch(b, 1, h, {{1010}, Point(b)}, false);
      RequireNamedFailure(o, "command 1010");
      if (!o.failed() && ResultScalar(o, 0) == 1.0) {
        Run run(b, h);
        run.Body();
        o = CallWith(1, h, {{15}});
      }
      break;
    }
    default:
      o = Dispatch(b, 1, h, {{1011}, Point(b)}, false);
      break;
  }
  RequireNamedFailure(o, "a command");
}

// The closing check's result of one context: the number's bits, or the
// failure's identifier.
std::string FixedResult(const host::Array* h) {
  for (const std::vector<double>& option :
       {std::vector<double>{3, 0}, {4, 1}, {6, 0}, {5, 0}}) {
    Outcome o = CallWith(0, h, {{1001}, {option[0]}, {option[1]}});
    RequireNamedFailure(o, "an option of the closing check");
    if (o.failed()) return "option: " + o.error.id;
  }
  Outcome o = CallWith(1, h, {{1003}, {1.5, -2.0, 0.25}});
  RequireNamedFailure(o, "the closing check's evaluation");
  if (o.failed()) return o.error.id;
  double v = ResultScalar(o, 0);
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return std::to_string(bits);
}

void CloseCheck() {
  g_bFixed = true;
  for (Slot& s : g_slots) {
    // A context that ended itself (command 1006 from inside a host pass)
    // has nothing to check.
    if (!s.live || dravik::HandleToContext(s.handle.get()) == nullptr) continue;
    const std::string first = FixedResult(s.handle.get());
    const std::string again = FixedResult(s.handle.get());
    testhost::Value fresh(std::move(testhost::Call(1, {})[0]));
    testhost::Value code(testhost::Row({1000})), names(testhost::Str(s.names)),
        kind(testhost::Row({1}));
    testhost::Call(0, {fresh.get(), code.get(), names.get(), kind.get()});
    const std::string want = FixedResult(fresh.get());
    CallWith(0, fresh.get(), {{1006}});
    if (first != want || again != want) {
      std::fprintf(stderr,
                   "closing check of %s: %s, then %s; a new context: %s\n",
                   s.names.c_str(), first.c_str(), again.c_str(),
                   want.c_str());
      __builtin_trap();
    }
  }
  g_bFixed = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testhost::Reset();
  const long blocks = testhost::OutstandingBlocks();
  const long arrays = testhost::OutstandingArrays();
  testhost::Define("a", [](int, host::Array**, int, host::Array** in) {
    Algorithm(false, in[0]);
  });
  testhost::Define("b", [](int, host::Array**, int, host::Array** in) {
    Algorithm(true, in[0]);
  });
  Bytes bytes(data, size);
  g_pBytes = &bytes;
  g_bForms = size > 0 && data[0] == kForms;
  if (g_bForms) bytes.Next();
  g_seen.clear();
  for (int steps = 0; steps < 24 && !bytes.Empty(); ++steps) {
    const int i = bytes.Below(kSlots);
    if (!g_slots[i].live) MakeSlot(i, bytes);
    Command(bytes, g_slots[i]);
  }
  g_pBytes = nullptr;
  g_bForms = false;
  CloseCheck();
  for (Slot& s : g_slots) {
    s.handle = testhost::Value();
    s.live = false;
  }
  testhost::Reset();
  testhost::ClearOutput();
  if (testhost::OutstandingBlocks() != blocks ||
      testhost::OutstandingArrays() != arrays) {
    std::fprintf(stderr, "leaked: %ld blocks, %ld arrays\n",
                 testhost::OutstandingBlocks() - blocks,
                 testhost::OutstandingArrays() - arrays);
    __builtin_trap();
  }
  return 0;
}
