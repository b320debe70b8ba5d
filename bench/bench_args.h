// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Command-line helpers shared by the benchmark programs.
#ifndef DRAVIK_BENCH_BENCH_ARGS_H
#define DRAVIK_BENCH_BENCH_ARGS_H

#include <cstdlib>
#include <string>
#include <vector>

namespace dravik::bench {

// "100,1000,10000" as a list of integers; an empty text gives none.
inline std::vector<int> ParseList(const char* s) {
  std::vector<int> v;
  const std::string text(s);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    v.push_back(std::atoi(text.substr(at, comma - at).c_str()));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return v;
}

}  // namespace dravik::bench

#endif  // DRAVIK_BENCH_BENCH_ARGS_H
