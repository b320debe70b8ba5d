// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The readers of dravik_truth's arguments: each checks one host array and
// gives its value, or refuses it with a Failure whose identifier names the
// argument ("dravik_truth:precision", ...). Nothing is read beyond what the
// host says an array holds.
#ifndef DRAVIK_TRUTH_TRUTH_ARGUMENTS_H
#define DRAVIK_TRUTH_TRUTH_ARGUMENTS_H

#include <cstddef>
#include <string>
#include <vector>

#include "host/host.h"
#include "truth_graph.h"
#include "truth_measure.h"

namespace dravik::truth {

// The precision of a replay when the caller gives none (or []).
constexpr long kDefaultBits = 256;

// A real, full, double array.
bool IsRealDouble(const host::Array* a);

// The six fields of element `index` of the graph struct g (algorithm
// `algorithm` in the messages), every one required, no other allowed but
// the guards.
GraphFields Fields(const host::Array* g, std::size_t index, int algorithm);

// The precision in bits: an integer in MinPrecision()..MaxPrecision(), or
// kDefaultBits for [].
long Precision(const host::Array* a);

// A measure code the module accepts: 0 (no number), 1..7 and -1..-4 for
// one algorithm, +-1 and +-2 for a compared pair. Another integer would be
// recomputed as the nearest definition's measure, which it is not.
int MeasureCode(const host::Array* a, bool pair);

// The analysis kind whose definitions are recomputed: "classic" or one
// of the matrix kinds, "matrix" and "graph-matrix" (any case).
Definition KindDefinition(const host::Array* a);

// A real double vector of `count` elements (of any length but 0 when count
// is 0), every element finite; refused as "dravik_truth:searchArgument".
std::vector<double> FiniteVector(const host::Array* a, std::size_t count,
                                 const std::string& what);

// A whole number in lo..hi; refused as "dravik_truth:searchArgument".
int WholeNumber(const host::Array* a, double lo, double hi,
                const std::string& what);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_ARGUMENTS_H
