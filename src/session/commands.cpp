// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands 1000-1011 of a context that is not running an algorithm.
#include <cmath>
#include <cstring>

#include "analysis/interruption.h"
#include "analysis/measure_codes.h"
#include "analysis/round_base.h"
#include "session/args.h"
#include "session/context.h"
#include "session/dispatcher.h"
#include "session/entry.h"
#include "base/protocol.h"
#include "base/exception.h"
#include "session/handle.h"
#include "base/memory.h"
#include "session/registry.h"
#include "search/objective.h"
#include "search/search_control.h"

namespace dravik {
namespace {



// Names for messages, indexed by command - 1000.
const char* const kCommandNames[] = {
    "Command 1000", "Command 1001", "Command 1002", "Command 1003",
    "Command 1004", "Command 1005", "Command 1006", "Command 1007",
    "Command 1008", "Command 1009", "Command 1010", "Command 1011"};

void SetResult(HostCall& call, int index, host::Array* value) {
  dravik::SetResult(call.results[index], value);
}

void ChooseAlgorithms(CDravik& context, const Arguments& args) {
  const host::Array* names = args.Get(3, "algorithm names");
  context.Clear();
  if (context.SetNames(names) == 0) return;
  // Without a kind the analysis is the classic one.
  if (!args.Has(4)) return;
  double kind = args.Scalar(4, "analysis kind");
  if (kind >= 1.0) context.SetMatrix(true);
  if (kind == 2.0) context.SetGraphDriven(true);
}

void SetOption(CDravik& context, const Arguments& args) {
  int32_t option = args.Integer(3, "option number");
  switch (option) {
    case kOptionMode:
      context.SetMode(args.Integer(4, "reporting mode"));
      return;
    case kOptionMeasure: {
      const int32_t measure = args.Integer(4, "measure code");
      // A change is judged on the value as given: 2.5 is not the code 2.
      const double value = args.Scalar(4, "measure code");
      if (!IsMeasureCode(measure, context.NameCount())) {
        const std::string valid = MeasureCodeList(context.NameCount());
        throw CException::Printf("dravik:badMeasure",
                                 "%g is no measure code; valid ones: %s", value,
                                 valid.c_str());
      }
      CRoundBase* round = context.Round();
      if (round == nullptr) {
        context.CreateRound(nullptr, 0, measure, 0.0);
      } else if (static_cast<double>(round->Measure()) != value) {
        round->SetMeasure(measure);
        round->ClearResult();
      }
      return;
    }
    case kOptionThreshold: {
      double threshold = args.Scalar(4, "threshold");
      CRoundBase* round = context.Round();
      if (round == nullptr) {
        context.CreateRound(nullptr, 0, 0, threshold);
      } else {
        round->SetThreshold(threshold);
      }
      return;
    }
    case kOptionDerivatives: {
      const int32_t precision = args.Integer(4, "derivative precision");
      if (precision < 0 || precision > 2) {
        throw CException::Printf(
            "dravik:badOption",
            "Command 1001: option 6 (derivative precision) is 0 "
            "(double-double), 1 (plain double) or 2 (double-double values "
            "too: the number at the exact data), not %d.",
            static_cast<int>(precision));
      }
      context.SetPlainDerivatives(precision == 1);
      context.SetExactData(precision == 2);
      if (context.Round() != nullptr) context.Round()->ClearResult();
      return;
    }
    default:
      return;
  }
}

CRoundBase& RequireRound(CDravik& context, const char* what) {
  if (context.Round() == nullptr) {
    throw CException::Printf(
        "dravik:noAnalysis",
        "%s: the context has no analysis object yet (evaluate once in "
        "the normal mode first).",
        what);
  }
  return *context.Round();
}

// Hands the point to the analysis object, making one when there is none.
void Prepare(CDravik& context, double* point, int32_t n, bool changed,
             int32_t measure) {
  if (context.Round() != nullptr) {
    context.Round()->SetData(point, n, changed);
  } else {
    context.CreateRound(point, n, measure, 0.0);
  }
}

// The measure the next evaluation computes a number with (0: none).
int32_t MeasureOf(const CDravik& context, int32_t made_with) {
  return context.Round() != nullptr ? context.Round()->Measure() : made_with;
}

// A point (and parameters) of a number-computing evaluation must be finite.
void RequireFiniteFor(const CDravik& context, const Arguments& args,
                      const DoubleVector& v, int number, const char* role,
                      int32_t made_with) {
  if (MeasureOf(context, made_with) != 0) args.RequireFinite(v, number, role);
}

void Evaluate(CDravik& context, const Arguments& args, HostCall& call) {
  if (context.Mode() != 0) {
    // A bare objective call of an external search.
    CRoundBase& round = RequireRound(context, "Command 1003");
    DoubleVector x = args.Vector(3, "data point");
    RequireFiniteFor(context, args, x, 3, "data point", 0);
    int32_t n = round.GetDataSize();
    if (x.length < n) {
      throw CException::Printf(
          "dravik:inputSizeMismatch",
          "Command 1003: the data point has %d elements, the analysis "
          "needs %d.",
          x.length, n);
    }
    double* point = context.StorePoint(n, x.data);
    int stop = 0;
    context.BeginRun();
    double value = Objective(point, stop, context);
    context.EndRun();
    SetResult(call, 0, host::CreateScalar(value));
    if (call.result_count >= 2) {
      SetResult(call, 1, host::CreateScalar(static_cast<double>(stop)));
    }
    return;
  }

  DoubleVector x = args.Vector(3, "data point");
  RequireFiniteFor(context, args, x, 3, "data point", 0);
  bool changed;
  if (args.Has(4)) {
    DoubleVector p = args.Vector(4, "parameters");
    RequireFiniteFor(context, args, p, 4, "parameters", 0);
    changed = context.StoreParams(p.length, p.data);
  } else {
    changed = context.StoreParams(0, nullptr);
  }
  double* point = context.StorePoint(x.length, x.data);
  Prepare(context, point, x.length, changed, 0);

  context.SetOutputs(call.result_count - 1, call.results + 1);
  context.BeginRun();
  int stop = 0;
  EvaluationOutcome outcome;
  Objective(point, stop, context, &outcome);
  context.EndRun();
  context.ClearOutputs();
  // Stopped part way, the evaluation has no number to return.
  if (outcome.interrupted) ThrowInterrupted();

  CRoundBase& round = *context.Round();
  if (round.Measure() != 0) {
    SetResult(call, 0, host::CreateScalar(round.GetResult()));
    return;
  }
  int32_t rows = round.GetOutputCount();
  size_t cols = context.GetName(2) != nullptr ? 2 : 1;
  host::Array* values =
      host::CreateMatrix(static_cast<size_t>(rows > 0 ? rows : 0), cols);
  if (rows > 0) {
    double* data = host::MutableData(values);
    round.GetOutputValues(data, cols == 2 ? data + rows : nullptr);
  }
  SetResult(call, 0, values);
}

// Releases the search point and points the analysis object at the context's
// own copy, also when a failure leaves the search.
class SearchPoint {
 public:
  SearchPoint(CDravik& context, const double* start, int32_t n)
      : m_Context(context),
        m_nCount(n),
        m_point(static_cast<size_t>(n)) {
    std::memcpy(m_point.get(), start, static_cast<size_t>(n) * sizeof(double));
  }
  ~SearchPoint() {
    m_Context.SetMode(0);
    m_Context.EndRun();
    double* kept = m_Context.StorePoint(m_nCount, m_point.get());
    if (m_Context.Round() != nullptr)
      m_Context.Round()->SetData(kept, m_nCount, false);
  }
  SearchPoint(const SearchPoint&) = delete;
  SearchPoint& operator=(const SearchPoint&) = delete;
  double* Data() { return m_point.get(); }

 private:
  CDravik& m_Context;
  int32_t m_nCount;
  HostArray<double> m_point;
};

// The budget and the box of a search, arguments 5 to 7 of command 1004:
// a budget of 0 (or none) leaves the call limit of the analysis object in
// charge; a box is a lower and an upper bound for every input, and the
// start point must lie in it. A box without a budget gets the call limit's
// 200 evaluations per input as its budget, as points outside it are not
// evaluated and so are not counted by the analysis object.
SearchSettings ReadSearchSettings(const Arguments& args, const double* start,
                                  int32_t n, DoubleVector& lower,
                                  DoubleVector& upper) {
  SearchSettings settings;
  if (args.Has(5)) {
    settings.budget = args.Integer(5, "evaluation budget");
    if (settings.budget < 0) {
      throw CException("dravik:badBudget",
                       "Command 1004: the evaluation budget must not be "
                       "negative.");
    }
  }
  if (!args.Has(6) && !args.Has(7)) return settings;
  lower = args.Vector(6, "lower bounds");
  upper = args.Has(7) ? args.Vector(7, "upper bounds") : DoubleVector();
  if (lower.length == 0 && upper.length == 0) return settings;
  if (lower.length != n || upper.length != n) {
    throw CException::Printf(
        "dravik:badBox",
        "Command 1004: the box needs %d lower and %d upper bounds, one "
        "for each element of the start point.",
        n, n);
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!(lower.data[i] <= upper.data[i])) {
      throw CException::Printf(
          "dravik:badBox",
          "Command 1004: lower bound %d exceeds its upper bound (or is "
          "NaN).",
          i + 1);
    }
    if (!(start[i] >= lower.data[i] && start[i] <= upper.data[i])) {
      throw CException::Printf(
          "dravik:startOutsideBox",
          "Command 1004: element %d of the start point lies outside the "
          "box.",
          i + 1);
    }
  }
  settings.lower = lower.data;
  settings.upper = upper.data;
  if (settings.budget == 0) settings.budget = 200 * n;
  return settings;
}

// The third result of command 1004: how the search went.
host::Array* SummaryStruct(const SearchSummary& summary) {
  static const char* const kFields[] = {
      "ended",    "evaluations",   "best_at",        "outside",
      "forbidden", "failures",     "failure_counts", "other_failures",
      "permitted", "reevaluated"};
  host::Array* s = host::CreateStruct(1, 1, 10, kFields);
  auto number = [](double v) { return host::CreateScalar(v); };
  host::SetFieldByNumber(s, 0, 0, host::CreateString(SearchEndName(summary.end)));
  host::SetFieldByNumber(s, 0, 1, number(summary.evaluations));
  host::SetFieldByNumber(s, 0, 2, number(summary.bestAt));
  host::SetFieldByNumber(s, 0, 3, number(summary.outside));
  host::SetFieldByNumber(s, 0, 4, number(summary.forbidden));
  host::SetFieldByNumber(s, 0, 5, number(summary.failures));
  host::Array* counts = host::CreateMatrix(1, kCountedFailures);
  double* c = host::MutableData(counts);
  for (int i = 0; i < kCountedFailures; ++i) c[i] = summary.failureCodes[i];
  host::SetFieldByNumber(s, 0, 6, counts);
  host::SetFieldByNumber(s, 0, 7, number(summary.otherFailures));
  host::SetFieldByNumber(s, 0, 8, number(summary.permitted ? 1.0 : 0.0));
  host::SetFieldByNumber(s, 0, 9, number(summary.reevaluated ? 1.0 : 0.0));
  return s;
}

constexpr const char* kStoppedByUserLine = "Search stopped by the user.";

void Maximize(CDravik& context, const Arguments& args, HostCall& call) {
  DoubleVector start = args.Vector(3, "start point");
  args.RequireFinite(start, 3, "start point");
  int32_t method = args.Integer(4, "method code");
  if (start.length == 0) {
    throw CException("dravik:emptyStartPoint",
                     "Command 1004: the start point is empty.");
  }
  int32_t n = start.length;
  RequireSearchMemory(method, n);
  DoubleVector lower;
  DoubleVector upper;
  const SearchSettings settings =
      ReadSearchSettings(args, start.data, n, lower, upper);
  double* point = context.StorePoint(n, start.data);
  Prepare(context, point, n, false, 4);

  host::Array* reached = nullptr;
  SearchSummary summary;
  {
    SearchPoint search(context, point, n);
    context.SetMode(1);
    context.BeginRun();
    RunSearch(method, search.Data(), n, context, settings, summary);
    // An interrupted search has printed no closing line of its own.
    if (summary.end == SearchEnd::kStoppedByUser) {
      host::PrintLine(kStoppedByUserLine);
    }
    if (call.result_count >= 2) {
      reached = host::CreateMatrix(static_cast<size_t>(n), 1);
      std::memcpy(host::MutableData(reached), search.Data(),
                  static_cast<size_t>(n) * sizeof(double));
    }
  }
  // The search read its numbers without the warnings; the point it returns
  // was evaluated last (again where a later point was not better).
  if (summary.bestAt > 0) context.Round()->WarnWhenUntrusted(context);
  SetResult(call, 0, host::CreateScalar(context.Round()->GetResult()));
  if (reached != nullptr) SetResult(call, 1, reached);
  if (call.result_count >= 3) SetResult(call, 2, SummaryStruct(summary));
}

void Restart(CDravik& context) {
  context.CheckNames();
  context.ResetCounts();
  if (context.Round() != nullptr) context.Round()->ResetSearch();
}

void Duplicate(CDravik& context, HostCall& call) {
  CDravik* copy = registry::Create();
  copy->CopyFrom(context);
  SetResult(call, 0, MakeHandle(*copy));
}

void CopyFrom(CDravik& context, const Arguments& args) {
  CDravik* source = HandleToContext(args.Get(3, "handle to copy"));
  if (source == nullptr) {
    throw CException("dravik:invalidCopySource", "Invalid object to copy!");
  }
  if (source->Running()) {
    throw CException("dravik:contextBusy",
                     "Command 1008: the context to copy is running an "
                     "algorithm and cannot be copied now.");
  }
  context.CopyFrom(*source);
}

void BeginHostPass(CDravik& context, const Arguments& args, HostCall& call) {
  if (context.Mode() != 0) return;
  DoubleVector x;
  if (args.Has(3)) x = args.Vector(3, "data point");
  RequireFiniteFor(context, args, x, 3, "data point", 0);
  DoubleVector p;
  if (args.Has(4)) {
    p = args.Vector(4, "parameters");
    RequireFiniteFor(context, args, p, 4, "parameters", 0);
  }
  double* stored = context.StoreData(x.length, x.data);
  bool changed = false;
  if (args.Has(4)) {
    changed = context.StoreParams(p.length, p.data);
  }
  Prepare(context, stored, x.length, changed, 0);
  context.BeginRun();
  bool started = context.Round()->BeginRecording(stored, context);
  if (!started) context.EndRun();
  SetResult(call, 0, host::CreateScalar(started ? 1.0 : 0.0));
}

void EvaluateRecorded(CDravik& context, const Arguments& args, HostCall& call) {
  if (context.Mode() != 0) {
    SetResult(call, 0, host::CreateScalar(0.0));
    return;
  }
  double* point = context.StoredData();
  int32_t n = context.DataCount();
  if (args.Has(3)) {
    DoubleVector x = args.Vector(3, "data point");
    RequireFiniteFor(context, args, x, 3, "data point", 0);
    n = x.length;
    point = context.StorePoint(n, x.data);
  }
  if (context.Round() == nullptr) {
    context.CreateRound(point, n, 0, 0.0);
  } else if (n > 0) {
    context.Round()->SetData(point, n, false);
  }
  int stop = 0;
  CurrentObjective(stop, context);
  SetResult(call, 0, host::CreateScalar(context.Round()->GetResult()));
}

// Whether a call that is no command is a recording call (code 1-32) whose
// operand (argument 3 or 5) holds a value the module handed out in a run:
// the algorithm kept a recorded value past its run and computes with it,
// the call going to the value's context, which no longer runs. A packed
// operand holds its node numbers in its imaginary parts.
bool CarriesEndedRunValue(const HostCall& call, int32_t code) {
  if (code < kRecordConstant || code > kChoiceGuards) return false;
  for (int k : {2, 4}) {
    if (k >= call.arg_count) break;
    const host::Array* a = call.args[k];
    if (!host::IsDouble(a) || host::IsSparse(a)) continue;
    const double* x =
        host::IsComplex(a) ? host::ImagPart(a) : host::Data(a);
    if (x == nullptr) continue;
    const size_t n = host::ElementCount(a);
    for (size_t i = 0; i < n; ++i) {
      const double m = std::fabs(x[i]);
      if (m >= kNodeTagUnit && m < 9007199254740992.0 && std::trunc(m) == m) {
        return true;
      }
    }
  }
  return false;
}

// Runs command `code` (1000-1011) on the context.
void Dispatch(CDravik& context, int32_t code, HostCall& call) {
  Arguments args(call.arg_count, call.args, kCommandNames[code - 1000]);
  switch (code) {
    case kChooseAlgorithms:
      ChooseAlgorithms(context, args);
      return;
    case kSetOption:
      SetOption(context, args);
      return;
    case kQuery:
      RunQuery(context, args.Integer(3, "query number"), call);
      return;
    case kEvaluate:
      Evaluate(context, args, call);
      return;
    case kMaximize:
      Maximize(context, args, call);
      return;
    case kRestart:
      Restart(context);
      return;
    case kDestroy:
      registry::Destroy(&context);
      return;
    case kDuplicate:
      Duplicate(context, call);
      return;
    case kCopyFrom:
      CopyFrom(context, args);
      return;
    case kReset:
      context.Reset();
      return;
    case kBeginHostPass:
      BeginHostPass(context, args, call);
      return;
    case kEvaluateRecorded:
      EvaluateRecorded(context, args, call);
      return;
    default:
      throw CException("dravik:invalidCode", "Invalid method code!");
  }
}

}  // namespace

void RunCommand(CDravik& context, HostCall& call) {
  if (call.arg_count < 2) {
    call.error.Set("dravik:missingArgument",
                   "A call on a handle needs a command code as argument 2.");
    return;
  }
  int32_t code = 0;
  if (!CodeOf(call.args[1], code) || code < kChooseAlgorithms ||
      code > kEvaluateRecorded) {
    if (CarriesEndedRunValue(call, code)) {
      call.error.Set(
          "dravik:staleValue",
          "Invalid method code! A recording call came with a value of a run "
          "that has ended; a recorded value can be used only during the run "
          "that made it.");
      return;
    }
    call.error.Set("dravik:invalidCode", "Invalid method code!");
    return;
  }
  try {
    Dispatch(context, code, call);
  } catch (CException& failure) {
    context.EndRun();
    context.ClearOutputs();
    failure.Deliver(true, &call.error);
  } catch (const CAssert&) {
    context.EndRun();
    context.ClearOutputs();
    throw;
  }
}

}  // namespace dravik
