// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The weight-matrix store: recycling of columns, growth, initialization,
// compaction in both modes, copies, byte counts and index failures.
#include "store/wmatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "store/brennik.h"
#include "store/brennik_a.h"
#include "store_fixture.h"

namespace dravik::matrixtest {
namespace {

using MatrixStore = MatrixTest;

std::vector<int> ActiveList(wmatrix& store) {
  std::vector<int> live;
  for (int k = store.First(); k != 0; k = store.Next(k)) live.push_back(k);
  return live;
}

TEST_F(MatrixStore, HandsOutTheLowestReleasedColumnAndGrowsWithHeadroom) {
  double data[3] = {2.0, -3.0, 5.0};
  wmatrix store;
  store.Init(data, 3, 0.0);
  EXPECT_EQ(store.Capacity(), 0);
  EXPECT_EQ(store.Allocate(), 4);
  EXPECT_EQ(store.Allocate(), 5);
  EXPECT_EQ(store.Allocate(), 6);
  EXPECT_EQ(store.Capacity(), 0);  // grown only at the first access
  store.ReleaseColumn(store.Column(5));
  EXPECT_EQ(store.Capacity(), 16);
  EXPECT_EQ(ActiveList(store), (std::vector<int>{1, 2, 3, 4, 6}));
  EXPECT_EQ(store.Allocate(), 5);
  EXPECT_EQ(store.Allocate(), 7);
  EXPECT_EQ(ActiveList(store), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  // The inputs the growth made: value and variance datum^2 in B.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(store.Column(i).m_nKind, kInputColumn);
    EXPECT_EQ(store.Column(i).m_dValue, data[i - 1]);
    EXPECT_EQ(store.EntryB(i, i), data[i - 1] * data[i - 1]);
  }
}

// A store that grows one column at a time grows by at least a quarter each
// time beyond its first steps (a fixed step copied the whole triangle once
// every ten columns), and every entry written before a growth is kept.
TEST_F(MatrixStore, GrowsByAFractionAndKeepsEveryEntry) {
  double data[2] = {1.5, -2.5};
  wmatrix store;
  store.Init(data, 2, 0.0);
  std::vector<int> capacities;
  constexpr int kColumns = 1200;
  auto entry = [](int p, int q) { return q + p / 4096.0; };
  for (int k = 3; k <= kColumns; ++k) {
    ASSERT_EQ(store.Allocate(), k);
    CBrennikCol& column = store.Column(k);
    column.m_nKind = kOperationResult;
    for (int t = 1; t <= k; ++t) {
      store.EntryA(t, k) = entry(t, k);
      store.EntryB(t, k) = -entry(t, k);
    }
    if (capacities.empty() || capacities.back() != store.Capacity()) {
      capacities.push_back(store.Capacity());
    }
  }
  ASSERT_GE(capacities.size(), 2u);
  for (size_t g = 1; g < capacities.size(); ++g) {
    const int before = capacities[g - 1];
    EXPECT_GE(capacities[g], std::max(before + before / 4, before + 1))
        << "growth " << g;
  }
  // From 16 columns to 1200 by a quarter at least: about 20 growths, where
  // steps of ten columns took 118.
  EXPECT_LE(capacities.size(), 25u);
  EXPECT_LE(store.Capacity(), kColumns + kColumns / 4 + 10);
  for (int q = 3; q <= kColumns; ++q) {
    for (int p = 1; p <= q; ++p) {
      ASSERT_EQ(store.EntryA(p, q), entry(p, q)) << p << "," << q;
      ASSERT_EQ(store.EntryB(q, p), -entry(p, q)) << p << "," << q;
    }
  }
  // The inputs keep what Init gave them.
  EXPECT_EQ(store.EntryB(2, 2), 6.25);
  EXPECT_EQ(store.EntryA(1, 1), 0.0);
}

// A long sequence of hand-outs and releases against a model of the live
// set: every hand-out is the lowest free column (or the next new one), and
// the active list is the live columns in increasing order, through growths
// and a copy of the store in the middle.
TEST_F(MatrixStore, HandOutsAndReleasesFollowTheLiveSet) {
  double data[3] = {1.0, 2.0, 3.0};
  wmatrix store;
  store.Init(data, 3, 0.0);
  std::vector<int> live = {1, 2, 3};
  int highest = 3;
  uint32_t state = 12345u;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int step = 0; step < 4000; ++step) {
    if (step == 2000) {
      wmatrix copy(store);
      ASSERT_EQ(ActiveList(copy), live);
      ASSERT_EQ(copy.Allocate(), [&] {
        for (int k = 1; k <= highest; ++k) {
          if (!std::binary_search(live.begin(), live.end(), k)) return k;
        }
        return highest + 1;
      }());
    }
    // Grow most of the time early, shrink later.
    const bool hand_out =
        live.empty() || next() % 100 < (step < 2500 ? 60u : 35u);
    if (hand_out) {
      int expected = highest + 1;
      for (int k = 1; k <= highest; ++k) {
        if (!std::binary_search(live.begin(), live.end(), k)) {
          expected = k;
          break;
        }
      }
      ASSERT_EQ(store.Allocate(), expected) << "step " << step;
      highest = std::max(highest, expected);
      live.insert(std::lower_bound(live.begin(), live.end(), expected),
                  expected);
    } else {
      const int k = live[next() % live.size()];
      store.ReleaseColumn(store.Column(k));
      live.erase(std::lower_bound(live.begin(), live.end(), k));
    }
    if (step % 97 == 0) {
      ASSERT_EQ(ActiveList(store), live) << "step " << step;
    }
  }
  EXPECT_EQ(ActiveList(store), live);
  EXPECT_GT(highest, 300);
}

TEST_F(MatrixStore, ReleasingAFreeColumnChangesNothing) {
  double data[2] = {1.0, 2.0};
  wmatrix store;
  store.Init(data, 2, 1.0);
  store.ReleaseColumn(store.Column(2));
  ASSERT_EQ(ActiveList(store), (std::vector<int>{1}));
  store.ReleaseColumn(store.Column(2));
  EXPECT_EQ(store.Column(2).m_nRefs, 0);
  EXPECT_EQ(ActiveList(store), (std::vector<int>{1}));
  EXPECT_EQ(store.Allocate(), 2);
}

TEST_F(MatrixStore, IndexFailuresAreTextRecords) {
  double data[2] = {1.0, 2.0};
  wmatrix two;
  two.Init(data, 2, 0.0);
  ASSERT_EQ(two.First(), 1);  // grows to 12 columns
  wmatrix single;
  single.SetSingle(true);
  single.Init(data, 2, 0.0);
  ASSERT_EQ(single.First(), 1);

  const char* kStore = "Index out of range in wmatrix.";
  const char* kColumn = "Index out of range in CBrennikCol.";
  struct Case {
    const char* what;
    std::function<void()> access;
    const char* text;
  } cases[] = {
      {"column 0", [&] { two.Column(0); }, kStore},
      {"negative column", [&] { two.Column(-1); }, kStore},
      {"column above capacity", [&] { two.Column(13); }, kStore},
      {"entry above capacity", [&] { two.EntryA(2, 13); }, kStore},
      {"entry above capacity, swapped", [&] { two.EntryB(13, 2); }, kStore},
      {"row 0", [&] { two.EntryA(0, 3); }, kColumn},
      {"B in single mode", [&] { single.EntryB(1, 2); }, kColumn},
  };
  for (const Case& c : cases) {
    CException failure = Failure(c.access);
    EXPECT_EQ(failure.m_nCode, kText) << c.what;
    EXPECT_EQ(TextOf(failure), c.text) << c.what;
  }
}

TEST_F(MatrixStore, EmptyStoreHasNoPackedMatrices) {
  wmatrix store;
  EXPECT_EQ(store.PackedA(), nullptr);
  EXPECT_EQ(store.PackedB(), nullptr);
  EXPECT_EQ(store.First(), 0);
}

// A constant column keeps stale entries with columns that were not alive
// beside it; when it becomes an input again they must not survive.
TEST_F(MatrixStore, InitClearsEveryInputColumn) {
  double data[2] = {3.0, 4.0};
  wmatrix store;
  store.Init(data, 2, 0.0);
  store.EntryB(1, 2) = 7.0;
  store.EntryA(1, 2) = 7.0;
  store.Column(2).m_nKind = kConstantColumn;
  store.ResetLists();
  store.Init(data, 2, 0.0);
  EXPECT_EQ(store.EntryA(1, 2), 0.0);
  EXPECT_EQ(store.EntryB(1, 2), 0.0);
  EXPECT_EQ(store.EntryB(2, 2), 16.0);
  EXPECT_EQ(store.Column(2).m_nKind, kInputColumn);
}

// Eight live columns with A(p, q) = 100p + q and B(p, q) = -(100p + q);
// outputs held in columns 2 (output 3), 5 (output 1) and 7 (output 2).
void FillEightColumns(wmatrix& store) {
  store.Init(nullptr, 0, 1.0);
  for (int k = 1; k <= 8; ++k) ASSERT_EQ(store.Allocate(), k);
  for (int q = 1; q <= 8; ++q) {
    store.Column(q).m_nKind = kOperationResult;
    store.Column(q).m_dValue = 10.0 * q;
    for (int p = 1; p <= q; ++p) {
      store.EntryA(p, q) = 100.0 * p + q;
      if (!store.Single()) store.EntryB(p, q) = -(100.0 * p + q);
    }
  }
  store.Column(2).m_nKind = 3;
  store.Column(5).m_nKind = 1;
  store.Column(7).m_nKind = 2;
}

void ExpectCompactedAs(wmatrix& store, const std::vector<int>& old_index) {
  const int m = static_cast<int>(old_index.size());
  EXPECT_EQ(ActiveList(store), (std::vector<int>{1, 2, 3}));
  for (int i = 1; i <= m; ++i) {
    EXPECT_EQ(store.Column(i).m_dValue, 10.0 * old_index[i - 1]);
    for (int j = i; j <= m; ++j) {
      int p = std::min(old_index[i - 1], old_index[j - 1]);
      int q = std::max(old_index[i - 1], old_index[j - 1]);
      EXPECT_EQ(store.EntryA(i, j), 100.0 * p + q) << i << "," << j;
      if (!store.Single()) {
        EXPECT_EQ(store.EntryB(i, j), -(100.0 * p + q));
      }
    }
  }
  EXPECT_EQ(store.Allocate(), 4);  // the free list starts after the outputs
}

TEST_F(MatrixStore, CompactKeepsColumnOrderWithTwoMatrices) {
  wmatrix store;
  FillEightColumns(store);
  store.Compact();
  ExpectCompactedAs(store, {2, 5, 7});
  EXPECT_EQ(store.Column(1).m_nKind, 3);
  EXPECT_EQ(store.Column(2).m_nKind, 1);
  EXPECT_EQ(store.Column(3).m_nKind, 2);
}

// While a run records, A and B share one array entry by entry; Compact
// hands out the outputs' matrices as two packed triangles, one after the
// other, and the next run returns to the shared layout.
TEST_F(MatrixStore, CompactHandsOutThePackedMatricesOfTheOutputs) {
  wmatrix store;
  FillEightColumns(store);
  EXPECT_EQ(store.PackedB(), nullptr);  // not separated before Compact
  store.Compact();
  const std::vector<int> old_index = {2, 5, 7};
  auto expect_packed = [&](const wmatrix& s, const char* what) {
    ASSERT_NE(s.PackedA(), nullptr) << what;
    ASSERT_NE(s.PackedB(), nullptr) << what;
    EXPECT_EQ(s.PackedB(), s.PackedA() + 6) << what;
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= j; ++i) {
        const int e = i + j * (j - 1) / 2 - 1;
        const int p = std::min(old_index[i - 1], old_index[j - 1]);
        const int q = std::max(old_index[i - 1], old_index[j - 1]);
        EXPECT_EQ(s.PackedA()[e], 100.0 * p + q) << what << " " << i << j;
        EXPECT_EQ(s.PackedB()[e], -(100.0 * p + q)) << what << " " << i << j;
      }
    }
  };
  expect_packed(store, "compacted");
  // A second Compact changes nothing; a copy keeps the layout.
  store.Compact();
  expect_packed(store, "compacted twice");
  wmatrix copy(store);
  expect_packed(copy, "copy");
  ExpectCompactedAs(copy, old_index);

  // The next run: inputs cleared over the former outputs' storage, and A
  // and B of new columns kept apart.
  double data[2] = {3.0, -4.0};
  store.ResetLists();
  store.Init(data, 2, 0.0);
  EXPECT_EQ(store.PackedB(), nullptr);
  EXPECT_EQ(store.EntryA(1, 1), 0.0);
  EXPECT_EQ(store.EntryA(1, 2), 0.0);
  EXPECT_EQ(store.EntryA(2, 2), 0.0);
  EXPECT_EQ(store.EntryB(1, 2), 0.0);
  EXPECT_EQ(store.EntryB(1, 1), 9.0);
  EXPECT_EQ(store.EntryB(2, 2), 16.0);
  ASSERT_EQ(store.Allocate(), 3);
  for (int p = 1; p <= 3; ++p) {
    store.EntryA(p, 3) = p;
    store.EntryB(3, p) = -p;
  }
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(store.EntryA(3, p), p);
    EXPECT_EQ(store.EntryB(p, 3), -p);
  }
  EXPECT_EQ(store.EntryB(2, 2), 16.0);
}

// The same operations give the same matrices, to the last bit, in a run
// on a fresh object, in the next run on the object whose store Compact
// separated, and in a run on a copy of that object.
TEST_F(MatrixStore, RunsAfterCompactGiveTheSameMatrices) {
  double data[3] = {1.5, -2.25, 0.75};
  auto run = [&](CBrennik& b, std::vector<double>& a_out,
                 std::vector<double>& b_out) {
    b.Store().ResetLists();
    b.Prepare(data, 1, -1);
    b.InitStore();
    double x[3];
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = b.AddInput(x[i]);
    const double t = x[0] * x[1];
    const int ct = b.AddOperation(kMultiply, c[0], t, x[0], c[1], x[1]);
    const double y1 = t + x[2];
    const int cy1 = b.AddOperation(kAdd, ct, y1, t, c[2], x[2]);
    b.Release(ct);
    const double y2 = x[0] / x[2];
    const int cy2 = b.AddOperation(kDivide, c[0], y2, x[0], c[2], x[2]);
    const double y3 = std::sqrt(y1 * y1);
    const int cs = b.AddOperation(kMultiply, cy1, y1 * y1, y1, cy1, y1);
    const int cy3 = b.AddOperation(kSquareRoot, cs, y3, y1 * y1, 0, 0.0);
    b.AddOutput(cy2, y2);
    b.AddOutput(cy1, y1);
    b.AddOutput(cy3, y3);
    b.Compact();
    ASSERT_EQ(b.GetOutSize(), 3);
    a_out.assign(9, 0.0);
    b_out.assign(9, 0.0);
    b.GetMatrices(a_out.data(), b_out.data());
  };
  CBrennik first(data, 3, 1);
  std::vector<double> a1, b1, a2, b2, a3, b3;
  run(first, a1, b1);
  HostPtr<CBrennik> copy = first.Clone();
  run(first, a2, b2);
  run(*copy, a3, b3);
  for (int e = 0; e < 9; ++e) {
    EXPECT_EQ(a2[e], a1[e]) << e;
    EXPECT_EQ(b2[e], b1[e]) << e;
    EXPECT_EQ(a3[e], a1[e]) << e;
    EXPECT_EQ(b3[e], b1[e]) << e;
  }
  // The matrices are not trivial: the rounding and the data parts differ.
  EXPECT_NE(a1[0], 0.0);
  EXPECT_NE(b1[0], 0.0);
  EXPECT_NE(a1[1], b1[1]);
}

TEST_F(MatrixStore, CompactPutsOutputKInColumnKWithOneMatrix) {
  wmatrix store;
  store.SetSingle(true);
  FillEightColumns(store);
  store.Compact();
  ExpectCompactedAs(store, {5, 7, 2});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(store.Column(k).m_nKind, k);
}

TEST_F(MatrixStore, CopyIsTrimmedToTheColumnsHandedOut) {
  double data[4] = {1.0, -2.0, 3.0, 0.5};
  wmatrix store;
  store.Init(data, 4, 0.0);
  ASSERT_EQ(store.First(), 1);
  ASSERT_EQ(store.Capacity(), 14);
  store.EntryA(2, 3) = 0.25;
  store.ReleaseColumn(store.Column(3));

  wmatrix copy(store);
  EXPECT_EQ(copy.Capacity(), 4);
  EXPECT_EQ(ActiveList(copy), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(copy.EntryA(2, 3), 0.25);
  EXPECT_EQ(copy.EntryB(4, 4), 0.25);
  EXPECT_EQ(copy.Allocate(), 3);

  // A source still waiting to grow is copied with the growth's headroom.
  wmatrix pending;
  pending.Init(data, 4, 0.0);
  wmatrix pending_copy(pending);
  EXPECT_EQ(pending_copy.Capacity(), 14);
  EXPECT_EQ(ActiveList(pending_copy), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(pending_copy.Column(2).m_dValue, -2.0);
}

// Capacity 10: 40 * 10 + 8 * 55 bytes with one triangle, + 8 * 110 with two.
TEST_F(MatrixStore, ByteCountsOfTenColumns) {
  double data[10] = {};
  CBrennik two(data, 10, 1);
  two.InitStore();
  ASSERT_EQ(two.Store().First(), 1);
  CBrennikA single(data, 10);
  single.InitStore();
  ASSERT_EQ(single.Store().First(), 1);
  EXPECT_EQ(two.GetUsedBytes(), 1280);
  EXPECT_EQ(single.GetUsedBytes(), 840);

  HostPtr<CBrennik> two_copy = two.Clone();
  HostPtr<CBrennik> single_copy = single.Clone();
  EXPECT_EQ(two_copy->Store().Capacity(), 10);
  EXPECT_EQ(two_copy->GetAllocatedBytes(), 1280);
  EXPECT_EQ(single_copy->GetAllocatedBytes(), 840);
  EXPECT_EQ(single_copy->GetPackedB(), nullptr);
  EXPECT_NE(single_copy->GetPackedA(), nullptr);
}

}  // namespace
}  // namespace dravik::matrixtest
