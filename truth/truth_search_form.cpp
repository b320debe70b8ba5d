// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_search_form.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/protocol.h"
#include "truth_arguments.h"
#include "truth_graph.h"
#include "truth_search.h"

namespace dravik::truth {
namespace {

using host::Array;

// Recognises a search call by its first argument, checks the six arguments after it and hands back
// what the search found. IsSearchCall only tells whether this form applies; RunSearchForm never
// reads prhs[0] itself, so the match must come first. The start point is read before the settings,
// since its length and values are what the bounds are checked against. MaximizeHostObjective then
// runs the search, and its summary is unpacked into at most three results.
const char* const kSummaryFields[] = {
    "ended",    "evaluations",    "best_at",        "outside",   "forbidden",
    "failures", "failure_counts", "other_failures", "permitted", "reevaluated"};
constexpr int kSummaryFieldCount = 10;

// The settings of a search from the arguments method, budget, lower and
// upper (prhs[3..6]) for the start point x0.
HostSearchSettings Settings(const Array** prhs, const std::vector<double>& x0) {
  HostSearchSettings settings;
  settings.method =
      WholeNumber(prhs[3], kMethodRosen, kMethodNms, "the search method");
  // The upper limit is the largest int32_t, the type of the budget and of the evaluation counter.
  settings.budget = WholeNumber(prhs[4], 1, 2147483647.0, "the budget");
  // One nonempty bound is enough to make a box, and then both are read at the length of x0.
  const bool boxed =
      host::ElementCount(prhs[5]) != 0 || host::ElementCount(prhs[6]) != 0;
  if (boxed) {
    settings.lower = FiniteVector(prhs[5], x0.size(), "the lower bound");
    settings.upper = FiniteVector(prhs[6], x0.size(), "the upper bound");
    for (std::size_t i = 0; i < x0.size(); ++i) {
      // The bounds are inclusive: with bounds 0 and 1, a start of 1 passes. Crossed bounds such as
      // 2 and 1 admit no start, so they are refused here too.
      if (!(settings.lower[i] <= x0[i] && x0[i] <= settings.upper[i])) {
        Refuse("startOutsideBox", "the start point must lie in the box");
      }
    }
  }
  return settings;
}

// The summary s as a struct with the fields of the module's summary.
Array* SummaryStruct(const HostSearchSummary& summary) {
  Array* s = host::CreateStruct(1, 1, kSummaryFieldCount, kSummaryFields);
  host::SetField(s, 0, "ended", host::CreateString(SearchEndName(summary.end)));
  host::SetField(s, 0, "evaluations", host::CreateScalar(summary.evaluations));
  host::SetField(s, 0, "best_at", host::CreateScalar(summary.bestAt));
  host::SetField(s, 0, "outside", host::CreateScalar(summary.outside));
  host::SetField(s, 0, "forbidden", host::CreateScalar(summary.forbidden));
  host::SetField(s, 0, "failures", host::CreateScalar(summary.failures));
  // Failures are not broken down by kind here: this row stays empty and other_failures repeats the
  // total.
  host::SetField(s, 0, "failure_counts", host::CreateMatrix(1, 0));
  host::SetField(s, 0, "other_failures", host::CreateScalar(summary.failures));
  host::SetField(s, 0, "permitted", host::CreateScalar(summary.permitted));
  host::SetField(s, 0, "reevaluated", host::CreateScalar(0.0));
  return s;
}

}  // namespace

bool IsSearchCall(int nrhs, const Array** prhs) {
  if (nrhs < 1 || !host::IsChar(prhs[0])) return false;
  char mode[16];
  if (host::GetString(prhs[0], mode, sizeof mode) != 0) return false;
  return std::strcmp(mode, "maximize") == 0;
}

void RunSearchForm(int nlhs, int nrhs, const Array** prhs, Array** results) {
  if (nrhs != 7 || nlhs > 3) {
    Refuse("usage",
           "usage: [v, x, s] = dravik_truth (\"maximize\", f, x0, "
           "method, budget, lower, upper)");
  }
  // A value of another class would fail at every evaluation and the search
  // would end as if the objective were 0 everywhere.
  if (!host::IsFunctionHandle(prhs[1]) && !host::IsChar(prhs[1])) {
    Refuse("searchArgument",
           "the objective must be a function handle or a function name");
  }
  const std::vector<double> x0 = FiniteVector(prhs[2], 0, "the start point");
  const HostSearchSettings settings = Settings(prhs, x0);
  HostSearchSummary summary;
  {
    // The block keeps the lock alive just while the host runs the caller's function; it ends on a
    // throw as well.
    const host::ModuleLock lock;
    summary = MaximizeHostObjective(const_cast<Array*>(prhs[1]), x0, settings);
  }
  // This is the host's own value, not the penalized one the search ranks by: value 4 with penalty
  // 0.5 competes as 2 but is returned as 4. It stays 0 when no point was kept.
  results[0] = host::CreateScalar(summary.value);
  if (nlhs > 1) {
    results[1] = host::CreateMatrix(1, summary.point.size());
    std::copy(summary.point.begin(), summary.point.end(),
              host::MutableData(results[1]));
  }
  if (nlhs > 2) results[2] = SummaryStruct(summary);
}

}  // namespace dravik::truth
