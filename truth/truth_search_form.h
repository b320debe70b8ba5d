// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The "maximize" form of dravik_truth:
//   [v, x, s] = dravik_truth ("maximize", f, x0, method, budget, lower, upper)
// one of the module's searches (method 1 Rosenbrock, 2 multidirectional, 3
// simplex) over the host's objective [value, penalty] = f (x), such as the
// observed error of the replay at x (truth_search.h): v is the best
// permitted value, x its point, s the summary of the search with the fields
// of the module's (the failures of f are all "other" failures).
#ifndef DRAVIK_TRUTH_TRUTH_SEARCH_FORM_H
#define DRAVIK_TRUTH_TRUTH_SEARCH_FORM_H

#include "host/host.h"

namespace dravik::truth {

// Whether the call is of the "maximize" form: its first argument that text.
bool IsSearchCall(int nrhs, const host::Array** prhs);

// Runs the form; `results` has room for max(nlhs, 1) arrays. Throws Failure
// on a bad argument, before the objective is called.
void RunSearchForm(int nlhs, int nrhs, const host::Array** prhs,
                   host::Array** results);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_SEARCH_FORM_H
