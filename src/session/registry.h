// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of live contexts.
//
// A handle carries a 32-bit identity, not an address: identities come from a
// counter and are never reused while the module is loaded, so a handle of a
// destroyed context (or a forged one) finds nothing instead of freed memory.
//
// Ownership. The registry owns every context in its table, from Create to
// Destroy (or DestroyAll when the host unloads the module). The table itself
// is a host block released by DestroyAll only, not by a destructor: static
// destruction may run after the host has gone.
#ifndef DRAVIK_SESSION_REGISTRY_H
#define DRAVIK_SESSION_REGISTRY_H

#include <cstdint>

namespace dravik {

class CDravik;

namespace registry {

// A new empty context, entered with a fresh identity.
CDravik* Create();
// Removes a context from the table and destroys it.
void Destroy(CDravik* context);
// Enters a context made by New and gives it a fresh identity; the registry
// owns it from here on.
void Add(CDravik* context);
// The live context of an identity, or null.
CDravik* Find(uint32_t identity);
// Removes a context from the table (it is not destroyed).
void Remove(const CDravik* context);
// Destroys every live context and releases the table.
void DestroyAll();

}  // namespace registry
}  // namespace dravik

#endif  // DRAVIK_SESSION_REGISTRY_H
