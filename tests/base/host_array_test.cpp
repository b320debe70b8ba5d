// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// HostArray: a host block owned by its object, released on every way out.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "base/memory.h"
#include "host/test_host.h"

namespace dravik {
namespace {

class HostArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::Reset();
    before = testhost::OutstandingBlocks();
  }
  void TearDown() override { testhost::Reset(); }
  long Held() const { return testhost::OutstandingBlocks() - before; }
  long before = 0;
};

TEST_F(HostArrayTest, ReleasesOnDestructionResetAndThrow) {
  {
    HostArray<double> a(8);
    ASSERT_NE(a.get(), nullptr);
    a.get()[7] = 1.5;
    EXPECT_EQ(Held(), 1);
    a.Reset(3);  // the old block goes, a new one comes
    EXPECT_EQ(Held(), 1);
    a.Reset(0);  // none for 0 elements
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(Held(), 0);
    a.Reset(2);
  }
  EXPECT_EQ(Held(), 0);
  try {
    HostArray<int> b(4);
    throw std::runtime_error("leaves the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Held(), 0);
}

TEST_F(HostArrayTest, MovingHandsTheBlockOverOnce) {
  HostArray<int> a(5);
  int* block = a.get();
  HostArray<int> b(std::move(a));
  EXPECT_EQ(b.get(), block);
  EXPECT_EQ(a.get(), nullptr);
  HostArray<int> c(2);
  c = std::move(b);  // c's own block is released
  EXPECT_EQ(c.get(), block);
  EXPECT_EQ(Held(), 1);
}

// An object reached through a virtual base does not start its block: the
// owner must release the whole block (the test host aborts on any other
// address) after running the most derived destructor.
struct Counted {
  static int alive;
  Counted() { ++alive; }
  virtual ~Counted() { --alive; }
  double payload = 0.0;
};
int Counted::alive = 0;
struct Left : virtual Counted {
  double left = 1.0;
};
struct Right : virtual Counted {
  double right = 2.0;
};
struct Both : Left, Right {
  double both = 3.0;
};

TEST_F(HostArrayTest, HostPtrReleasesTheWholeBlockThroughAVirtualBase) {
  {
    HostPtr<Both> made = MakeHost<Both>();
    Counted* base = made.get();
    ASSERT_NE(static_cast<void*>(base), static_cast<void*>(made.get()));
    HostPtr<Counted> owner(made.release());
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(Held(), 1);
  }
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(Held(), 0);
  // A constructor that throws leaves no block behind.
  struct Throws {
    Throws() { throw std::runtime_error("refused"); }
  };
  EXPECT_THROW(MakeHost<Throws>(), std::runtime_error);
  EXPECT_EQ(Held(), 0);
}

}  // namespace
}  // namespace dravik
