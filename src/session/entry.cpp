// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/entry.h"

#include <cstdio>
#include <new>

#include "session/context.h"
#include "session/dispatcher.h"
#include "session/handle.h"
#include "base/memory.h"
#include "session/registry.h"

namespace dravik {

void Entry(int result_count, host::Array** results, int arg_count,
           const host::Array** args, HostError& error) {
  // The process was asked to end while the host was busy elsewhere (or
  // inside a delete method, where it drops the request): end it now.
  if (host::TerminationPending()) host::EndProcess();
  int slots = result_count > 0 ? result_count : 1;
  for (int i = 0; i < slots; ++i) results[i] = nullptr;
  try {
    if (arg_count == 0) {
      CDravik* context = registry::Create();
      results[0] = MakeHandle(*context);
      return;
    }
    CDravik* context = HandleToContext(args[0]);
    if (context == nullptr) {
      error.Set("dravik:invalidHandle", "Dravik object is invalid");
      return;
    }
    HostCall call{result_count, results, arg_count, args, error};
    if (context->Running()) {
      RouteRecordingCall(*context, call);
    } else {
      RunCommand(*context, call);
    }
  } catch (const CAssert& broken) {
    char text[kHostErrorLength + 1];
    std::snprintf(text, sizeof text, "Internal error: %s", broken.m_pWhat);
    error.Set("dravik:internal", text);
  } catch (CException& failure) {
    failure.Deliver(true, &error);
  } catch (const std::bad_alloc&) {
    error.Set("dravik:outOfMemory", "Out of memory");
  }
}

void UnloadModule() { registry::DestroyAll(); }

}  // namespace dravik
