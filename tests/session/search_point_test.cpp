// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A search works on a point of its own, released when it ends; the analysis
// object is then pointed at the context's kept copy. In the matrix kind the
// store of each matrix-analysis object refers to the point as well (a copy
// of a store whose inputs were never made reads them from it), so it must
// follow: a copy of the context after a search whose runs failed before
// making any column read the released point (the sanitizer run of the unit
// tests catches the read).
#include <gtest/gtest.h>

#include <vector>

#include "gateway_fixture.h"
#include "host/test_host.h"
#include "session/handle.h"

namespace dravik::testing {
namespace {

using testhost::Array;
using testhost::Value;

class SearchPoint : public HostTest {};

TEST_F(SearchPoint, MatrixStoresFollowTheKeptPointAfterASearch) {
  // Fails at once: the store was bound to the search's point, made no
  // column, and has to make every input when it is copied.
  testhost::Define("fails", [](int, Array**, int, Array**) {
    throw testhost::HostError{"user:fails", "fails"};
  });
  for (const char* names : {"fails", "fails/fails"}) {
    Value h = NewHandle();
    testhost::Call(0, {h.get(), Num(1000).get(), Text(names).get(), Num(1).get()});
    Value start(testhost::Row({1.0, 2.0, 3.0}));
    try {
      testhost::Call(1, {h.get(), Num(1004).get(), start.get(), Num(1).get(),
                         Num(4).get()});
    } catch (const testhost::HostError&) {
      // Every evaluation failed; the search may end in a failure too, or
      // give its start point back.
    }
    // The copy makes the store's inputs from the point it refers to (under
    // the address sanitizer, a read of the released point stops here).
    std::vector<Value> copy = testhost::Call(1, {h.get(), Num(1007).get()});
    ASSERT_TRUE(copy[0]);
    ASSERT_NE(HandleToContext(copy[0].get()), nullptr);
    testhost::Call(0, {copy[0].get(), Num(1006).get()});
    testhost::Call(0, {h.get(), Num(1006).get()});
  }
}

}  // namespace
}  // namespace dravik::testing
