// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The driver of the three searches: it owns the workspace of one search,
// runs the routine on the caller's point through a SearchRecord, leaves the
// best permitted point it evaluated in the caller's array with the analysis
// object's number there, and releases the workspace also when a failure
// leaves the search.
#ifndef DRAVIK_SEARCH_SEARCH_DRIVERS_H
#define DRAVIK_SEARCH_SEARCH_DRIVERS_H

#include <cstdint>

#include "base/memory.h"
#include "search/search_record.h"

namespace dravik {

class CSearchContext;

class CSearchDriver {
 public:
  CSearchDriver() = default;
  CSearchDriver(const CSearchDriver&) = delete;
  CSearchDriver& operator=(const CSearchDriver&) = delete;
  // Runs the routine of `method` (1-3, see SEARCH_FOR) from `point`.
  void Maximize(int32_t method, double* point, int32_t n,
                CSearchContext& context, const SearchSettings& settings,
                SearchSummary& summary);

 private:
  // The routine's workspace (SearchWorkDoubles), then the best point: held
  // during a search only.
  HostArray<double> m_Work;
  HostArray<int> m_Order;  // PTR of the simplex search (SearchWorkIntegers)
};

}  // namespace dravik

#endif  // DRAVIK_SEARCH_SEARCH_DRIVERS_H
