// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND2_STREAM against the reference ROUND2_FOR on a table of graph pairs
// (sizes around the block length, one and many outputs, fewer operations
// than outputs, unused operations, repeated operands) for every measure code
// of the comparison, with and without the host matrices; failures in the
// forward pass and in the measures, overflowed sensitivities, the poll, too
// few slots and the slots' bound on working memory.
#include "numeric/round2_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "numeric/round2.h"
#include "numeric/round_failure.h"

namespace dravik {
namespace {

using testing::Graph;
using testing::ToTwoColumn;
using testing::TwoColumn;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kUntouched = -7.0;
// The comparison's codes, and two that name no comparison (RESULT stays).
constexpr int kMeasures[] = {1, 2, -1, -2, 0, 3};

struct Outcome {
  double result = kUntouched;
  int nerr = 99;
  std::vector<double> value, a, b;
};

// Buffers of one evaluation of the pair, as the analysis lays them out: a
// row capacity above the larger algorithm's operations.
struct Pair {
  TwoColumn t;
  int nvary = 0, nfind = 0, rows = 0;
  Pair(const Graph& g1, const Graph& g2)
      : t(ToTwoColumn(g1, g2)),
        nvary(g1.nvary),
        nfind(g1.Nfind()),
        rows(std::max(t.nops[0], t.nops[1]) + 1) {}
  int Limits(int k) const { return k == 0 ? t.ldn : k == 1 ? t.ldc : t.ldx; }
  void Prepare(Outcome& o) const {
    o.value.assign(2 * std::size_t(rows), 0.0);
    o.a.assign(std::size_t(nfind) * t.nops[0], kUntouched);
    o.b.assign(std::size_t(nfind) * t.nops[1], kUntouched);
  }
  // The values of the operations in use (the rest of the buffer is not
  // written by either routine).
  std::vector<double> Values(const Outcome& o) const {
    std::vector<double> v;
    for (int alg = 0; alg < 2; ++alg) {
      v.insert(v.end(), o.value.begin() + std::ptrdiff_t(alg) * rows,
               o.value.begin() + std::ptrdiff_t(alg) * rows + t.nops[alg]);
    }
    return v;
  }
  // The larger of the two algorithms' slot counts.
  int Slots() const {
    int most = 0;
    for (int alg = 0; alg < 2; ++alg) {
      std::vector<int> iwork(
          Round2SlotsIntWork(t.nops[alg]));
      const int n = ROUND2_SLOTS(t.nops[alg], t.nlop.data() + alg * t.ldn,
                                 t.noper.data() + alg * t.ldn,
                                 t.nrop.data() + alg * t.ldn,
                                 t.ndxout.data() + alg * t.ldx, nvary, nfind,
                                 iwork.data());
      most = std::max(most, n);
    }
    return most;
  }
};

Outcome RunReference(const Pair& p, const std::vector<double>& x, int npick,
                     int to_copy, const Round1Poll* poll = nullptr) {
  Outcome o;
  p.Prepare(o);
  const int outcap = p.nfind + 1;
  std::vector<double> derivs(2 * std::size_t(p.rows) * outcap);
  std::vector<double> wl(2 * std::size_t(p.rows)), wr(2 * std::size_t(p.rows));
  std::vector<int> ndcol(p.nfind);
  const int nop[4] = {p.t.nops[0], p.t.nops[1], p.rows, outcap};
  const int limits[3] = {p.Limits(0), p.Limits(1), p.Limits(2)};
  ROUND2_FOR(o.value.data(), derivs.data(), x.data(), p.t.cons.data(),
             o.result, nop, p.t.nlop.data(), p.t.noper.data(),
             p.t.nrop.data(), p.t.ndxout.data(), p.nvary, p.nfind, npick,
             o.nerr, wl.data(), wr.data(), ndcol.data(), limits, to_copy,
             o.a.data(), o.b.data(), poll);
  return o;
}

// The streamed evaluation with work space for `nslot` slots (by default
// the larger count of ROUND2_SLOTS).
Outcome RunStream(const Pair& p, const std::vector<double>& x, int npick,
                  int to_copy, const Round1Poll* poll = nullptr,
                  int nslot = -1) {
  Outcome o;
  p.Prepare(o);
  if (nslot < 0) nslot = p.Slots();
  std::vector<double> wl(2 * std::size_t(p.rows)), wr(2 * std::size_t(p.rows));
  std::vector<int> iwork(Round2StreamIntWork(p.rows, nslot));
  std::vector<double> work(Round2StreamWork(nslot, p.nfind));
  const int nop[3] = {p.t.nops[0], p.t.nops[1], p.rows};
  const int limits[3] = {p.Limits(0), p.Limits(1), p.Limits(2)};
  ROUND2_STREAM(o.value.data(), x.data(), p.t.cons.data(), o.result, nop,
                p.t.nlop.data(), p.t.noper.data(), p.t.nrop.data(),
                p.t.ndxout.data(), p.nvary, p.nfind, npick, o.nerr, wl.data(),
                wr.data(), limits, to_copy, o.a.data(), o.b.data(), nslot,
                iwork.data(), work.data(), poll);
  return o;
}

// A random graph of one algorithm of a comparison at the data point
// DataPoint(nvary, seed) (positive codes only):
// `ops` operations over `nvary` data items, the left operand among the last
// few nodes, the right one anywhere below (long live ranges), now and then
// a constant or the left operand again (x * x); divisions, square roots,
// negations and exponentials among the four arithmetic codes; values kept
// in [0.25, 4] by redrawing. Outputs: `nfind` random operations (repeats
// allowed, in no order), the last one the last operation; with `chain`,
// each output is then carried on by multiplications and divisions by 0.75
// up to `chain` further operations (long graphs whose measures stay well
// conditioned).
Graph RandomGraph(int nvary, int ops, int nfind, unsigned seed,
                  int chain = 0);

std::vector<double> DataPoint(int nvary, unsigned seed);

// The same at the data point DataPoint(nvary, data_seed), the operations
// drawn from `seed`.
Graph RandomGraphAt(int nvary, int ops, int nfind, unsigned seed,
                    unsigned data_seed, int chain = 0) {
  std::mt19937 rng(seed);
  Graph g(nvary);
  const int c1 = g.Constant(0.75);
  const int c2 = g.Constant(1.25);
  std::vector<double> v(1, 0.0);
  for (double xi : DataPoint(nvary, data_seed)) v.push_back(xi);
  auto val = [&](int ref) {
    return ref == c1 ? 0.75 : ref == c2 ? 1.25 : v[ref];
  };
  for (int n = 1; n <= ops; ++n) {
    const int i = nvary + n;
    std::uniform_int_distribution<int> back(1, std::min(6, i - 1));
    std::uniform_int_distribution<int> any(1, i - 1);
    std::uniform_int_distribution<int> pick(0, 19);
    int code = 6, left = i - back(rng), right = 0;
    double y = -val(left);
    for (int attempt = 0; attempt < 16; ++attempt) {
      const int l_ref = i - back(rng);
      const int r = pick(rng);
      const int r_ref = r == 0 ? c1 : r == 1 ? c2 : r == 2 ? l_ref : any(rng);
      const int c = pick(rng);
      const int cd = c < 4 ? 1 : c < 8 ? 2 : c < 12 ? 3 : c < 15 ? 4
                     : c < 17 ? 5 : c < 18 ? 6 : 8;
      const double l = val(l_ref), rv = val(r_ref);
      const double z = cd == 1 ? l + rv : cd == 2 ? l - rv : cd == 3 ? l * rv
                       : cd == 4 ? l / rv : cd == 5 ? std::sqrt(std::fabs(l))
                       : cd == 6 ? -l : std::exp(l);
      if (cd == 5 && l <= 0.0) continue;
      if (std::fabs(z) >= 0.25 && std::fabs(z) <= 4.0) {
        code = cd, left = l_ref, right = cd <= 4 ? r_ref : 0, y = z;
        break;
      }
    }
    g.Op(code, left, right);
    v.push_back(y);
  }
  std::uniform_int_distribution<int> op(nvary + 1, nvary + ops);
  for (int j = 0; j < nfind - 1; ++j) g.Output(op(rng));
  g.Output(nvary + ops);
  if (chain > 0) {
    std::vector<int> ends = g.outputs;
    g.outputs.clear();
    const int c = g.Constant(0.75);
    for (int k = 0; k < chain; ++k) {
      int& end = ends[static_cast<std::size_t>(k % nfind)];
      end = g.Op((k / nfind) % 2 == 0 ? 3 : 4, end, c);
    }
    for (int end : ends) g.Output(end);
  }
  return g;
}

Graph RandomGraph(int nvary, int ops, int nfind, unsigned seed, int chain) {
  return RandomGraphAt(nvary, ops, nfind, seed, seed, chain);
}

std::vector<double> DataPoint(int nvary, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  std::vector<double> x;
  for (int i = 0; i < nvary; ++i) x.push_back(u(rng));
  return x;
}

struct PairCase {
  const char* name;
  int nvary, ops1, ops2, nfind, chain;
};

// Sizes below, at and above one and two blocks (64 operations), and long
// ones; one output and many (each width the sweep is compiled for, 1 to 8,
// and wider ones); algorithms of different lengths; fewer operations than
// outputs and exactly as many.
const PairCase kPairs[] = {
    {"one_op", 2, 1, 1, 1, 0},
    {"block_minus_one", 3, 63, 40, 1, 0},
    {"block", 3, 64, 64, 2, 0},
    {"block_plus_one", 3, 65, 70, 3, 0},
    {"two_blocks", 4, 128, 90, 5, 0},
    {"two_blocks_plus_one", 4, 129, 129, 1, 0},
    {"four_outputs", 4, 300, 280, 4, 0},
    {"six_outputs", 4, 200, 260, 6, 0},
    {"seven_outputs", 5, 330, 300, 7, 0},
    {"eight_outputs", 5, 500, 450, 8, 0},
    {"many_outputs", 5, 700, 650, 12, 0},
    {"long_one_output", 6, 3000, 2800, 1, 0},
    {"long_many_outputs", 6, 400, 380, 9, 2600},
    {"fewer_ops_than_outputs", 3, 2, 5, 4, 0},
    {"as_many_ops_as_outputs", 3, 3, 7, 3, 0},
};

// The bound of round2_stream.h for each measure, relative to the
// reference: the sums of squares for the Frobenius comparisons (and the
// 2-norm one of a single output), the Gram matrices for the others (whose
// reduction in the reference has an error growing with the length).
double Tolerance(int npick, int nfind, int ops1, int ops2) {
  if ((npick == 1 || npick == 2) && nfind > 1) {
    return (64.0 * (nfind + 2) + ops1 + ops2) * kEps;
  }
  return ((double(nfind) * (ops1 + ops2)) / 2.0 + nfind + 3) * kEps;
}

void ExpectAgree(const Pair& p, const Outcome& ref, const Outcome& got,
                 double tol, const std::string& at) {
  ASSERT_EQ(got.nerr, ref.nerr) << at;
  ASSERT_EQ(p.Values(got), p.Values(ref)) << at;
  if (!std::isfinite(ref.result)) {
    // An overflowed sensitivity: both numbers are not finite.
    EXPECT_FALSE(std::isfinite(got.result)) << at;
  } else if (ref.result == kUntouched || ref.nerr != 0) {
    EXPECT_EQ(got.result, ref.result) << at;
  } else {
    EXPECT_LE(std::fabs(got.result - ref.result), tol * std::fabs(ref.result))
        << at << ": " << got.result << " vs " << ref.result;
  }
}

// The reference and the streamed sweep of p at x for every measure,
// without and with the host matrices; `check` sees each pair of outcomes
// with the measure, the copy flag and a label naming them.
template <class Check>
void CompareEveryMeasure(const Pair& p, const std::vector<double>& x,
                         const std::string& name, Check check) {
  for (int npick : kMeasures) {
    for (int to_copy : {0, 1}) {
      const std::string at = name + " npick " + std::to_string(npick) +
                             " copy " + std::to_string(to_copy);
      const Outcome ref = RunReference(p, x, npick, to_copy);
      const Outcome got = RunStream(p, x, npick, to_copy);
      check(npick, to_copy, at, ref, got);
    }
  }
}

class Round2StreamTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(Round2StreamTable, AgreesWithReferenceForEveryMeasure) {
  const PairCase& c = GetParam();
  const unsigned seed = 500u + static_cast<unsigned>(c.ops1) * 7u +
                        static_cast<unsigned>(c.nfind);
  const Graph g1 = RandomGraph(c.nvary, c.ops1, c.nfind, seed, c.chain);
  const Graph g2 = RandomGraphAt(c.nvary, c.ops2, c.nfind, seed + 1, seed, c.chain);
  const Pair p(g1, g2);
  const std::vector<double> x = DataPoint(c.nvary, seed);
  int compared_jw = 0, compared_er = 0;
  CompareEveryMeasure(p, x, c.name, [&](int npick, int to_copy,
                                        const std::string& at,
                                        const Outcome& ref, const Outcome& got) {
    ExpectAgree(p, ref, got,
                Tolerance(npick, c.nfind, g1.Operations(), g2.Operations()), at);
    if (ref.nerr == 0 && ref.result != kUntouched) {
      ++(npick > 0 ? compared_jw : compared_er);
    }
    if (to_copy != 0) {
      EXPECT_EQ(got.a, ref.a) << at;
      EXPECT_EQ(got.b, ref.b) << at;
    }
  });
  // Each pair yields numbers to compare: the Frobenius comparisons in both
  // directions (with and without host matrices), and the 2-norm ones at
  // least in one direction (a singular reference factor fails the other,
  // in both paths alike) except with fewer operations than outputs.
  EXPECT_EQ(compared_er, 4) << c.name;
  if (c.nfind == 1) {
    EXPECT_EQ(compared_jw, 4) << c.name;
  } else if (std::string(c.name) != "fewer_ops_than_outputs") {
    EXPECT_GE(compared_jw, 2) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Round2StreamTable, ::testing::ValuesIn(kPairs),
    [](const ::testing::TestParamInfo<PairCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A failing operation in the middle of either algorithm (a zero divisor, a
// square root of a negative value, an exponential that overflows, each at
// operation 150 of 300), and a sensitivity that overflows while every value
// stays finite (a rounding row of infinities early in a sweep of 300 more
// operations): both evaluations fail with the same number, or both give a
// number that is not finite, for every measure.
TEST(Round2Stream, FailuresMidSweepAgree) {
  struct FailureCase {
    const char* name;
    int alg;       // the algorithm holding the fault
    int expected;  // the failure number (0: an overflowed sensitivity)
  };
  const FailureCase cases[] = {
      {"zero_divisor", 2, nerr::kDivisionByZero},
      {"negative_radicand", 1, nerr::kSquareRootOfNegative},
      {"exp_overflow", 2, nerr::kOverflow},
      {"overflowed_sensitivity", 1, 0},
  };
  auto set_op = [](Graph& g, int op, int code, int left, int right) {
    const std::size_t at = std::size_t(g.nvary + op - 1);
    g.nlop[at] = left;
    g.noper[at] = code;
    g.nrop[at] = right;
  };
  const int nvary = 4;
  const unsigned seed = 31u;
  for (const FailureCase& f : cases) {
    Graph g[2] = {RandomGraph(nvary, 300, 3, seed),
                  RandomGraphAt(nvary, 300, 3, seed + 1, seed)};
    Graph& bad = g[f.alg - 1];
    const int n149 = nvary + 149;
    if (f.expected == nerr::kDivisionByZero) {
      set_op(bad, 149, 2, 1, 1);  // x1 - x1
      set_op(bad, 150, 4, n149 - 1, n149);
    } else if (f.expected == nerr::kSquareRootOfNegative) {
      set_op(bad, 149, 6, 1, 0);  // -x1
      set_op(bad, 150, 5, n149, 0);
    } else if (f.expected == nerr::kOverflow) {
      set_op(bad, 149, 3, 1, bad.Constant(1e4));  // exp(1e4 * x1)
      set_op(bad, 150, 8, n149, 0);
    } else {
      // ((x1 + 1e300) - 1e300) * 1e10 is 0, but the sum's rounding row is
      // 1e300 * 1e10; added to the last operation, it becomes the output.
      const int huge = bad.Constant(1e300);
      const int t = bad.Op(1, 1, huge);
      const int u = bad.Op(2, t, huge);
      const int w = bad.Op(3, u, bad.Constant(1e10));
      bad.outputs.back() = bad.Op(1, w, nvary + 300);
    }
    const Pair p(g[0], g[1]);
    const std::vector<double> x = DataPoint(nvary, seed);
    int not_finite = 0;
    CompareEveryMeasure(p, x, f.name, [&](int npick, int to_copy,
                                          const std::string& at,
                                          const Outcome& ref,
                                          const Outcome& got) {
      if (f.expected != 0) {
        EXPECT_EQ(ref.nerr, f.expected) << at;
        EXPECT_EQ(ref.result, 0.0) << at;
      }
      ExpectAgree(p, ref, got, Tolerance(npick, 3, p.t.nops[0], p.t.nops[1]),
                  at);
      if (ref.nerr != 0 || !std::isfinite(ref.result)) ++not_finite;
      if (to_copy != 0 && ref.nerr == 0) {
        EXPECT_EQ(got.a, ref.a) << at;
        EXPECT_EQ(got.b, ref.b) << at;
      }
    });
    // The overflow reaches every comparison code (ER1/2 as an infinite
    // number, the others as a failure or a zero ratio).
    if (f.expected == 0) {
      EXPECT_GE(not_finite, 4) << f.name;
    }
  }
}

// The poll: asked once per block of operations of each forward pass (the
// count running on across both algorithms, as in the reference) and once
// per block of each backward sweep; a 0 from it ends the evaluation at once
// with kStreamStopped and RESULT 0, whichever pass it stops.
TEST(Round2Stream, PollIsAskedPerBlockAndStopsAnywhere) {
  struct Counter {
    int calls = 0;
    int stop_at = -1;  // the call that answers 0 (-1: never)
  };
  auto go_on = [](void* state) {
    Counter& c = *static_cast<Counter*>(state);
    ++c.calls;
    return c.calls == c.stop_at ? 0 : 1;
  };
  const Graph g1 = RandomGraph(3, 300, 2, 7u);
  const Graph g2 = RandomGraphAt(3, 200, 2, 8u, 7u);
  const Pair p(g1, g2);
  const std::vector<double> x = DataPoint(3, 7u);
  const int ops1 = g1.Operations(), ops2 = g2.Operations();
  const int blocks = (ops1 + ops2) / kStreamBlock +
                     (ops1 + kStreamBlock - 1) / kStreamBlock +
                     (ops2 + kStreamBlock - 1) / kStreamBlock;
  Counter all;
  const Round1Poll poll{go_on, &all};
  const Outcome ref = RunReference(p, x, 1, 0);
  const Outcome full = RunStream(p, x, 1, 0, &poll);
  EXPECT_EQ(full.nerr, 0);
  EXPECT_EQ(all.calls, blocks);
  EXPECT_LE(std::fabs(full.result - ref.result),
            Tolerance(1, 2, ops1, ops2) * ref.result);
  // Stopped in the forward pass, in the first and in the second sweep.
  for (int stop : {1, (ops1 + ops2) / kStreamBlock + 1, blocks - 1, blocks}) {
    Counter c;
    c.stop_at = stop;
    const Round1Poll stopper{go_on, &c};
    for (int npick : {1, -2}) {
      const Outcome got = RunStream(p, x, npick, 1, &stopper);
      EXPECT_EQ(got.nerr, kStreamStopped) << stop;
      EXPECT_EQ(got.result, 0.0) << stop;
      EXPECT_EQ(c.calls, stop) << stop;
      c.calls = 0;
    }
  }
}

// Too few slots end the evaluation with kStreamSlots (and RESULT 0) at any
// capacity below the count, and the count itself suffices; on chains of any
// length the count stays that of the graph's width.
TEST(Round2Stream, SlotsAreCountedExactlyAndBoundedByWidth) {
  const Graph g1 = RandomGraph(4, 500, 3, 11u);
  const Graph g2 = RandomGraphAt(4, 450, 3, 12u, 11u);
  const Pair p(g1, g2);
  const std::vector<double> x = DataPoint(4, 11u);
  const int need = p.Slots();
  ASSERT_GT(need, 3);
  for (int nslot : {0, need / 2, need - 1}) {
    const Outcome got = RunStream(p, x, -1, 0, nullptr, nslot);
    EXPECT_EQ(got.nerr, kStreamSlots) << nslot;
    EXPECT_EQ(got.result, 0.0) << nslot;
  }
  const Outcome ref = RunReference(p, x, -1, 0);
  const Outcome exact = RunStream(p, x, -1, 0, nullptr, need);
  EXPECT_EQ(exact.nerr, 0);
  EXPECT_LE(std::fabs(exact.result - ref.result),
            Tolerance(-1, 3, 500, 450) * ref.result);
  for (int ops : {100, 10000, 200000}) {
    Graph chain(2);
    int last = 1;
    for (int i = 0; i < ops; ++i) last = chain.Op(i % 2 == 0 ? 1 : 3, last, 2);
    chain.Output(last);
    chain.Output(last - 1);
    const Pair q(chain, chain);
    EXPECT_EQ(q.Slots(), 2) << ops;
  }
}

// The analysis runs ROUND2_FOR on one side of the bound of
// Round2DenseChosen and ROUND2_STREAM on the other: the side flips at
// kDense2ManyOutputs outputs and at kDense2SweepBytes of dense matrices
// (one output always runs the dense kernel), and
// on a graph pair just above the byte edge (one output fewer than that, long
// chains) both give the same numbers for every comparison code.
TEST(Round2Stream, BothSidesOfTheDenseBoundAgree) {
  EXPECT_TRUE(Round2DenseChosen(1000, 900, kDense2ManyOutputs - 1));
  EXPECT_TRUE(Round2DenseChosen(1LL << 30, 1LL << 30, 1));
  EXPECT_FALSE(Round2DenseChosen(1000, 900, kDense2ManyOutputs));
  const int nfind = static_cast<int>(kDense2ManyOutputs) - 1;
  const long long edge = kDense2SweepBytes / (8 * nfind);  // ops1 + ops2
  EXPECT_TRUE(Round2DenseChosen(edge / 2, edge - edge / 2, nfind));
  EXPECT_FALSE(Round2DenseChosen(edge / 2, edge - edge / 2 + 1, nfind));
  const int nvary = 6;
  const unsigned seed = 91u;
  const int core = 400;
  const Graph g1 = RandomGraph(nvary, core, nfind, seed,
                               static_cast<int>(edge / 2) - core);
  const Graph g2 = RandomGraphAt(nvary, core, nfind, seed + 1, seed,
                                 static_cast<int>(edge - edge / 2) + 1 - core);
  ASSERT_FALSE(
      Round2DenseChosen(g1.Operations(), g2.Operations(), nfind));
  const Pair p(g1, g2);
  const std::vector<double> x = DataPoint(nvary, seed);
  for (int npick : {1, 2, -1, -2}) {
    const Outcome ref = RunReference(p, x, npick, 0);
    const Outcome got = RunStream(p, x, npick, 0);
    ASSERT_EQ(ref.nerr, 0) << npick;
    ExpectAgree(p, ref, got,
                Tolerance(npick, nfind, g1.Operations(), g2.Operations()),
                std::to_string(npick));
  }
}

}  // namespace
}  // namespace dravik
