// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The comparison of two algorithms, dense (ROUND2_FOR) against streamed
// (ROUND2_STREAM): seconds per evaluation and peak memory.
//
// Both algorithms are the same generated graph (bench/generated_graph.h;
// by default every operation reaches the last output, as in a pruned
// recorded graph), in the two-column layout of the analysis. Each case
// (operations, outputs, kernel) runs in a process of its own, so that its
// peak resident memory is its own: the line gives the minimum over the
// repetitions of the time of one evaluation (code 1 "JW1/2" and code -1
// "ER1/2"), the resident memory before the evaluation buffers were taken and
// the peak after, and the bytes of the evaluation buffers themselves.
//
// Usage: bench_round2 [--ops 100000,1000000] [--outputs 1,10] [--reps 5]
//                     [--window 1]
// Output: one tab-separated line per case: "round2", kernel, operations,
// outputs, ms JW1/2, ms ER1/2 (negative: the measure failed, e.g. on a
// numerically singular factor), buffer MB, RSS MB before, peak RSS MB, and
// the evaluation the analysis chooses for the case.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_args.h"
#include "generated_graph.h"
#include "numeric/round2.h"
#include "numeric/round2_stream.h"

namespace {

using dravik::bench::GeneratedGraph;
using dravik::bench::ParseList;

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The two-column layout of a pair of the same graph.
struct TwoColumn {
  int nvary = 0, ops = 0, nfind = 0;
  std::vector<double> cons, data;
  std::vector<int> nlop, noper, nrop, ndxout;
};

TwoColumn Layout(const GeneratedGraph& g) {
  TwoColumn t;
  t.nvary = g.nvary;
  t.ops = g.nodes - g.nvary;
  t.nfind = static_cast<int>(g.ndxout.size());
  t.cons.assign(2, 0.0);
  t.data = g.data;
  for (int alg = 0; alg < 2; ++alg) {
    for (int i = 1; i <= t.ops; ++i) {
      const std::size_t node = static_cast<std::size_t>(g.nvary + i - 1);
      t.nlop.push_back(g.nlop[node]);
      t.noper.push_back(g.noper[node]);
      t.nrop.push_back(g.nrop[node]);
    }
  }
  for (int alg = 0; alg < 2; ++alg) {
    for (int out : g.ndxout) t.ndxout.push_back(out - g.nvary);
  }
  return t;
}

using Clock = std::chrono::steady_clock;

void RunCase(int ops, int nfind, bool streamed, int reps, int window) {
  const TwoColumn t = Layout(dravik::bench::Generate(ops, nfind, window));
  const double rss_before = PeakMb();
  const int rows = t.ops;
  const int nop[4] = {t.ops, t.ops, rows, nfind};
  const int limits[3] = {t.ops, 1, nfind};
  std::vector<double> value(2 * std::size_t(rows));
  std::vector<double> wl(2 * std::size_t(rows)), wr(2 * std::size_t(rows));
  std::vector<double> derivs, work;
  std::vector<int> ndcol(static_cast<std::size_t>(nfind)), iwork;
  int nslot = 0;
  if (streamed) {
    std::vector<int> count(
        static_cast<std::size_t>(dravik::Round2SlotsIntWork(t.ops)));
    nslot = dravik::ROUND2_SLOTS(t.ops, t.nlop.data(), t.noper.data(),
                                 t.nrop.data(), t.ndxout.data(), t.nvary,
                                 nfind, count.data());
    iwork.resize(static_cast<std::size_t>(
        dravik::Round2StreamIntWork(rows, nslot)));
    work.resize(static_cast<std::size_t>(
        dravik::Round2StreamWork(nslot, nfind)));
  } else {
    derivs.resize(2 * std::size_t(rows) * std::size_t(nfind));
  }
  const double buffer_mb =
      8.0 * static_cast<double>(value.size() + wl.size() + wr.size() +
                                derivs.size() + work.size()) / 1e6 +
      4.0 * static_cast<double>(iwork.size() + ndcol.size()) / 1e6;
  double best[2] = {1e300, 1e300};
  double scratch = 0.0;
  for (int r = 0; r < reps; ++r) {
    for (int m = 0; m < 2; ++m) {
      const int npick = m == 0 ? 1 : -1;
      double result = 0.0;
      int nerr = 0;
      const auto start = Clock::now();
      if (streamed) {
        dravik::ROUND2_STREAM(value.data(), t.data.data(), t.cons.data(),
                              result, nop, t.nlop.data(), t.noper.data(),
                              t.nrop.data(), t.ndxout.data(), t.nvary, nfind,
                              npick, nerr, wl.data(), wr.data(), limits, 0,
                              &scratch, &scratch, nslot, iwork.data(),
                              work.data(), nullptr);
      } else {
        dravik::ROUND2_FOR(value.data(), derivs.data(), t.data.data(),
                           t.cons.data(), result, nop, t.nlop.data(),
                           t.noper.data(), t.nrop.data(), t.ndxout.data(),
                           t.nvary, nfind, npick, nerr, wl.data(), wr.data(),
                           ndcol.data(), limits, 0, &scratch, &scratch,
                           nullptr);
      }
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - start)
              .count();
      // A failure of the measure (a numerically singular factor) still
      // times the evaluation; it is marked by a negative time.
      best[m] = std::min(best[m], nerr != 0 ? -ms : ms);
    }
  }
  const bool dense = dravik::Round2DenseChosen(t.ops, t.ops, nfind);
  std::printf("round2\t%s\t%d\t%d\t%.3f\t%.3f\t%.1f\t%.1f\t%.1f\t%s\n",
              streamed ? "stream" : "dense", ops, nfind, best[0], best[1],
              buffer_mb, rss_before, PeakMb(), dense ? "dense" : "streamed");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {100000, 1000000};
  std::vector<int> outputs = {1, 10};
  int reps = 5;
  int window = 1;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string key = argv[a];
    if (key == "--ops") sizes = ParseList(argv[a + 1]);
    else if (key == "--outputs") outputs = ParseList(argv[a + 1]);
    else if (key == "--reps") reps = std::atoi(argv[a + 1]);
    else if (key == "--window") window = std::atoi(argv[a + 1]);
  }
  std::fflush(stdout);
  for (int ops : sizes) {
    for (int nfind : outputs) {
      for (bool streamed : {false, true}) {
        const pid_t child = fork();
        if (child == 0) {
          RunCase(ops, nfind, streamed, reps, window);
          std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
      }
    }
  }
  return 0;
}
