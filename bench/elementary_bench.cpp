// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the classic kind's accuracy bound and of the elementary partials
// in double-double, on graphs where a given share of the operations are
// elementary functions (sin, atan). Six contenders, timed in turn in the
// same run, each as the classic analysis runs it ("WKL", the kernel chosen
// by Round1DenseChosen as the analysis chooses it):
//   plain      the evaluation with derivatives in double
//   dd         the evaluation with double-double derivatives
//   dd+bound   the same, keeping the data derivatives, then ROUND1_BOUND
//   pairs      the streamed evaluation with the elementary partials in
//              double-double too (the repetition alone; streamed at
//              every size, as the analysis repeats it)
//   whole      what one classic evaluation costs at a point where the bound
//              exceeds the analysis's limit (1e-6): dd+bound, then the
//              repetition with the pairs and its bound
//   dd stream  the double-double evaluation streamed whatever the choice
//              (so pairs / dd stream is the cost of the pairs alone)
// Each output is 2 sin(t/2)^2 / t^2 - 1/2 (about -t^2/24) of t = 1e-5 * v,
// v a node of the random graph: its derivative (about 2 y / t, as large as
// the output itself after "WKL"'s scaling) is the difference of terms of
// about 1/t, which cancel by some 1e11 through the partial of sin. So the
// bound with that partial in double asks for the repetition (the program
// stops if it does not), and after it the bound is small again.
//
// Usage: bench_elementary [--ops N,N,..] [--outputs N,N,..]
//                         [--shares P,P,..] [--windows W,W,..] [--reps R]
//                         [--batch-ms T]
// shares: percent of the operations that are elementary; windows: left
// operands from this many most recent nodes (1: no dead operation).
// Prints one line per case, tab-separated: "elem ops outputs share window"
// then min and median (microseconds per evaluation) of plain, dd,
// dd+bound, pairs, whole and dd stream, then the bound before and after
// the repetition.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/operator_table.h"
#include "bench_args.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "numeric/round1_bound.h"
#include "numeric/round1_stream.h"

namespace {

using dravik::bench::ParseList;

constexpr int kWkl = 4;
constexpr int kInputs = 6;
// The classic analysis repeats the evaluation with the pairs above this.
constexpr double kRepeatAbove = 1e-6;

struct Graph {
  int nvary = kInputs;
  int nodes = kInputs;
  std::vector<int> nlop, noper, nrop, ndxout;
  std::vector<double> data, cons;
};

// A random straight-line graph as the other benchmarks draw it (left
// operand one of the last WINDOW nodes, right operand an input in
// [0.5, 1.5], a draw leaving [0.25, 4] in magnitude drawn again), where
// SHARE percent of the operations are sin or atan of the left operand;
// then a stable-cosine tail on each of OUTPUTS nodes spread evenly over
// the graph, the tails' ends being the outputs.
Graph Generate(int operations, int outputs, int share, int window_size) {
  Graph g;
  std::mt19937 rng(777u + static_cast<unsigned>(operations));
  std::uniform_int_distribution<int> arith(1, 4);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> input(1, kInputs);
  std::uniform_real_distribution<double> value(0.5, 1.5);
  for (int i = 0; i < kInputs; ++i) g.data.push_back(value(rng));
  std::vector<double> v(g.data);
  auto push = [&](int left, int code, int right, double x) {
    g.nlop.push_back(left);
    g.noper.push_back(code);
    g.nrop.push_back(right);
    v.push_back(x);
    return static_cast<int>(v.size());
  };
  g.nlop.assign(kInputs, 0);
  g.noper.assign(kInputs, 0);
  g.nrop.assign(kInputs, 0);
  for (int k = 0; k < operations; ++k) {
    const int i = kInputs + k + 1;
    std::uniform_int_distribution<int> back(1, std::min(window_size, i - 1));
    const int left = i - back(rng);
    const double l = v[static_cast<std::size_t>(left - 1)];
    if (percent(rng) < share) {
      // sin, unless its value would be small (then atan, >= 0.24 here).
      const double s = std::sin(l);
      if (std::fabs(s) >= 0.25) {
        push(left, dravik::kOpSin, 0, s);
      } else {
        push(left, dravik::kOpAtan, 0, std::atan(l));
      }
      continue;
    }
    const int right = input(rng);
    const double r = v[static_cast<std::size_t>(right - 1)];
    int code = arith(rng);
    double x = 0.0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      x = code == 1 ? l + r : code == 2 ? l - r : code == 3 ? l * r : l / r;
      if (std::fabs(x) >= 0.25 && std::fabs(x) <= 4.0) break;
      code = arith(rng);
    }
    push(left, code, right, x);
  }
  // Constants: 1e-5, 2, 1/2.
  g.cons = {1e-5, 2.0, 0.5};
  for (int j = 1; j <= outputs; ++j) {
    const long long offset = static_cast<long long>(j) * operations / outputs;
    const int at = kInputs + static_cast<int>(offset);
    const double t = v[static_cast<std::size_t>(at - 1)] * 1e-5;
    const int nt = push(at, dravik::kOpMultiply, -1, t);
    const int na = push(nt, dravik::kOpDivide, -2, t / 2.0);
    const int ns = push(na, dravik::kOpSin, 0, std::sin(t / 2.0));
    const double s = std::sin(t / 2.0);
    const int nq = push(ns, dravik::kOpMultiply, ns, s * s);
    const int nn = push(nq, dravik::kOpMultiply, -2, 2.0 * s * s);
    const int nd = push(nt, dravik::kOpMultiply, nt, t * t);
    const double h = 2.0 * s * s / (t * t);
    const int nh = push(nn, dravik::kOpDivide, nd, h);
    g.ndxout.push_back(push(nh, dravik::kOpSubtract, -3, h - 0.5));
  }
  g.nodes = static_cast<int>(v.size());
  return g;
}

// One algorithm's buffers and the classic analysis's steps on them.
struct Classic {
  const Graph& g;
  int nfind;
  int ld;
  int ldd;
  int nslot;
  std::vector<double> value, derivs, d, wl, wr, acc_work, stream_work, b,
      bound_work;
  std::vector<int> iwork, ndcol;
  double result = 0.0;
  double bound = 0.0;
  int nerr = 0;
  Classic(const Graph& graph, int outputs)
      : g(graph),
        nfind(outputs),
        ld(std::max(graph.nodes, graph.nvary + 2 * outputs)),
        ldd(static_cast<int>(dravik::Round1StreamRows(graph.nvary, outputs))),
        value(static_cast<std::size_t>(ld)),
        derivs(static_cast<std::size_t>(ld) *
               static_cast<std::size_t>(outputs)),
        d(static_cast<std::size_t>(ldd) * static_cast<std::size_t>(outputs)),
        wl(static_cast<std::size_t>(ld)),
        wr(static_cast<std::size_t>(ld)),
        acc_work(static_cast<std::size_t>(dravik::Round1AccWork(ld, outputs))),
        b(static_cast<std::size_t>(graph.nvary + outputs) *
          static_cast<std::size_t>(outputs)),
        bound_work(static_cast<std::size_t>(
            dravik::Round1BoundWork(graph.nodes, graph.nvary, outputs))),
        iwork(2 * static_cast<std::size_t>(graph.nodes) + 2),
        ndcol(static_cast<std::size_t>(outputs)) {
    nslot = dravik::ROUND1_SLOTS(g.nodes, g.nlop.data(), g.noper.data(),
                                 g.nrop.data(), g.ndxout.data(), g.nvary, nfind,
                                 iwork.data());
    stream_work.resize(static_cast<std::size_t>(dravik::Round1StreamWork(
        g.nodes, nslot, nfind,
        dravik::kStreamAccurate | dravik::kStreamElementaryPairs)));
  }
  // The evaluation in MODE; KEEP_B: fill the data derivatives for the
  // bound (A left alone), as the analysis does when it bounds; the kernel
  // as Round1DenseChosen picks it, unless FORCE_STREAM (the repetition with
  // the pairs is always streamed: the dense kernels have no such mode).
  void Evaluate(int mode, bool keep_b, bool force_stream = false) {
    const int no_split = 0;
    const int copy = keep_b ? 1 : 0;
    double scratch = 0.0;
    double* a = keep_b ? nullptr : &scratch;
    double* bb = keep_b ? b.data() : &scratch;
    std::copy(g.data.begin(), g.data.end(), value.begin());
    if (!force_stream && dravik::Round1DenseChosen(g.nodes, nfind, mode)) {
      const int nop[2] = {g.nodes, ld};
      if (mode == dravik::kStreamPlain) {
        dravik::ROUND1_FOR(value.data(), derivs.data(), g.cons.data(), result,
                           nop, g.nlop.data(), g.noper.data(), g.nrop.data(),
                           g.ndxout.data(), g.nvary, nfind, kWkl, no_split,
                           nerr, wl.data(), wr.data(), ndcol.data(), copy, a,
                           bb);
      } else {
        dravik::ROUND1_ACC(value.data(), derivs.data(), g.cons.data(), result,
                           nop, g.nlop.data(), g.noper.data(), g.nrop.data(),
                           g.ndxout.data(), g.nvary, nfind, kWkl, no_split,
                           nerr, wl.data(), wr.data(), ndcol.data(), copy, a,
                           bb, acc_work.data());
      }
      return;
    }
    dravik::ROUND1_STREAM(
        value.data(), g.cons.data(), result, g.nodes, g.nlop.data(),
        g.noper.data(), g.nrop.data(), g.ndxout.data(), g.nvary, nfind, kWkl,
        no_split, nerr, wl.data(), wr.data(), ndcol.data(), copy, a, bb, nslot,
        iwork.data(), d.data(), ldd, stream_work.data(), mode, nullptr);
  }
  void Bound(int stage) {
    const int no_split = 0;
    bound = dravik::ROUND1_BOUND(
        value.data(), g.cons.data(), g.nodes, g.nlop.data(), g.noper.data(),
        g.nrop.data(), g.ndxout.data(), g.nvary, nfind, kWkl, no_split, result,
        b.data(), wl.data(), wr.data(), stage, bound_work.data());
  }
  // One classic evaluation with the bound, repeated with the pairs where
  // the bound asks for it (the analysis's order of steps).
  void Whole() {
    Evaluate(dravik::kStreamAccurate, true);
    Bound(dravik::kBoundDoubleDouble);
    if (nerr == 0 && bound > kRepeatAbove) {
      Evaluate(dravik::kStreamAccurate | dravik::kStreamElementaryPairs, true,
               true);
      Bound(dravik::kBoundPairs);
    }
  }
};

template <class F>
double Seconds(F&& f, long batch) {
  const auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < batch; ++i) f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() /
         static_cast<double>(batch);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{100000}, outputs{1, 10}, shares{25, 50}, windows{8, 1};
  int reps = 9;
  double batch_ms = 40.0;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string key = argv[a];
    if (key == "--ops")
      sizes = ParseList(argv[a + 1]);
    else if (key == "--outputs")
      outputs = ParseList(argv[a + 1]);
    else if (key == "--shares")
      shares = ParseList(argv[a + 1]);
    else if (key == "--windows")
      windows = ParseList(argv[a + 1]);
    else if (key == "--reps")
      reps = std::atoi(argv[a + 1]);
    else if (key == "--batch-ms")
      batch_ms = std::atof(argv[a + 1]);
  }
  const int pairs_mode =
      dravik::kStreamAccurate | dravik::kStreamElementaryPairs;
  for (int ops : sizes) {
    for (int share : shares) {
      for (int window : windows) {
        for (int nfind : outputs) {
          const Graph g = Generate(ops, nfind, share, window);
          Classic c(g, nfind);
          // The point must be one where the bound asks for the repetition.
          c.Evaluate(dravik::kStreamAccurate, true);
          c.Bound(dravik::kBoundDoubleDouble);
          const double before = c.bound;
          c.Evaluate(pairs_mode, true, true);
          c.Bound(dravik::kBoundPairs);
          const double after = c.bound;
          if (c.nerr != 0 || !(before > kRepeatAbove)) {
            std::fprintf(stderr,
                         "bench_elementary: no repetition asked (ops %d, "
                         "outputs %d, share %d, window %d: bound %g, error "
                         "%d)\n",
                         ops, nfind, share, window, before, c.nerr);
            return 1;
          }
          auto plain = [&] { c.Evaluate(dravik::kStreamPlain, false); };
          auto dd = [&] { c.Evaluate(dravik::kStreamAccurate, false); };
          auto bounded = [&] {
            c.Evaluate(dravik::kStreamAccurate, true);
            c.Bound(dravik::kBoundDoubleDouble);
          };
          auto pairs = [&] { c.Evaluate(pairs_mode, false, true); };
          auto streamed = [&] {
            c.Evaluate(dravik::kStreamAccurate, false, true);
          };
          auto whole = [&] { c.Whole(); };
          // Every contender must end without failure.
          int failed = 0;
          plain();
          failed |= c.nerr;
          dd();
          failed |= c.nerr;
          bounded();
          failed |= c.nerr;
          pairs();
          failed |= c.nerr;
          whole();
          failed |= c.nerr;
          streamed();
          failed |= c.nerr;
          if (failed != 0) {
            std::fprintf(stderr, "bench_elementary: an evaluation failed\n");
            return 1;
          }
          const double once = std::max(Seconds(dd, 1), 1e-7);
          const long batch =
              std::max(1L, static_cast<long>(batch_ms * 1e-3 / once));
          std::vector<double> t[6];
          for (int r = 0; r < reps; ++r) {
            t[0].push_back(Seconds(plain, batch));
            t[1].push_back(Seconds(dd, batch));
            t[2].push_back(Seconds(bounded, batch));
            t[3].push_back(Seconds(pairs, batch));
            t[4].push_back(Seconds(whole, batch));
            t[5].push_back(Seconds(streamed, batch));
          }
          std::printf("elem\t%d\t%d\t%d\t%d", ops, nfind, share, window);
          for (const auto& x : t) {
            std::printf("\t%.3f\t%.3f",
                        *std::min_element(x.begin(), x.end()) * 1e6,
                        Median(x) * 1e6);
          }
          std::printf("\t%.2e\t%.2e\n", before, after);
        }
      }
    }
  }
  return 0;
}
