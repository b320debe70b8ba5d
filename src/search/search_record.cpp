// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "search/search_record.h"

#include <algorithm>
#include <cmath>

#include "analysis/round_base.h"
#include "host/host.h"
#include "numeric/search_box.h"
#include "search/search_context.h"

namespace dravik {

SearchRecord::SearchRecord(CSearchContext& context, int32_t n,
                           const SearchSettings& settings, double* best,
                           SearchSummary& summary)
    : m_Context(context),
      m_nCount(n),
      m_Settings(settings),
      m_pBest(best),
      m_Summary(summary) {}

bool SearchRecord::Inside(const double* x) const {
  return m_Settings.lower == nullptr ||
         IN_BOX(x, m_nCount, m_Settings.lower, m_Settings.upper);
}

void SearchRecord::Keep(const double* x, double value, bool permitted) {
  if (!KEEP_BEST(x, m_nCount, value, permitted, m_pBest, m_dBest,
                 m_Summary.permitted, m_bHaveBest)) {
    return;
  }
  m_bLastIsBest = true;
  m_Summary.bestAt = m_Summary.evaluations;
}

bool SearchRecord::EndsBeforeEvaluating(int& stop) {
  // A replayed search makes no host call for minutes: it ends the process
  // itself when asked to (see host::TerminationPending).
  if (host::TerminationPending()) host::EndProcess();
  if (host::InterruptPending()) {
    // The user asked to stop: the point is not evaluated, the search ends
    // with the best point so far.
    m_Context.SetStopped();
    stop = 1;
    m_Summary.end = SearchEnd::kStoppedByUser;
    m_bEnded = true;
    return true;
  }
  if (m_Settings.budget > 0 && m_Summary.evaluations >= m_Settings.budget) {
    // The budget is spent: the point is not evaluated. The report is the
    // one of the call limit.
    CRoundBase& round = *m_Context.Round();
    CException limit(kCallLimit, round.Evaluations(), round.GetResult());
    m_Context.Report(limit);
    m_Context.SetStopped();
    stop = 1;
    m_Summary.end = SearchEnd::kEvaluationLimit;
    m_bEnded = true;
    return true;
  }
  return false;
}

void SearchRecord::Count(const double* x, double value,
                         const EvaluationOutcome& outcome) {
  if (outcome.failure >= 0) {
    ++m_Summary.failures;
    if (IsCountedFailure(outcome.failure)) {
      ++m_Summary.failureCodes[CountSlot(outcome.failure)];
    } else {
      ++m_Summary.otherFailures;
    }
  } else if (outcome.instability) {
    // The point that passed the threshold is the answer of the search.
    m_bHaveBest = false;
    Keep(x, value, true);
  } else {
    const bool permitted = outcome.penalty > 0.0;
    if (!permitted) ++m_Summary.forbidden;
    Keep(x, value, permitted);
  }
}

SearchEnd SearchRecord::EndOf(const EvaluationOutcome& outcome) {
  if (outcome.instability) return SearchEnd::kThreshold;
  if (outcome.limit) return SearchEnd::kEvaluationLimit;
  if (outcome.failure >= 0) return SearchEnd::kFailed;
  return SearchEnd::kStoppedByUser;
}

double SearchRecord::Evaluate(double* x, int& stop) {
  stop = 0;
  if (EndsBeforeEvaluating(stop)) return 0.0;
  ++m_Summary.evaluations;
  if (!Inside(x)) {
    // Outside the box the algorithm is not run: the value falls with the
    // distance, so that every search turns back.
    ++m_Summary.outside;
    return -(1.0 + BOX_EXCESS(x, m_nCount, m_Settings.lower, m_Settings.upper));
  }

  EvaluationOutcome outcome;
  const double value = Objective(x, stop, m_Context, &outcome);
  m_bLastIsBest = false;
  if (outcome.interrupted) {
    // Stopped part way: as if the interrupt had come before it, except that
    // the analysis holds the stopped evaluation's state now.
    --m_Summary.evaluations;
    m_Summary.end = SearchEnd::kStoppedByUser;
    m_bEnded = true;
    return 0.0;
  }
  Count(x, value, outcome);
  if (stop != 0) {
    m_bEnded = true;
    m_Summary.end = EndOf(outcome);
  }
  return value;
}

namespace {

// Holds the context's stops for as long as it lives.
class StopsHeld {
 public:
  explicit StopsHeld(CSearchContext& context) : m_Context(context) {
    m_Context.HoldStops(true);
  }
  ~StopsHeld() { m_Context.HoldStops(false); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  CSearchContext& m_Context;
};

}  // namespace

void SearchRecord::Finish(double* point, SearchEnd routineEnd) {
  if (!m_bEnded) m_Summary.end = routineEnd;
  // Without a successful evaluation the best array still holds the start.
  std::copy(m_pBest, m_pBest + m_nCount, point);
  if (!m_bHaveBest || m_bLastIsBest) return;
  // The analysis object holds the state of a later evaluation: compute the
  // number at the returned point again. This is not a search evaluation:
  // it is not counted and spends no budget.
  CRoundBase& round = *m_Context.Round();
  m_Summary.reevaluated = true;
  StopsHeld held(m_Context);
  try {
    double penalty = 1.0;
    round.EvaluatePenalized(point, penalty, m_Context);
  } catch (CException& failure) {
    // It succeeded at this very point before; should it fail now, the
    // record is reported like any failure of the search.
    if (m_Context.Report(failure) > 0) m_Context.SetFailed();
  }
}

}  // namespace dravik
