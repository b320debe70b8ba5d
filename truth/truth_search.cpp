// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "base/catalogue.h"
#include "base/protocol.h"
#include "machine_memory.h"
#include "numeric/maxim.h"
#include "numeric/search_box.h"
#include "numeric/search_for.h"

namespace dravik::truth {
namespace {

// The header of the progress lines: the module's columns, of the host's
// objective.
constexpr char kObservedProgressHeader[] =
    "\n Column 1 gives the number of evaluations,\n column 2 gives the current "
    "value of the objective (the observed relative error).\n";

// The routines' termination messages go to the host's command window.
class CommandWindow final : public LineSink {
 public:
  void PrintLine(const char* text) override { host::PrintLine(text); }
};

// The objective the search routines call: one call of the host function per
// trial point, with the bookkeeping of the best point, the box, the budget
// and the progress lines (every 5 n evaluations, as the module prints them).
class HostObjective final : public SearchObjective {
 public:
  HostObjective(host::Array* f, std::size_t n, const HostSearchSettings& s,
                HostSearchSummary& summary)
      : f_(f),
        n_(n),
        count_(static_cast<int>(n)),
        settings_(s),
        summary_(summary) {
    summary_.point.resize(n);
  }

  double Evaluate(double* x, int& stop) override {
    stop = 0;
    if (host::InterruptPending()) {
      summary_.end = SearchEnd::kStoppedByUser;
      ended_ = true;
      stop = 1;
      return 0.0;
    }
    if (summary_.evaluations >= settings_.budget) {
      host::PrintLine(kCallLimitReport);
      summary_.end = SearchEnd::kEvaluationLimit;
      ended_ = true;
      stop = 1;
      return 0.0;
    }
    ++summary_.evaluations;
    if (!Inside(x)) {
      ++summary_.outside;
      return -(1.0 + BOX_EXCESS(x, count_, settings_.lower.data(),
                                settings_.upper.data()));
    }
    double value = 0.0;
    double penalty = 1.0;
    double objective = 0.0;
    if (!Call(x, value, penalty)) {
      ++summary_.failures;
    } else {
      // The penalty scales the value the routine sees, as the module's
      // objective does; the value kept is the host's own.
      objective = value * std::min(1.0, penalty);
      const bool permitted = penalty > 0.0;
      if (!permitted) ++summary_.forbidden;
      Keep(x, value, objective, permitted);
    }
    Progress(objective);
    return objective;
  }

  bool Ended() const { return ended_; }

 private:
  // [value, penalty] = f (x); false when the call raised an error or did
  // not give two real numbers (NaN is none).
  bool Call(const double* x, double& value, double& penalty) {
    host::Array* point = host::CreateMatrix(1, n_);
    std::copy(x, x + n_, host::MutableData(point));
    host::Array* in[2] = {f_, point};
    host::Array* out[2] = {nullptr, nullptr};
    const int status = host::CallFunction(2, out, 2, in, "feval");
    host::Destroy(point);
    bool ok = status == 0 && Real(out[0]) && Real(out[1]);
    if (ok) {
      value = host::Scalar(out[0]);
      penalty = host::Scalar(out[1]);
      ok = !std::isnan(value) && !std::isnan(penalty);
    }
    for (host::Array* a : out) {
      if (a != nullptr) host::Destroy(a);
    }
    return ok;
  }

  static bool Real(const host::Array* a) {
    return a != nullptr && host::IsDouble(a) && !host::IsComplex(a) &&
           host::ElementCount(a) == 1;
  }

  bool Inside(const double* x) const {
    return settings_.lower.empty() ||
           IN_BOX(x, count_, settings_.lower.data(), settings_.upper.data());
  }

  // Keeps x when its objective beats the best point's (KEEP_BEST's rule);
  // the value kept beside it is the host's own.
  void Keep(const double* x, double value, double objective, bool permitted) {
    if (!KEEP_BEST(x, count_, objective, permitted, summary_.point.data(),
                   best_, summary_.permitted, have_)) {
      return;
    }
    summary_.value = value;
    summary_.bestAt = summary_.evaluations;
  }

  void Progress(double value) {
    const int32_t period = static_cast<int32_t>(5 * n_);
    if (period <= 0 || summary_.evaluations % period != 0) return;
    if (first_) host::PrintLine(kObservedProgressHeader);
    first_ = false;
    char line[64];
    std::snprintf(line, sizeof line, kProgressLine, summary_.evaluations,
                  value);
    host::PrintLine(line);
  }

  host::Array* f_;
  std::size_t n_;
  int count_;  // n_ as the numerical routines take it
  const HostSearchSettings& settings_;
  HostSearchSummary& summary_;
  bool have_ = false;
  double best_ = 0.0;  // the objective at the kept point
  bool ended_ = false;
  bool first_ = true;
};

// The workspace of a search, counted in double so that no size overflows;
// refused, before anything is allocated, when it exceeds the machine's
// memory.
std::vector<double> Workspace(int method, std::size_t n) {
  const double doubles =
      SearchWorkDoubles<double>(method, static_cast<double>(n));
  RequireMemory(
      sizeof(double) * doubles, "dravik_truth:searchTooLarge",
      "the workspace of a search over " + std::to_string(n) + " elements");
  return std::vector<double>(static_cast<std::size_t>(doubles));
}

}  // namespace

HostSearchSummary MaximizeHostObjective(host::Array* objective,
                                        const std::vector<double>& x,
                                        const HostSearchSettings& settings) {
  const std::size_t n = x.size();
  HostSearchSummary summary;
  summary.point = x;  // the start, should nothing be evaluated
  std::vector<double> point = x;
  HostObjective f(objective, n, settings, summary);
  CommandWindow window;
  const int nn = static_cast<int>(n);
  std::vector<double> work = Workspace(settings.method, n);
  std::vector<int> order(SearchWorkIntegers<std::size_t>(settings.method, n));
  const SearchEnd routine_end = SEARCH_FOR(
      settings.method, point.data(), nn, work.data(), order.data(), f, window);
  if (!f.Ended()) summary.end = routine_end;
  return summary;
}

}  // namespace dravik::truth
