// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The kept graphs of one algorithm: most recently used first, no graph
// twice, and bounded in number and in bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "graph/graph_cache.h"

namespace dravik {
namespace {

// A graph of `operations` additions x + c whose guard compares node 1 with
// the constant `tag`: graphs of different tags are different graphs.
KeptGraph Graph(double tag, int32_t operations = 3) {
  KeptGraph g;
  g.cons = {tag};
  for (int32_t i = 0; i < operations; ++i) {
    g.left.push_back(i == 0 ? 1 : 1 + i);
    g.oper.push_back(1);
    g.right.push_back(-1);
  }
  g.out = {1 + operations};
  Guard guard;
  guard.left = 1;
  guard.relation = kGuardLess;
  guard.right = -1;
  guard.outcome = true;
  g.guards.Add(guard);
  return g;
}

std::vector<double> Tags(const CGraphCache& cache) {
  std::vector<double> tags;
  for (int32_t i = 0; i < cache.Size(); ++i) tags.push_back(cache.At(i).cons[0]);
  return tags;
}

TEST(GraphCacheTest, KeepsTheMostRecentlyUsedUpToTheBound) {
  CGraphCache cache;
  for (int32_t i = 1; i <= kKeptGraphs + 3; ++i) cache.Keep(Graph(i));
  ASSERT_EQ(cache.Size(), kKeptGraphs);
  // Newest first; the three oldest left.
  EXPECT_EQ(cache.At(0).cons[0], kKeptGraphs + 3);
  EXPECT_EQ(cache.At(kKeptGraphs - 1).cons[0], 4);
  EXPECT_EQ(cache.Bytes(), kKeptGraphs * Graph(1).Bytes());

  // Taking one out and keeping it again makes it the newest, not a second
  // entry; the bytes follow.
  KeptGraph taken = cache.Take(kKeptGraphs - 1);
  EXPECT_EQ(taken.cons[0], 4);
  EXPECT_EQ(cache.Size(), kKeptGraphs - 1);
  EXPECT_EQ(cache.Bytes(), (kKeptGraphs - 1) * Graph(1).Bytes());
  cache.Keep(std::move(taken));
  EXPECT_EQ(cache.At(0).cons[0], 4);
  EXPECT_EQ(cache.Size(), kKeptGraphs);
}

TEST(GraphCacheTest, AnEqualGraphReplacesTheOneKeptBefore) {
  CGraphCache cache;
  cache.Keep(Graph(1));
  cache.Keep(Graph(2));
  cache.Keep(Graph(1));
  EXPECT_EQ(Tags(cache), (std::vector<double>{1, 2}));
  EXPECT_EQ(cache.Bytes(), 2 * Graph(1).Bytes());

  // Graphs that differ only in a guard's outcome, in an operation, in the
  // split node or in the sign of a zero constant are different graphs.
  KeptGraph outcome = Graph(1);
  Guard flipped = outcome.guards.Items()[0];
  flipped.outcome = false;
  outcome.guards.Clear();
  outcome.guards.Add(flipped);
  KeptGraph operation = Graph(1);
  operation.oper[1] = 3;
  KeptGraph top = Graph(1);
  top.top = 2;
  cache.Keep(std::move(outcome));
  cache.Keep(std::move(operation));
  cache.Keep(std::move(top));
  EXPECT_EQ(cache.Size(), 5);
  cache.Keep(Graph(0.0));
  cache.Keep(Graph(-0.0));
  EXPECT_EQ(cache.Size(), 7);
  EXPECT_TRUE(std::signbit(cache.At(0).cons[0]));
  EXPECT_FALSE(std::signbit(cache.At(1).cons[0]));
}

TEST(GraphCacheTest, TheByteBoundDropsTheOldestAndRefusesAGraphBeyondIt) {
  // Graphs of a little over a third of the bound: two fit, a third pushes
  // the oldest out.
  const int32_t third = static_cast<int32_t>(kKeptBytes / 12 / 3) + 1000;
  CGraphCache cache;
  cache.Keep(Graph(1, third));
  cache.Keep(Graph(2, third));
  ASSERT_EQ(cache.Size(), 2);
  cache.Keep(Graph(3, third));
  EXPECT_EQ(Tags(cache), (std::vector<double>{3, 2}));
  EXPECT_LE(cache.Bytes(), kKeptBytes);

  // A graph beyond the bound on its own is not kept, and drops nothing.
  const int32_t beyond = static_cast<int32_t>(kKeptBytes / 12) + 1;
  cache.Keep(Graph(4, beyond));
  EXPECT_EQ(Tags(cache), (std::vector<double>{3, 2}));

  cache.Clear();
  EXPECT_EQ(cache.Size(), 0);
  EXPECT_EQ(cache.Bytes(), 0);
}

}  // namespace
}  // namespace dravik
