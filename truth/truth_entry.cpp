// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The entry of dravik_truth: the observed error of a recorded graph at a
// data point, replayed in multiple precision, beside the first-order figures
// of the module's own reverse sweep (truth_replay_form.h), and the module's
// searches over an objective the host computes (truth_search_form.h).
//
// The module reaches the host only through the adapter (host/host.h); its
// mexFunction is in src/mex/truth_main.cpp.
#include "truth/truth_entry.h"

#include <new>

#include "truth_graph.h"
#include "truth_replay_form.h"
#include "truth_search_form.h"

namespace dravik::truth {

void Entry(int result_count, host::Array** results, int arg_count,
           const host::Array** args, HostError& error) {
  try {
    if (IsSearchCall(arg_count, args)) {
      RunSearchForm(result_count, arg_count, args, results);
      return;
    }
    host::Array* measure = nullptr;
    results[0] = RunReplayForm(result_count, arg_count, args, &measure);
    if (result_count > 1) results[1] = measure;
  } catch (const Failure& f) {
    error.Set(f.id.c_str(), f.message.c_str());
  } catch (const std::bad_alloc&) {
    error.Set("dravik_truth:outOfMemory", "not enough memory for this graph");
  }
}

}  // namespace dravik::truth
