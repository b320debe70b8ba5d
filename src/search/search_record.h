// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SearchRecord: the objective a search routine calls, wrapped so that the
// search keeps the best permitted point it has evaluated, stays inside an
// optional box, spends at most its evaluation budget, and can tell how it
// ended and what failed on the way.
#ifndef DRAVIK_SEARCH_SEARCH_RECORD_H
#define DRAVIK_SEARCH_SEARCH_RECORD_H

#include <cstdint>

#include "base/exception.h"
#include "numeric/maxim.h"
#include "search/objective.h"

namespace dravik {

class CSearchContext;

// What the caller asks of one search: an evaluation budget (0: none of its
// own, the analysis object's call limit applies) and an optional box
// (null bounds: none), each bound n doubles.
struct SearchSettings {
  int32_t budget = 0;
  const double* lower = nullptr;
  const double* upper = nullptr;
};

// What one search did.
struct SearchSummary {
  SearchEnd end = SearchEnd::kNoProgress;
  int32_t evaluations = 0;  // objective calls of this search (box tests too)
  int32_t outside = 0;      // trial points outside the box (not evaluated)
  int32_t forbidden = 0;    // points a constraint of 0 or less forbids
  int32_t failures = 0;     // evaluations that failed (value taken as 0)
  // numerical failures by their slot in the failure counts (CountSlot)
  int32_t failureCodes[kCountedFailures] = {};
  int32_t otherFailures = 0;  // failures outside the numerical codes
  int32_t bestAt = 0;         // the evaluation that found the returned point
  bool permitted = false;     // the returned point is permitted
  bool reevaluated = false;   // the number was computed again at that point
};

class SearchRecord final : public SearchObjective {
 public:
  // `best` is the caller's array of n doubles that receives the best point.
  SearchRecord(CSearchContext& context, int32_t n,
               const SearchSettings& settings, double* best,
               SearchSummary& summary);
  SearchRecord(const SearchRecord&) = delete;
  SearchRecord& operator=(const SearchRecord&) = delete;

  double Evaluate(double* x, int& stop) override;

  // After the routine has returned (routineEnd: its own ending when the
  // stop flag did not end it): leaves the best point in `point` and the
  // analysis object's number there, evaluating it again when the last
  // evaluation was elsewhere.
  void Finish(double* point, SearchEnd routineEnd);

 private:
  // Ends the search before x is evaluated, when the user asked to stop or
  // the budget is spent: sets stop and the ending, and answers true.
  bool EndsBeforeEvaluating(int& stop);
  // Counts what the evaluation of x to `value` came to: a failure by its
  // code, a forbidden point, or a point offered to the best.
  void Count(const double* x, double value, const EvaluationOutcome& outcome);
  // How a search that the evaluation's stop flag ended, ended.
  static SearchEnd EndOf(const EvaluationOutcome& outcome);
  bool Inside(const double* x) const;
  // Keeps x when it beats the best point so far (KEEP_BEST's rule).
  void Keep(const double* x, double value, bool permitted);

  CSearchContext& m_Context;
  int32_t m_nCount;
  SearchSettings m_Settings;
  double* m_pBest;
  SearchSummary& m_Summary;
  bool m_bHaveBest = false;
  bool m_bLastIsBest = false;  // the analysis object's state is the best's
  bool m_bEnded = false;       // the stop flag set the ending
  double m_dBest = 0.0;
};

}  // namespace dravik

#endif  // DRAVIK_SEARCH_SEARCH_RECORD_H
