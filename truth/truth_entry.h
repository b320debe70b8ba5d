// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// truth/ sits beside the session: the high-precision replay of an exported
// graph. It uses base, numeric and the host adapter, never the session.
//
// The entry of dravik_truth, what its mexFunction hands every host call to.
#ifndef DRAVIK_TRUTH_TRUTH_ENTRY_H
#define DRAVIK_TRUTH_TRUTH_ENTRY_H

#include "base/host_error.h"
#include "host/host.h"

namespace dravik::truth {

// [r, m] = dravik_truth (g, x [, bits [, measure [, kind]]]) or
// [v, x, s] = dravik_truth ("maximize", ...). `results` has room for
// max(result_count, 1) arrays; `error` is filled when the call must end in
// a host error.
void Entry(int result_count, host::Array** results, int arg_count,
           const host::Array** args, HostError& error);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_ENTRY_H
