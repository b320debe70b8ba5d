// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SEARCH_FOR: each routine run in one block laid out by the shared table
// follows the same trajectory as the routine given arrays of its own, writes
// nothing outside the block it was given, and ends as its routine ends.
#include "numeric/search_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/protocol.h"
#include "host/test_host.h"
#include "search/recording_objective.h"

namespace dravik {
namespace {

using searchtest::HostWindow;
using searchtest::Point;
using searchtest::RecordingObjective;

class SearchForTest : public ::testing::Test {
 protected:
  void SetUp() override { testhost::Reset(); }
  void TearDown() override { testhost::Reset(); }
};

// A concave value with its maximum away from the start, so that every
// routine moves through expansions, contractions and rotations.
double Bowl(const Point& x, int) {
  double v = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = x[i] - 0.5 * static_cast<double>(i + 1);
    v -= d * d;
  }
  return v;
}

// The routine with arrays sized and placed by the test fixture, which
// repeats the drivers' sizes independently of the shared table.
void RunDirect(int method, Point& d, RecordingObjective& objective) {
  if (method == kMethodRosen) searchtest::RunRosen(d, objective);
  if (method == kMethodMds) searchtest::RunMds(d, objective);
  if (method == kMethodNms) searchtest::RunNms(d, objective);
}

constexpr int kGuard = 16;  // guard cells on each side of a block

// A block of `count` cells inside guards of a bit pattern no routine writes.
template <typename T>
struct Guarded {
  explicit Guarded(std::size_t count, T mark)
      : cells(count + 2 * kGuard, mark), mark_(mark) {}
  T* data() { return cells.data() + kGuard; }
  bool GuardsIntact(std::size_t count) const {
    for (int k = 0; k < kGuard; ++k) {
      if (std::memcmp(&cells[k], &mark_, sizeof(T)) != 0) return false;
      if (std::memcmp(&cells[kGuard + count + k], &mark_, sizeof(T)) != 0)
        return false;
    }
    return true;
  }
  std::vector<T> cells;
  T mark_;
};

TEST_F(SearchForTest, SharedLayoutFollowsTheRoutinesOwnArrays) {
  const double mark = std::nan("0x5a5a");
  for (int method : {kMethodRosen, kMethodMds, kMethodNms}) {
    for (int n : {1, 2, 5}) {
      Point start(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) start[i] = 2.0 - 0.75 * i;
      Point direct = start;
      RecordingObjective expected(n, Bowl, 400);
      RunDirect(method, direct, expected);

      const auto doubles =
          static_cast<std::size_t>(SearchWorkDoubles<long long>(method, n));
      const auto integers =
          static_cast<std::size_t>(SearchWorkIntegers<long long>(method, n));
      EXPECT_EQ(SearchWorkDoubles<double>(method, n),
                static_cast<double>(doubles));
      Guarded<double> work(doubles, mark);
      Guarded<int> order(integers, -7);
      Point shared = start;
      RecordingObjective observed(n, Bowl, 400);
      SEARCH_FOR(method, shared.data(), n, work.data(), order.data(), observed,
                 HostWindow());

      EXPECT_EQ(observed.points(), expected.points())
          << "method " << method << ", n " << n;
      EXPECT_EQ(shared, direct) << "method " << method << ", n " << n;
      EXPECT_TRUE(work.GuardsIntact(doubles))
          << "method " << method << ", n " << n;
      EXPECT_TRUE(order.GuardsIntact(integers))
          << "method " << method << ", n " << n;
    }
  }
}

TEST_F(SearchForTest, EndsAsItsRoutineEnds) {
  // Values rising with every call: every Rosenbrock trial succeeds and the
  // search runs its ten stages (the stage limit); the simplex searches end
  // by the stop flag at call 60; a code without a routine calls nothing.
  // The Rosenbrock count: the start, two coarse stages (5 sweeps of the 2
  // directions) while the value is at most 20, then eight fine ones (9).
  struct Case {
    int method;
    SearchEnd end;
    int calls;
  };
  const Case cases[] = {
      {kMethodRosen, SearchEnd::kStageLimit, 1 + 2 * 5 * 2 + 8 * 9 * 2},
      {kMethodMds, SearchEnd::kNoProgress, 60},
      {kMethodNms, SearchEnd::kNoProgress, 60},
      {kMethodNms + 1, SearchEnd::kNoProgress, 0}};
  for (const Case& c : cases) {
    const int n = 2;
    Point d = {1.0, -1.0};
    std::vector<double> work(
        static_cast<std::size_t>(SearchWorkDoubles<long long>(c.method, n)) +
        1);
    std::vector<int> order(
        static_cast<std::size_t>(SearchWorkIntegers<long long>(c.method, n)) +
        1);
    RecordingObjective objective(
        n, [](const Point&, int call) { return static_cast<double>(call); },
        c.method == kMethodRosen ? 0 : 60);
    EXPECT_EQ(SEARCH_FOR(c.method, d.data(), n, work.data(), order.data(),
                         objective, HostWindow()),
              c.end)
        << "method " << c.method;
    EXPECT_EQ(objective.calls(), c.calls) << "method " << c.method;
  }
}

}  // namespace
}  // namespace dravik
