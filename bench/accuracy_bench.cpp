// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the accurate derivative stage: a whole "WKL" evaluation (forward
// values, both backward passes, measure) by ROUND1_FOR with plain double
// derivatives against ROUND1_ACC with double-double derivatives, on the same
// generated graphs, the two timed alternately in the same run.
//
// Usage: bench_accuracy [--ops N,N,..] [--outputs N,N,..] [--reps R]
//                       [--batch-ms T]
// Prints one line per size: "wkl ops outputs plain_min plain_median
// acc_min acc_median" (microseconds per evaluation), tab-separated.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_args.h"
#include "generated_graph.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "numeric/round1_stream.h"

namespace {

using dravik::bench::Generate;
using dravik::bench::ParseList;
using dravik::bench::GeneratedGraph;

constexpr int kWkl = 4;

struct Evaluation {
  const GeneratedGraph& g;
  int nfind;
  bool accurate;
  int ld;
  std::vector<double> value, derivs, wl, wr, work;
  std::vector<int> ndcol;
  double result = 0.0;
  int nerr = 0;
  Evaluation(const GeneratedGraph& graph, int outputs, bool acc)
      : g(graph), nfind(outputs), accurate(acc),
        ld(std::max(graph.nodes, graph.nvary + 2 * outputs)),
        value(static_cast<std::size_t>(ld)),
        derivs(static_cast<std::size_t>(ld) * static_cast<std::size_t>(outputs)),
        wl(static_cast<std::size_t>(ld)), wr(static_cast<std::size_t>(ld)),
        work(static_cast<std::size_t>(dravik::Round1AccWork(ld, outputs))),
        ndcol(static_cast<std::size_t>(outputs)) {}
  void operator()() {
    const double cons[1] = {0.0};
    const int nop[2] = {g.nodes, ld};
    const int no_split = 0, no_copy = 0;
    std::copy(g.data.begin(), g.data.end(), value.begin());
    if (accurate) {
      dravik::ROUND1_ACC(value.data(), derivs.data(), cons, result, nop,
                         g.nlop.data(), g.noper.data(), g.nrop.data(),
                         g.ndxout.data(), g.nvary, nfind, kWkl, no_split, nerr,
                         wl.data(), wr.data(), ndcol.data(), no_copy, nullptr,
                         nullptr, work.data());
    } else {
      dravik::ROUND1_FOR(value.data(), derivs.data(), cons, result, nop,
                         g.nlop.data(), g.noper.data(), g.nrop.data(),
                         g.ndxout.data(), g.nvary, nfind, kWkl, no_split, nerr,
                         wl.data(), wr.data(), ndcol.data(), no_copy, nullptr,
                         nullptr);
    }
  }
};

// The same evaluation streamed, as the classic analysis runs it.
struct StreamEvaluation {
  const GeneratedGraph& g;
  int nfind;
  int mode;
  int ldd;
  int nslot;
  std::vector<double> value, d, wl, wr, work;
  std::vector<int> iwork, ndcol;
  double result = 0.0;
  int nerr = 0;
  StreamEvaluation(const GeneratedGraph& graph, int outputs, bool acc)
      : g(graph), nfind(outputs),
        mode(acc ? dravik::kStreamAccurate : dravik::kStreamPlain),
        ldd(static_cast<int>(dravik::Round1StreamRows(graph.nvary, outputs))),
        value(static_cast<std::size_t>(graph.nodes)),
        d(static_cast<std::size_t>(ldd) * static_cast<std::size_t>(outputs)),
        wl(static_cast<std::size_t>(graph.nodes)),
        wr(static_cast<std::size_t>(graph.nodes)),
        iwork(2 * static_cast<std::size_t>(graph.nodes) + 2),
        ndcol(static_cast<std::size_t>(outputs)) {
    nslot = dravik::ROUND1_SLOTS(g.nodes, g.nlop.data(), g.noper.data(),
                                 g.nrop.data(), g.ndxout.data(), g.nvary,
                                 nfind, iwork.data());
    work.resize(static_cast<std::size_t>(
        dravik::Round1StreamWork(g.nodes, nslot, nfind, mode)));
  }
  void operator()() {
    const double cons[1] = {0.0};
    const int no_split = 0, no_copy = 0;
    std::copy(g.data.begin(), g.data.end(), value.begin());
    dravik::ROUND1_STREAM(value.data(), cons, result, g.nodes, g.nlop.data(),
                          g.noper.data(), g.nrop.data(), g.ndxout.data(),
                          g.nvary, nfind, kWkl, no_split, nerr, wl.data(),
                          wr.data(), ndcol.data(), no_copy, nullptr, nullptr,
                          nslot, iwork.data(), d.data(), ldd, work.data(), mode,
                          nullptr);
  }
};

template <class E>
double Seconds(E& e, long batch) {
  const auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < batch; ++i) e();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(batch);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{1000, 10000, 100000}, outputs{1, 10};
  int reps = 9;
  double batch_ms = 40.0;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string key = argv[a];
    if (key == "--ops") sizes = ParseList(argv[a + 1]);
    else if (key == "--outputs") outputs = ParseList(argv[a + 1]);
    else if (key == "--reps") reps = std::atoi(argv[a + 1]);
    else if (key == "--batch-ms") batch_ms = std::atof(argv[a + 1]);
  }
  for (int ops : sizes) {
    for (int nfind : outputs) {
      const GeneratedGraph go = Generate(ops, nfind);
      Evaluation plain(go, nfind, false), acc(go, nfind, true);
      const double once = std::max(Seconds(plain, 1), 1e-7);
      const long batch = std::max(1L, static_cast<long>(batch_ms * 1e-3 / once));
      std::vector<double> tp, ta;
      for (int r = 0; r < reps; ++r) {
        tp.push_back(Seconds(plain, batch));
        ta.push_back(Seconds(acc, batch));
      }
      std::printf("wkl\t%d\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\n", ops, nfind,
                  *std::min_element(tp.begin(), tp.end()) * 1e6, Median(tp) * 1e6,
                  *std::min_element(ta.begin(), ta.end()) * 1e6, Median(ta) * 1e6,
                  plain.nerr, acc.nerr);
      // Streamed, on this graph ("wkls") and on one without dead
      // operations ("wklsl": every left operand the node before; "wkll" the
      // reference kernels on that graph).
      const GeneratedGraph live = Generate(ops, nfind, 1);
      {
        // The reference kernels on the graph without dead operations.
        Evaluation lp(live, nfind, false), la(live, nfind, true);
        const double t1 = std::max(Seconds(lp, 1), 1e-7);
        const long b = std::max(1L, static_cast<long>(batch_ms * 1e-3 / t1));
        std::vector<double> up, ua;
        for (int r = 0; r < reps; ++r) {
          up.push_back(Seconds(lp, b));
          ua.push_back(Seconds(la, b));
        }
        std::printf("wkll\t%d\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\n", ops,
                    nfind, *std::min_element(up.begin(), up.end()) * 1e6,
                    Median(up) * 1e6,
                    *std::min_element(ua.begin(), ua.end()) * 1e6,
                    Median(ua) * 1e6, lp.nerr, la.nerr);
      }
      for (const GeneratedGraph* g : {&go, &live}) {
        StreamEvaluation sp(*g, nfind, false), sa(*g, nfind, true);
        const double t1 = std::max(Seconds(sp, 1), 1e-7);
        const long b = std::max(1L, static_cast<long>(batch_ms * 1e-3 / t1));
        std::vector<double> up, ua;
        for (int r = 0; r < reps; ++r) {
          up.push_back(Seconds(sp, b));
          ua.push_back(Seconds(sa, b));
        }
        std::printf("%s\t%d\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\n",
                    g == &go ? "wkls" : "wklsl", ops, nfind,
                    *std::min_element(up.begin(), up.end()) * 1e6, Median(up) * 1e6,
                    *std::min_element(ua.begin(), ua.end()) * 1e6, Median(ua) * 1e6,
                    sp.nerr, sa.nerr);
      }
    }
  }
  return 0;
}
