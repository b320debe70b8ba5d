// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Octave backend's watch for SIGTERM (see host::TerminationPending).
#ifndef DRAVIK_MEX_TERMINATION_H
#define DRAVIK_MEX_TERMINATION_H

namespace dravik::host {

// Puts the module's signal hook in front of Octave's (octave_signal_hook),
// unless it is there already; cheap to call again, so that a hook the host
// set later is chained as well.
void WatchTermination();
// Puts back the hook that was in place (the module is being unloaded: its
// hook's code goes with it).
void StopWatchingTermination();

}  // namespace dravik::host

#endif  // DRAVIK_MEX_TERMINATION_H
