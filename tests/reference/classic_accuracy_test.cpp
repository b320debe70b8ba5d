// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The classic analysis at extreme data: its number against the same
// definition evaluated in 400-bit MPFR at the same computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "classic_run.h"
#include "extreme_cases.h"
#include "numeric/round1.h"
#include "numeric/round1_acc.h"
#include "measure_reference.h"

namespace dravik::reference {
namespace {

struct Outcome {
  double result = 0.0;
  int nerr = 0;
  std::vector<double> value;  // node-indexed, [0] unused
};

// One evaluation of the module's classic kernel with buffers sized as the
// analysis object sizes them.
enum class Path { kAccurate, kPlain, kExactData };

Outcome RunClassic(const Graph& g, const std::vector<double>& x, int npick,
                   Path path = Path::kAccurate) {
  ClassicBuffers buf(g, x);
  Outcome out;
  std::vector<double> work(Round1AccWork(buf.ld, buf.nfind));
  if (path == Path::kExactData) {
    ROUND1_EXACT(buf.value.data(), buf.derivs.data(), Constants(g), out.result,
                 buf.nop, g.nlop.data(), g.noper.data(), g.nrop.data(),
                 g.outputs.data(), g.nvary, buf.nfind, npick, 0, out.nerr,
                 buf.wl.data(), buf.wr.data(), buf.ndcol.data(), 0, &buf.a,
                 &buf.b, work.data());
  } else if (path == Path::kPlain) {
    out.nerr = RunRound1For(g, buf, npick, out.result);
  } else {
    ROUND1_ACC(buf.value.data(), buf.derivs.data(), Constants(g), out.result,
               buf.nop, g.nlop.data(), g.noper.data(), g.nrop.data(),
               g.outputs.data(), g.nvary, buf.nfind, npick, 0, out.nerr,
               buf.wl.data(), buf.wr.data(), buf.ndcol.data(), 0, &buf.a,
               &buf.b, work.data());
  }
  out.value = buf.NodeValues();
  return out;
}

double RelativeError(double got, double want) {
  return std::fabs(got - want) / std::fabs(want);
}

TEST(ClassicAccuracy, AgreesWithTheDefinitionAtExtremePoints) {
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const Outcome out = RunClassic(g, c.x, c.npick);
    ASSERT_EQ(out.nerr, 0) << c.name;
    const double want = Measure(g, out.value, c.npick);
    std::printf("[ classic ] %-28s module %.6e  definition %.6e  rel %.1e\n",
                c.name.c_str(), out.result, want,
                RelativeError(out.result, want));
    ASSERT_TRUE(std::isfinite(want)) << c.name;
    EXPECT_LE(RelativeError(out.result, want), c.classic_tolerance) << c.name;
  }
}

// The number at the exact data (forward values in double-double too)
// against the definition at the node values computed in 400 bits from the
// same data. In the demo layout below a11 = 1e-10 the computed values are
// themselves erratic (a root computed as exactly 0), so only this number is
// smooth there.
TEST(ClassicAccuracy, ExactDataAgreesWithTheDefinitionAtTheExactValues) {
  for (const ExtremeCase& c : ExtremeCases()) {
    const Graph g = c.build();
    const Outcome out = RunClassic(g, c.x, c.npick, Path::kExactData);
    ASSERT_EQ(out.nerr, 0) << c.name;
    const double want = Measure(g, ExactValues(g, c.x), c.npick);
    std::printf("[ exact   ] %-28s module %.6e  definition %.6e  rel %.1e\n",
                c.name.c_str(), out.result, want, RelativeError(out.result, want));
    ASSERT_TRUE(std::isfinite(want)) << c.name;
    EXPECT_LE(RelativeError(out.result, want), c.classic_tolerance) << c.name;
  }
}

// Points where the number exists (if huge) and the data factor is far from
// singular in exact arithmetic ("WKE" and "WKL" add the outputs to the
// diagonal of the data block): no failure. Below a11 = 1e-14 the definition
// itself hangs on cancellations beyond 106 bits, so only the absence of a
// failure and a finite number are asked for there.
TEST(ClassicAccuracy, NoFailureWhereTheNumberExists) {
  struct Point {
    const char* name;
    Graph (*build)();
    std::vector<double> x;
  };
  const std::vector<double> five = {1e-12, 2, 3,  4, 5,  1, -1, 2, 1,  3,
                                    2,     1, -1, 4, 1,  3, 2,  1, -1, 2,
                                    1,     4, 2,  3, -1, 1, 2,  3, 4,  5};
  std::vector<double> five8 = five;
  five8[0] = 1e-8;
  const std::vector<Point> points = {
      {"2x2 a11=1e-16", EliminationNoPivot, {1e-16, 4, 3, -3, 3, -3}},
      {"2x2 a11=9e-17", EliminationNoPivot, {9e-17, 4, 3, -3, 3, -3}},
      {"2x2 a11=5e-17", EliminationNoPivot, {5e-17, 4, 3, -3, 3, -3}},
      {"2x2 a11=1e-20", EliminationNoPivot, {1e-20, 4, 3, -3, 3, -3}},
      {"5x5 a11=1e-12", Elimination5, five},
      {"5x5 a11=1e-8", Elimination5, five8},
  };
  for (const Point& p : points) {
    const Graph g = p.build();
    for (int npick : {2, 4}) {
      const Outcome out = RunClassic(g, p.x, npick);
      const double want = Measure(g, out.value, npick);
      const Outcome plain = RunClassic(g, p.x, npick, Path::kPlain);
      std::printf(
          "[ classic ] %-16s code %d module %.6e nerr %d  plain %.6e nerr %d  "
          "definition %.6e\n",
          p.name, npick, out.result, out.nerr, plain.result, plain.nerr, want);
      ASSERT_TRUE(std::isfinite(want)) << p.name;
      EXPECT_EQ(out.nerr, 0) << p.name << " code " << npick;
      EXPECT_TRUE(std::isfinite(out.result)) << p.name;
    }
  }
}

}  // namespace
}  // namespace dravik::reference
