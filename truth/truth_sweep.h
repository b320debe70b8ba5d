// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reverse sweeps of the recomputed measures in MPFR: from every output,
// the derivatives by the data and the sensitivities to the rounding error
// of each operation (times the rule's multiple of the unit roundoff for an
// elementary function; 0 for a negation); for a composed graph the second
// sweep through its error-free operations only.
#ifndef DRAVIK_TRUTH_TRUTH_SWEEP_H
#define DRAVIK_TRUTH_TRUTH_SWEEP_H

#include <cstddef>

#include "mp_array.h"
#include "truth_graph.h"
#include "truth_partials.h"

namespace dravik::truth {

// Data derivatives D (nfind x nvary, row J at J * nvary) and rounding
// sensitivities S (nfind x operations, row J at J * operations).
struct Sensitivities {
  Sensitivities(const Graph& g, long bits)
      : data(g.outputs.size() * static_cast<std::size_t>(g.nvary), bits),
        rounding(g.outputs.size() * static_cast<std::size_t>(g.operations),
                 bits) {}
  MpArray data;
  MpArray rounding;
};

// The reverse sweeps from every output of g at the node values v with the
// partials p, at `bits` bits, into s. `lost` grows to the bits that
// cancellation took from the adjoints read: adjoints reaching a node along
// paths 2^1074 apart (through a division by 4.9e-324) round away the
// smaller ones, and where the larger ones then cancel, what is left is that
// rounding error; the caller recomputes at more bits.
void Sweep(const Graph& g, const MpArray& v, const LocalPartials& p,
           Sensitivities& s, long bits, long& lost);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_SWEEP_H
