// Throughput of ROUND1_FOR on generated straight-line graphs.
//
// Each graph has 6 inputs and a given number of operations drawn at random
// from + - * /: the left operand is one of the last few nodes, the right
// operand an input in [0.5, 1.5], so values stay moderate and no divisor is
// zero. Outputs are spread evenly over the operations. The benchmark reports
// graph operations per second for measure codes 0 (evaluation and
// derivatives), 1 ("JWE") and -1 ("ERE"); with more outputs than inputs
// "JWE" ends in its shape failure after reducing the rounding block, which
// the "failure" counter shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "forround/round1.h"

namespace {

constexpr int kInputs = 6;
// Left operands are drawn from this many most recent nodes.
constexpr int kOperandWindow = 8;

struct GeneratedGraph {
  int nvary = kInputs;
  int nodes = kInputs;
  std::vector<int> nlop, noper, nrop, ndxout;
  std::vector<double> data;
};

GeneratedGraph Generate(int operations, int outputs) {
  GeneratedGraph g;
  std::mt19937 rng(12345u + static_cast<unsigned>(operations));
  std::uniform_int_distribution<int> op_code(1, 4);
  std::uniform_int_distribution<int> input(1, kInputs);
  std::uniform_real_distribution<double> value(0.5, 1.5);
  g.nodes = kInputs + operations;
  g.nlop.assign(static_cast<std::size_t>(g.nodes), 0);
  g.noper.assign(static_cast<std::size_t>(g.nodes), 0);
  g.nrop.assign(static_cast<std::size_t>(g.nodes), 0);
  for (int i = kInputs + 1; i <= g.nodes; ++i) {
    const int window = std::min(kOperandWindow, i - 1);
    std::uniform_int_distribution<int> back(1, window);
    g.nlop[static_cast<std::size_t>(i - 1)] = i - back(rng);
    g.noper[static_cast<std::size_t>(i - 1)] = op_code(rng);
    g.nrop[static_cast<std::size_t>(i - 1)] = input(rng);
  }
  for (int j = 1; j <= outputs; ++j) {
    const long long offset = static_cast<long long>(j) * operations / outputs;
    g.ndxout.push_back(kInputs + static_cast<int>(offset));
  }
  for (int i = 0; i < kInputs; ++i) g.data.push_back(value(rng));
  return g;
}

void BM_Round1(benchmark::State& state) {
  const int operations = static_cast<int>(state.range(0));
  const int nfind = static_cast<int>(state.range(1));
  const int npick = static_cast<int>(state.range(2));
  const GeneratedGraph g = Generate(operations, nfind);
  const int ld = std::max(g.nodes, g.nvary + 2 * nfind);
  std::vector<double> value(static_cast<std::size_t>(ld));
  std::vector<double> derivs(static_cast<std::size_t>(ld) *
                             static_cast<std::size_t>(nfind));
  std::vector<double> wgtlft(static_cast<std::size_t>(ld));
  std::vector<double> wgtrgt(static_cast<std::size_t>(ld));
  std::vector<int> ndcol(static_cast<std::size_t>(nfind));
  const double cons[1] = {0.0};
  const int nop[2] = {g.nodes, ld};
  const int no_split = 0;
  const int no_copy = 0;
  double result = 0.0;
  int nerr = 0;
  for (auto _ : state) {
    std::copy(g.data.begin(), g.data.end(), value.begin());
    dravik::ROUND1_FOR(value.data(), derivs.data(), cons, result, nop,
                       g.nlop.data(), g.noper.data(), g.nrop.data(),
                       g.ndxout.data(), g.nvary, nfind, npick, no_split, nerr,
                       wgtlft.data(), wgtrgt.data(), ndcol.data(), no_copy,
                       nullptr, nullptr);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * operations);
  state.counters["failure"] = nerr;
}

BENCHMARK(BM_Round1)
    ->ArgNames({"ops", "outputs", "npick"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 10, 100}, {0, 1, -1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
