// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The interrupt and termination checks of the Octave backend (see host.h):
// the only source that reads Octave's own signal state. Octave's signal
// handler sets octave_signal_caught when a signal arrives (Ctrl-C,
// SIGTERM); the interpreter turns it into octave_interrupt_state at its
// next check. Both are read here, neither is changed, so that the
// interpreter handles the request as soon as the module returns.
//
// Octave takes its signals in a thread of its own and answers them at its
// next check (octave_quit) through octave_signal_hook: an interrupt only
// sets the interrupt state there, while SIGTERM prints its "fatal" line,
// dumps the workspace when asked to and throws the exception that exits.
// The module's hook runs Octave's and notes any exception it throws: the
// process was asked to end. An exit exception goes on (Octave exits, or,
// inside a handle class's delete method, drops it: the module's next call
// then ends the process); any other (the workspace dump failed, as it does
// on classdef objects) would leave the process running, so it ends here.
#include <octave/quit.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "termination.h"

namespace dravik::host {
namespace {

volatile std::sig_atomic_t g_nTermination = 0;
bool g_bWatching = false;
void (*g_pPreviousHook)() = nullptr;

void OnSignal() {
  try {
    if (g_pPreviousHook != nullptr) g_pPreviousHook();
  } catch (const octave::exit_exception&) {
    g_nTermination = 1;
    throw;
  } catch (...) {
    g_nTermination = 1;
    EndProcess();
  }
}

}  // namespace

bool InterruptPending() {
  return octave_signal_caught != 0 || octave_interrupt_state > 0;
}

void WatchTermination() {
  if (octave_signal_hook == &OnSignal) return;
  g_pPreviousHook = octave_signal_hook;
  octave_signal_hook = &OnSignal;
  g_bWatching = true;
}

void StopWatchingTermination() {
  if (!g_bWatching) return;
  if (octave_signal_hook == &OnSignal) octave_signal_hook = g_pPreviousHook;
  g_bWatching = false;
}

bool TerminationPending() { return g_nTermination != 0; }

void EndProcess() {
  std::fflush(nullptr);
  // The default action of SIGTERM, delivered to this thread (where Octave
  // keeps it blocked, its own thread waiting for it) so that nothing else
  // takes it.
  std::signal(SIGTERM, SIG_DFL);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
  std::raise(SIGTERM);
  std::_Exit(128 + SIGTERM);
}

}  // namespace dravik::host
