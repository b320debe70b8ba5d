// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "search/search_drivers.h"

#include <algorithm>
#include <cstdint>

#include "analysis/round_base.h"
#include "base/exception.h"
#include "base/memory.h"
#include "base/physical_memory.h"
#include "base/protocol.h"
#include "host/host.h"
#include "numeric/maxim.h"
#include "numeric/search_for.h"
#include "search/search_context.h"
#include "search/search_control.h"

namespace dravik {
namespace {

// The searches' termination messages go to the host's command window.
class CommandWindow final : public LineSink {
 public:
  void PrintLine(const char* text) override { host::PrintLine(text); }
};

size_t Size(int64_t n) { return static_cast<size_t>(n); }

// Doubles of a search's block: the routine's workspace and the best point.
int64_t DriverDoubles(int32_t method, int64_t n) {
  return SearchWorkDoubles<int64_t>(method, n) + n;
}

// The best-point array starts as a copy of the start point, so that a
// search none of whose evaluations succeeded returns where it began.
double* StartBest(double* best, const double* point, int32_t n) {
  std::copy(point, point + n, best);
  return best;
}

// Switches the analysis object's call limit off for a search with a budget
// of its own, and back on when the search ends, also by a failure.
class CallLimitScope {
 public:
  CallLimitScope(CRoundBase& round, bool budgeted)
      : m_Round(round), m_bWasActive(round.CallLimitActive()) {
    if (budgeted) m_Round.SetCallLimitActive(false);
  }
  ~CallLimitScope() { m_Round.SetCallLimitActive(m_bWasActive); }
  CallLimitScope(const CallLimitScope&) = delete;
  CallLimitScope& operator=(const CallLimitScope&) = delete;

 private:
  CRoundBase& m_Round;
  bool m_bWasActive;
};

}  // namespace

void CSearchDriver::Maximize(int32_t method, double* point, int32_t n,
                             CSearchContext& context,
                             const SearchSettings& settings,
                             SearchSummary& summary) {
  const int64_t nn = n;
  m_Work.Reset(Size(DriverDoubles(method, nn)));
  const int64_t order = SearchWorkIntegers<int64_t>(method, nn);
  if (order > 0) m_Order.Reset(Size(order));
  double* best = StartBest(
      m_Work.get() + SearchWorkDoubles<int64_t>(method, nn), point, n);
  SearchRecord record(context, n, settings, best, summary);
  CommandWindow window;
  const SearchEnd end =
      SEARCH_FOR(method, point, n, m_Work.get(), m_Order.get(), record, window);
  record.Finish(point, end);
  m_Work.Reset(0);
  m_Order.Reset(0);
}

int64_t SearchWorkBytes(int32_t method, int32_t n) {
  const int64_t nn = n > 0 ? n : 0;
  const int64_t d = static_cast<int64_t>(sizeof(double));
  if (method < kMethodRosen || method > kMethodNms) return 0;
  return d * DriverDoubles(method, nn) +
         static_cast<int64_t>(sizeof(int)) *
             SearchWorkIntegers<int64_t>(method, nn);
}

void RequireSearchMemory(int32_t method, int32_t n) {
  const int64_t need = SearchWorkBytes(method, n);
  const double have = PhysicalMemoryBytes();
  if (static_cast<double>(need) > have) {
    throw CException::Printf(
        "dravik:searchTooLarge",
        "Command 1004: a search over %d data elements needs %lld bytes of "
        "workspace (%.3g GB); this machine has %.3g GB.",
        n, static_cast<long long>(need), static_cast<double>(need) / 1e9,
        have / 1e9);
  }
}

void RunSearch(int32_t method, double* point, int32_t n,
               CSearchContext& context, const SearchSettings& settings,
               SearchSummary& summary) {
  CallLimitScope limit(*context.Round(), settings.budget > 0);
  if (method < kMethodRosen || method > kMethodNms) return;
  CSearchDriver search;
  search.Maximize(method, point, n, context, settings, summary);
}

}  // namespace dravik
