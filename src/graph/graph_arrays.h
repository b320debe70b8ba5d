// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GraphArrays: read-only views of one algorithm's recorded graph.
#ifndef DRAVIK_GRAPH_GRAPH_ARRAYS_H
#define DRAVIK_GRAPH_GRAPH_ARRAYS_H

#include <cstdint>

#include "graph/guard_set.h"

namespace dravik {

// Read-only views of one algorithm's graph, for the export of query 16.
struct GraphArrays {
  int32_t constants = 0;
  int32_t operations = 0;
  int32_t outputs = 0;
  const double* cons = nullptr;
  const int32_t* left = nullptr;
  const int32_t* oper = nullptr;
  const int32_t* right = nullptr;
  const int32_t* out = nullptr;
  // What out[] holds: node numbers (one algorithm's graph, data first) or
  // operation numbers (the graph of a compared pair, as it is exported).
  bool out_are_nodes = true;
  // The guards of the algorithm's last run, in recording order.
  int32_t guard_count = 0;
  const Guard* guards = nullptr;
};

}  // namespace dravik

#endif  // DRAVIK_GRAPH_GRAPH_ARRAYS_H
