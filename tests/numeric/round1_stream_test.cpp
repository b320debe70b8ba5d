// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_STREAM against the reference kernels ROUND1_FOR, ROUND1_ACC and
// ROUND1_EXACT on a table of graphs (sizes around the block length, one and
// many outputs, composed graphs, unused nodes, repeated operands), for every
// measure code in each derivative stage; failures in the forward pass, in
// the measures and by the poll; the slots' bound on working memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "numeric/round1_stream.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

using testing::Graph;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kUntouched = -7.0;
constexpr int kMeasures[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4};
// Every derivative stage, and the two that can form the local partials
// again in the sweep instead of keeping them from the forward pass.
constexpr int kStreamModes[] = {
    kStreamPlain, kStreamAccurate, kStreamExactData,
    kStreamPlain | kStreamFormPartials, kStreamAccurate | kStreamFormPartials};
constexpr int kSweptModes[] = {kStreamPlain, kStreamAccurate,
                               kStreamPlain | kStreamFormPartials,
                               kStreamAccurate | kStreamFormPartials};

struct Outcome {
  double result = kUntouched;
  int nerr = 99;
  std::vector<double> value, a, b;
};

Outcome RunReference(const Graph& g, const std::vector<double>& x, int npick,
                     int ntop, int mode, int to_copy) {
  Outcome o;
  const int nodes = g.Nodes(), nfind = g.Nfind();
  const int ld = std::max(nodes, g.nvary + 2 * nfind);
  o.value.assign(ld, 0.0);
  std::copy(x.begin(), x.end(), o.value.begin());
  std::vector<double> derivs(std::size_t(ld) * nfind), wl(ld), wr(ld);
  std::vector<double> work(Round1AccWork(ld, nfind));
  std::vector<int> ndcol(nfind);
  o.a.assign(std::size_t(nfind) * g.Operations(), kUntouched);
  o.b.assign(std::size_t(nfind) * g.nvary, kUntouched);
  const int nop[2] = {nodes, ld};
  const double* cons = g.cons.empty() ? nullptr : g.cons.data();
  const int stage = Round1StreamStage(mode);
  auto call = stage == kStreamPlain ? 0 : stage == kStreamAccurate ? 1 : 2;
  if (call == 0) {
    ROUND1_FOR(o.value.data(), derivs.data(), cons, o.result, nop,
               g.nlop.data(), g.noper.data(), g.nrop.data(), g.outputs.data(),
               g.nvary, nfind, npick, ntop, o.nerr, wl.data(), wr.data(),
               ndcol.data(), to_copy, o.a.data(), o.b.data());
  } else if (call == 1) {
    ROUND1_ACC(o.value.data(), derivs.data(), cons, o.result, nop,
               g.nlop.data(), g.noper.data(), g.nrop.data(), g.outputs.data(),
               g.nvary, nfind, npick, ntop, o.nerr, wl.data(), wr.data(),
               ndcol.data(), to_copy, o.a.data(), o.b.data(), work.data());
  } else {
    ROUND1_EXACT(o.value.data(), derivs.data(), cons, o.result, nop,
                 g.nlop.data(), g.noper.data(), g.nrop.data(),
                 g.outputs.data(), g.nvary, nfind, npick, ntop, o.nerr,
                 wl.data(), wr.data(), ndcol.data(), to_copy, o.a.data(),
                 o.b.data(), work.data());
  }
  o.value.resize(nodes);
  return o;
}

struct StreamSetup {
  std::vector<int> iwork;
  int nslot = 0;
  explicit StreamSetup(const Graph& g) : iwork(2 * std::size_t(g.Nodes())) {
    const int nodes = g.Nodes(), nfind = g.Nfind();
    nslot = ROUND1_SLOTS(nodes, g.nlop.data(), g.noper.data(), g.nrop.data(),
                         g.outputs.data(), g.nvary, nfind, iwork.data());
  }
};

// The streamed evaluation with work space for `nslot` slots (by default
// the count of ROUND1_SLOTS).
Outcome RunStream(const Graph& g, const std::vector<double>& x, int npick,
                  int ntop, int mode, int to_copy,
                  const Round1Poll* poll = nullptr, int nslot = 0) {
  Outcome o;
  StreamSetup setup(g);
  if (nslot > 0) setup.nslot = nslot;
  const int nodes = g.Nodes(), nfind = g.Nfind();
  std::vector<int> iwork(Round1StreamIntWork(nodes, setup.nslot));
  o.value.assign(nodes, 0.0);
  std::copy(x.begin(), x.end(), o.value.begin());
  const int ldd = static_cast<int>(Round1StreamRows(g.nvary, nfind));
  std::vector<double> d(std::size_t(ldd) * nfind), wl(nodes), wr(nodes);
  std::vector<double> work(Round1StreamWork(nodes, setup.nslot, nfind, mode));
  std::vector<int> ndcol(nfind);
  o.a.assign(std::size_t(nfind) * g.Operations(), kUntouched);
  o.b.assign(std::size_t(nfind) * g.nvary, kUntouched);
  const double* cons = g.cons.empty() ? nullptr : g.cons.data();
  ROUND1_STREAM(o.value.data(), cons, o.result, nodes, g.nlop.data(),
                g.noper.data(), g.nrop.data(), g.outputs.data(), g.nvary,
                nfind, npick, ntop, o.nerr, wl.data(), wr.data(),
                ndcol.data(), to_copy, o.a.data(), o.b.data(), setup.nslot,
                iwork.data(), d.data(), ldd, work.data(), mode, poll);
  return o;
}

// A random graph: `ops` operations over `nvary` data items, the left
// operand among the last few nodes, the right one anywhere below (long live
// ranges), now and then a constant or the left operand again (x * x); a
// division, square root, negation or exponential among the four arithmetic
// codes; values kept in [0.25, 4] by redrawing. With `composed`, the first
// `exact_run` operations and about one in five later ones are error-free
// (negative code). Outputs: `nfind` random operations (repeats allowed, in
// no order) and, when `last_output`, the last operation.
Graph RandomGraph(int nvary, int ops, int nfind, unsigned seed, bool composed,
                  int exact_run, bool last_output) {
  std::mt19937 rng(seed);
  Graph g(nvary);
  const int c1 = g.Constant(0.75);
  const int c2 = g.Constant(1.25);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  std::vector<double> v(1, 0.0);
  for (int i = 0; i < nvary; ++i) v.push_back(u(rng));
  auto val = [&](int ref) {
    return ref == c1 ? 0.75 : ref == c2 ? 1.25 : v[ref];
  };
  for (int n = 1; n <= ops; ++n) {
    const int i = nvary + n;
    std::uniform_int_distribution<int> back(1, std::min(6, i - 1));
    std::uniform_int_distribution<int> any(1, i - 1);
    std::uniform_int_distribution<int> pick(0, 19);
    int code = 1, left = 0, right = 0;
    double y = 0.0;
    for (int attempt = 0; attempt < 16; ++attempt) {
      left = i - back(rng);
      const int r = pick(rng);
      right = r == 0 ? c1 : r == 1 ? c2 : r == 2 ? left : any(rng);
      const int c = pick(rng);
      code = c < 4 ? 1 : c < 8 ? 2 : c < 12 ? 3 : c < 15 ? 4 : c < 17 ? 5
             : c < 18 ? 6 : 8;
      const double l = val(left), rv = val(right);
      switch (code) {
        case 1: y = l + rv; break;
        case 2: y = l - rv; break;
        case 3: y = l * rv; break;
        case 4: y = l / rv; break;
        case 5: y = l > 0.0 ? std::sqrt(l) : -1e9; break;
        case 6: y = -l; break;
        default: y = std::exp(l); break;
      }
      if (std::fabs(y) >= 0.25 && std::fabs(y) <= 4.0) break;
      code = 1;
      right = any(rng);
      y = l + val(right);
      if (std::fabs(y) >= 0.25 && std::fabs(y) <= 4.0) break;
      code = 2;
      y = l - val(right);
      if (std::fabs(y) >= 0.25 && std::fabs(y) <= 4.0) break;
      code = 6;
      y = -l;
    }
    const bool exact = composed && (n <= exact_run || pick(rng) < 4);
    g.Op(exact ? -code : code, left, code <= 4 ? right : 0);
    v.push_back(y);
  }
  std::uniform_int_distribution<int> op(nvary + 1, nvary + ops);
  for (int j = 0; j < nfind - (last_output ? 1 : 0); ++j) g.Output(op(rng));
  if (last_output) g.Output(nvary + ops);
  return g;
}

std::vector<double> DataPoint(const Graph& g, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  std::vector<double> x;
  // The same draw as RandomGraph's first values, so that the graph's values
  // stay in range at this point.
  for (int i = 0; i < g.nvary; ++i) x.push_back(u(rng));
  return x;
}

// First rounded node after the leading error-free run, as the recording
// layer computes it (-1: none).
int SplitNode(const Graph& g) {
  for (int i = g.nvary + 1; i <= g.Nodes(); ++i) {
    if (g.noper[i - 1] > 0) return i;
  }
  return -1;
}

struct GraphCase {
  const char* name;
  int nvary, ops, nfind;
  bool composed;
  int exact_run;
  bool last_output;
};

// Sizes below, at and above one and two blocks (64 nodes), and long ones;
// one output and many, more outputs than data items, composed graphs.
const GraphCase kGraphs[] = {
    {"one_op", 2, 1, 1, false, 0, true},
    {"block_minus_one", 3, 63, 1, false, 0, true},
    {"block", 3, 64, 2, false, 0, true},
    {"block_plus_one", 3, 65, 3, false, 0, true},
    {"two_blocks", 4, 128, 5, false, 0, false},
    {"two_blocks_plus_one", 4, 129, 1, false, 0, true},
    {"many_outputs", 5, 700, 12, false, 0, true},
    {"long_one_output", 6, 3000, 1, false, 0, true},
    {"long_many_outputs", 6, 2500, 9, false, 0, false},
    {"fewer_ops_than_outputs", 3, 2, 4, false, 0, true},
    {"composed_short", 3, 40, 2, true, 3, true},
    {"composed_blocks", 4, 300, 4, true, 10, true},
    {"composed_long", 5, 2000, 7, true, 70, false},
    {"composed_all_exact", 3, 90, 2, true, 90, true},
};

// The bound of round1_stream.h for each measure, relative to the reference.
double Tolerance(int npick, int nfind, int ops) {
  if (npick >= 1 && npick <= 4) return 64.0 * (nfind + 2) * kEps;
  if (npick < 0) return (ops + 1) * kEps;
  return 0.0;  // the same operations: bit for bit
}

class Round1StreamTable : public ::testing::TestWithParam<GraphCase> {};

TEST_P(Round1StreamTable, AgreesWithReferenceForEveryMeasureAndStage) {
  const GraphCase& c = GetParam();
  const unsigned seed = 1000u + static_cast<unsigned>(c.ops) * 7u +
                        static_cast<unsigned>(c.nfind);
  const Graph g = RandomGraph(c.nvary, c.ops, c.nfind, seed, c.composed,
                              c.exact_run, c.last_output);
  const std::vector<double> x = DataPoint(g, seed);
  const std::vector<int> splits =
      c.composed ? std::vector<int>{SplitNode(g)} : std::vector<int>{0};
  for (int ntop : splits) {
    for (int mode : kStreamModes) {
      for (int npick : kMeasures) {
        for (int to_copy : {0, 1}) {
          const std::string at = std::string(c.name) + " mode " +
                                 std::to_string(mode) + " npick " +
                                 std::to_string(npick) + " copy " +
                                 std::to_string(to_copy) + " ntop " +
                                 std::to_string(ntop);
          const Outcome ref = RunReference(g, x, npick, ntop, mode, to_copy);
          const Outcome got = RunStream(g, x, npick, ntop, mode, to_copy);
          ASSERT_EQ(got.nerr, ref.nerr) << at;
          ASSERT_EQ(got.value, ref.value) << at;
          const double tol = Tolerance(npick, c.nfind, c.ops);
          if (!std::isfinite(ref.result)) {
            // An overflowed sensitivity: both numbers are not finite.
            EXPECT_FALSE(std::isfinite(got.result)) << at;
          } else if (tol == 0.0) {
            EXPECT_EQ(got.result, ref.result) << at;
          } else {
            EXPECT_LE(std::fabs(got.result - ref.result),
                      tol * std::fabs(ref.result))
                << at << ": " << got.result << " vs " << ref.result;
          }
          if (to_copy != 0) {
            EXPECT_EQ(got.b, ref.b) << at;
            EXPECT_EQ(got.a, ref.a) << at;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, Round1StreamTable, ::testing::ValuesIn(kGraphs),
    [](const ::testing::TestParamInfo<GraphCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A graph of `ops` operations whose measures stay well conditioned however
// long it is: a random graph of 600 operations (as in the table above), then
// each output carried on by a chain of multiplications and divisions by
// 0.75, in turn, up to the length; the outputs are the chains' ends. (A long
// random graph's generalized singular value problem is so ill conditioned
// that its numbers differ between the plain and the double-double stage of
// the same kernel by far more than the agreement bound.)
Graph LongGraph(int nvary, int ops, int nfind, unsigned seed) {
  const int core = std::min(ops, 600);
  Graph g = RandomGraph(nvary, core, nfind, seed, false, 0, true);
  std::vector<int> ends = g.outputs;
  g.outputs.clear();
  const int c = g.Constant(0.75);
  for (int k = 0; g.Operations() < ops; ++k) {
    int& end = ends[static_cast<std::size_t>(k % nfind)];
    end = g.Op((k / nfind) % 2 == 0 ? 3 : 4, end, c);
  }
  for (int end : ends) g.Output(end);
  return g;
}

// The classic analysis runs the dense kernel on one side of the bound of
// Round1DenseChosen and the streamed sweep on the other: on graphs just
// below and just above each edge (one output at kDenseOneOutputNodes with
// double-double derivatives, two
// and ten outputs at kDenseSweepBytes in double), the side chosen flips
// there and both evaluations give the same numbers for every measure code,
// in the stages that edge concerns.
TEST(Round1Stream, BothSidesOfTheDenseBoundAgree) {
  struct Edge {
    int nfind;
    long long nodes;  // the last node count that runs the dense kernel
    std::vector<int> modes;
  };
  const Edge edges[] = {
      {1, kDenseOneOutputNodes, {int{kStreamAccurate}, int{kStreamExactData}}},
      {2, kDenseSweepBytes / (8 * 2), {int{kStreamPlain}}},
      {int{kDenseFewOutputs}, kDenseSweepBytes / (8 * kDenseFewOutputs),
       {int{kStreamPlain}}},
  };
  const int nvary = 12;
  for (const Edge& e : edges) {
    for (long long nodes : {e.nodes, e.nodes + 1}) {
      const int ops = static_cast<int>(nodes) - nvary;
      const unsigned seed = 77u + static_cast<unsigned>(e.nfind);
      const Graph g = LongGraph(nvary, ops, e.nfind, seed);
      const std::vector<double> x = DataPoint(g, seed);
      for (int mode : e.modes) {
        EXPECT_EQ(Round1DenseChosen(nodes, e.nfind, mode), nodes == e.nodes)
            << nodes << " nodes, " << e.nfind << " outputs, mode " << mode;
        // Past the edge of the one-output and the few-output rules no
        // dense evaluation is chosen in any stage.
        EXPECT_FALSE(Round1DenseChosen(e.nodes + 1, e.nfind, mode));
        for (int npick : kMeasures) {
          const std::string at = std::to_string(nodes) + " nodes, " +
                                 std::to_string(e.nfind) + " outputs, mode " +
                                 std::to_string(mode) + " npick " +
                                 std::to_string(npick);
          const Outcome ref = RunReference(g, x, npick, 0, mode, 0);
          const Outcome got = RunStream(g, x, npick, 0, mode, 0);
          ASSERT_EQ(got.nerr, ref.nerr) << at;
          ASSERT_EQ(got.value, ref.value) << at;
          // Codes 1..4 on long graphs: the reference forms the Gram matrix
          // of the rounding block by sums over all its rows, within about
          // ops * u, beside the factor's own c * nfind * u.
          const double tol =
              npick >= 1 && npick <= 4
                  ? Tolerance(npick, e.nfind, ops) + ops * kEps
                  : Tolerance(npick, e.nfind, ops);
          if (!std::isfinite(ref.result)) {
            EXPECT_FALSE(std::isfinite(got.result)) << at;
          } else if (tol == 0.0) {
            EXPECT_EQ(got.result, ref.result) << at;
          } else {
            EXPECT_LE(std::fabs(got.result - ref.result),
                      tol * std::fabs(ref.result))
                << at << ": " << got.result << " vs " << ref.result;
          }
        }
      }
    }
  }
  // One output in double runs the dense kernel at every size.
  for (long long nodes : {kDenseOneOutputNodes, kDenseOneOutputNodes + 1,
                          1LL << 30}) {
    EXPECT_TRUE(Round1DenseChosen(nodes, 1, kStreamPlain)) << nodes;
  }
  // More outputs than the few-output rule, and the accurate stages with
  // more than one output, always stream.
  EXPECT_FALSE(Round1DenseChosen(nvary + 1, kDenseFewOutputs + 1, kStreamPlain));
  EXPECT_FALSE(Round1DenseChosen(nvary + 1, 2, kStreamAccurate));
  EXPECT_FALSE(Round1DenseChosen(nvary + 1, 2, kStreamExactData));
}

// Every measure must have been computed on some graph of the table (and not
// failed everywhere): the agreement above would otherwise be vacuous.
TEST(Round1Stream, TableReachesEveryMeasure) {
  for (int npick : kMeasures) {
    if (npick == 0 || npick == 5) continue;
    int successes = 0;
    for (const GraphCase& c : kGraphs) {
      const unsigned seed = 1000u + static_cast<unsigned>(c.ops) * 7u +
                            static_cast<unsigned>(c.nfind);
      const Graph g = RandomGraph(c.nvary, c.ops, c.nfind, seed, c.composed,
                                  c.exact_run, c.last_output);
      const Outcome o = RunStream(g, DataPoint(g, seed), npick,
                                  c.composed ? SplitNode(g) : 0,
                                  kStreamAccurate, 0);
      if (o.nerr == 0 && o.result > 0.0 && std::isfinite(o.result)) {
        ++successes;
      }
    }
    EXPECT_GE(successes, 4) << "npick " << npick;
  }
}

// Failures in the forward pass (a zero divisor, a negative radicand, at a
// node in the middle of several blocks) and in the measures (a zero
// denominator, fewer operations than outputs, a zero output): the same
// failure number and RESULT 0.0 on both paths, in every stage.
TEST(Round1Stream, FailuresMatchTheReference) {
  struct Case {
    const char* name;
    int npick;
    int nerr;
  };
  // Chain x1 + x2 ... with node 150 replaced by a failing operation.
  auto chain = [](int failing_code, int right_is_zero) {
    Graph g(3);
    int prev = 1;
    for (int n = 1; n <= 300; ++n) {
      if (n == 150) {
        const int z = g.Op(2, 3, 3);  // x3 - x3 = 0
        prev = failing_code == 4 ? g.Op(4, prev, z)
                                 : g.Op(5, right_is_zero ? z : g.Op(6, prev));
        continue;
      }
      prev = g.Op(n % 3 == 0 ? 3 : 1, prev, 2);
    }
    g.Output(prev);
    return g;
  };
  const std::vector<double> x = {1.0, 0.5, 2.0};
  for (int mode : kStreamModes) {
    for (int npick : kMeasures) {
      const Graph div = chain(4, 1);
      const Graph root = chain(5, 0);
      for (const Graph* g : {&div, &root}) {
        const Outcome ref = RunReference(*g, x, npick, 0, mode, 1);
        const Outcome got = RunStream(*g, x, npick, 0, mode, 1);
        EXPECT_NE(ref.nerr, 0);
        EXPECT_EQ(got.nerr, ref.nerr) << mode << " " << npick;
        EXPECT_EQ(got.result, ref.result);
      }
    }
  }
  // Measure failures: data 0 makes the relative denominators 0 (GETER1,
  // code -1) and the componentwise condition number's output 0 (code 6);
  // three outputs of two operations (code 1..4).
  Graph zero(2);
  zero.Output(zero.Op(3, 1, 2));
  Graph short_graph(2);
  const int s1 = short_graph.Op(1, 1, 2);
  const int s2 = short_graph.Op(3, s1, 2);
  short_graph.Output(s1);
  short_graph.Output(s2);
  short_graph.Output(s2);
  const Case cases[] = {{"geter zero data", -1, nerr::kGeter},
                        {"condit zero output", 6, nerr::kCondit},
                        {"omega short", 2, nerr::kOmega},
                        {"omega short jwl", 3, nerr::kOmega}};
  for (const Case& k : cases) {
    const Graph& g = k.npick == 2 || k.npick == 3 ? short_graph : zero;
    const std::vector<double> at =
        k.npick == 2 || k.npick == 3 ? std::vector<double>{1.5, 2.5}
                                     : std::vector<double>{0.0, 0.0};
    for (int mode : kSweptModes) {
      const Outcome ref = RunReference(g, at, k.npick, 0, mode, 0);
      const Outcome got = RunStream(g, at, k.npick, 0, mode, 0);
      EXPECT_EQ(ref.nerr, k.nerr) << k.name;
      EXPECT_EQ(got.nerr, k.nerr) << k.name;
      EXPECT_EQ(got.result, 0.0) << k.name;
    }
  }
}

// The poll is asked after every block of every pass; a 0 ends the
// evaluation in the middle of the sweep with kStreamStopped and RESULT 0.
TEST(Round1Stream, PollIsAskedEveryBlockAndStops) {
  struct Counter {
    int calls = 0;
    int stop_at = -1;
  };
  auto go_on = [](void* state) {
    Counter* c = static_cast<Counter*>(state);
    ++c->calls;
    return c->calls == c->stop_at ? 0 : 1;
  };
  const Graph g = RandomGraph(4, 1000, 3, 77u, false, 0, true);
  const Graph composed = RandomGraph(4, 1000, 3, 78u, true, 5, true);
  const int blocks = (1000 + kStreamBlock - 1) / kStreamBlock;
  for (int mode : kSweptModes) {
    Counter all;
    Round1Poll poll{go_on, &all};
    Outcome o = RunStream(g, DataPoint(g, 77u), 4, 0, mode, 0, &poll);
    EXPECT_EQ(o.nerr, 0);
    EXPECT_EQ(all.calls, blocks);
    Counter both;
    poll.state = &both;
    o = RunStream(composed, DataPoint(composed, 78u), 4, SplitNode(composed),
                  mode, 0, &poll);
    EXPECT_EQ(both.calls, 2 * blocks);
    Counter stop;
    stop.stop_at = 5;
    poll.state = &stop;
    o = RunStream(g, DataPoint(g, 77u), 4, 0, mode, 0, &poll);
    EXPECT_EQ(o.nerr, kStreamStopped);
    EXPECT_EQ(o.result, 0.0);
    EXPECT_EQ(stop.calls, 5);
  }
}

// A work space of fewer slots than the sweep needs ends the evaluation with
// kStreamSlots and RESULT 0.0 (never a write outside it); ROUND1_SLOTS's
// count is enough, on plain and composed graphs, in both stages.
TEST(Round1Stream, TooFewSlotsAreReportedAndTheCountSuffices) {
  const Graph plain = RandomGraph(4, 500, 3, 91u, false, 0, true);
  const Graph composed = RandomGraph(4, 500, 3, 92u, true, 20, true);
  for (const Graph* g : {&plain, &composed}) {
    const int ntop = g == &composed ? SplitNode(*g) : 0;
    const StreamSetup setup(*g);
    const std::vector<double> x = DataPoint(*g, g == &plain ? 91u : 92u);
    for (int mode : kSweptModes) {
      const Outcome ref = RunReference(*g, x, 4, ntop, mode, 0);
      const Outcome enough = RunStream(*g, x, 4, ntop, mode, 0);
      EXPECT_EQ(enough.nerr, 0);
      EXPECT_NEAR(enough.result, ref.result, 1e3 * kEps * ref.result);
      // The data items and the outputs alone exceed the first capacity; the
      // others fail later, in the middle of the sweep: the count is exact.
      for (int cap : {g->nvary + 1, setup.nslot / 2 + 1, setup.nslot - 1}) {
        if (cap >= setup.nslot) continue;
        const Outcome few = RunStream(*g, x, 4, ntop, mode, 0, nullptr, cap);
        EXPECT_EQ(few.nerr, kStreamSlots) << cap;
        EXPECT_EQ(few.result, 0.0);
      }
    }
  }
}

// Working memory: on a chain whose operands reach back at most W nodes,
// the slots number at most the data items, the outputs and W + 1, however
// long the chain; and slots are shared, not one per node.
TEST(Round1Stream, SlotsBoundedByWidthNotLength) {
  for (int ops : {100, 10000, 200000}) {
    const int nvary = 4, window = 5, nfind = 3;
    Graph g(nvary);
    std::mt19937 rng(5u);
    for (int n = 1; n <= ops; ++n) {
      const int i = nvary + n;
      std::uniform_int_distribution<int> back(1, std::min(window, i - 1));
      g.Op(1 + n % 3, i - back(rng), 1 + n % nvary);
    }
    g.Output(nvary + ops / 3);
    g.Output(nvary + ops / 2);
    g.Output(nvary + ops);
    const StreamSetup s(g);
    EXPECT_LE(s.nslot, nvary + nfind + window + 1) << ops;
    EXPECT_GE(s.nslot, nvary + 1) << ops;
  }
}

}  // namespace
}  // namespace dravik
