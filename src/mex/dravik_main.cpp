// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer mex (src/mex): the top, the only place that includes mex.h: the
// mex backend of the host adapter and the mexFunctions of both modules.
//
// The mexFunction of dravik: every host call goes to the session's entry.
#include "host/host.h"
#include "mex.h"
#include "termination.h"
#include "session/entry.h"

namespace {

void AtExit() {
  dravik::UnloadModule();
  dravik::host::StopWatchingTermination();
}

// Whether the call is a command (code 1000 and above) or creates a context:
// the calls at which the SIGTERM handler is checked to be in place (not at
// every recording call, which would pay a system call each).
bool CommandCall(int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) return true;
  return mxIsDouble(prhs[1]) && mxGetNumberOfElements(prhs[1]) == 1 &&
         mxGetScalar(prhs[1]) >= 1000.0;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                            const mxArray* prhs[]) {
  static bool registered = false;
  if (!registered) {
    mexAtExit(&AtExit);
    registered = true;
    dravik::host::WatchTermination();
  } else if (CommandCall(nrhs, prhs)) {
    dravik::host::WatchTermination();
  }
  // Plain data only: nothing on this frame needs destroying when the host
  // error below takes control.
  dravik::HostError error;
  dravik::Entry(nlhs, reinterpret_cast<dravik::host::Array**>(plhs), nrhs,
                reinterpret_cast<const dravik::host::Array**>(prhs), error);
  if (error.raised) mexErrMsgIdAndTxt(error.id, "%s", error.text);
}
