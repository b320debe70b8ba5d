// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The run tags of handed-out values: the arithmetic of the tag, and what a
// value of another run is refused as.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/exception.h"
#include "session/run_tags.h"

namespace dravik {
namespace {

constexpr double kUnit = 2147483648.0;  // 2^31

// The identifier TakeBack fails with, or "" when it takes the value.
std::string RefusalOf(double x, const CRunTags& tags, int32_t* taken) {
  try {
    *taken = TakeBack(x, tags, {"Recording call 4", 3, "left operand", 0});
  } catch (const CException& failure) {
    return failure.Id() != nullptr ? failure.Id() : "";
  }
  return "";
}

TEST(RunTags, HandedOutNumbersComeBackInTheirRunOnly) {
  CRunTags mine;
  CRunTags other;
  mine.Begin();
  other.Begin();
  const CRunTags earlier = mine;
  mine.Begin();
  ASSERT_NE(mine.Current(), earlier.Current());
  ASSERT_NE(mine.Current(), other.Current());
  // Every number keeps its sign and magnitude below the tag, in doubles
  // exact up to the largest node number.
  for (int32_t n : {1, -1, 7, -12, 2147483647, -2147483647}) {
    SCOPED_TRACE(n);
    const double handed = HandOut(n, mine.Base());
    EXPECT_EQ(handed, (n > 0 ? 1 : -1) * (mine.Current() * kUnit + std::abs(n)));
    EXPECT_EQ(std::signbit(handed), n < 0);
    int32_t taken = 0;
    EXPECT_EQ(RefusalOf(handed, mine, &taken), "");
    EXPECT_EQ(taken, n);
    EXPECT_EQ(RefusalOf(HandOut(n, earlier.Base()), mine, &taken),
              "dravik:staleValue");
    EXPECT_EQ(RefusalOf(HandOut(n, other.Base()), mine, &taken),
              "dravik:foreignValue");
  }
  // Zero (no operand) is never tagged; plain numbers come back as they are.
  EXPECT_EQ(HandOut(0, mine.Base()), 0.0);
  for (double plain : {0.0, 1.0, -5.0, 2147483647.0, -2147483647.0}) {
    int32_t taken = 1;
    EXPECT_EQ(RefusalOf(plain, mine, &taken), "") << plain;
    EXPECT_EQ(taken, static_cast<int32_t>(plain));
  }
  // What names no value: a tag with number 0, beyond 2^53, not finite, and
  // -2^31 (no magnitude in 31 bits). Fractions never get here: the callers
  // truncate (scalar calls) or refuse them (arrays) first.
  const double no_number[] = {mine.Base(), -mine.Base(), 9007199254740992.0,
                              1e300, NAN, INFINITY, -2147483648.0};
  for (double bad : no_number) {
    int32_t taken = 0;
    EXPECT_EQ(RefusalOf(bad, mine, &taken), "dravik:badOperand") << bad;
  }
}

TEST(RunTags, ContinuingAnotherContextsRunTakesItsValues) {
  CRunTags mine;
  CRunTags other;
  mine.Begin();
  const double my_old = HandOut(3, mine.Base());
  other.Begin();
  const double theirs = HandOut(5, other.Base());
  mine.Adopt(other);
  int32_t taken = 0;
  EXPECT_EQ(RefusalOf(theirs, mine, &taken), "");
  EXPECT_EQ(taken, 5);
  EXPECT_EQ(RefusalOf(my_old, mine, &taken), "dravik:staleValue");
}

TEST(RunTags, ManyInterleavedRunsAreStillRecognisedAsEarlierOnes) {
  // Two contexts taking turns: each run of one is its own range of tags in
  // the other's memory. The last 32 ranges are remembered; older values are
  // still refused, as of another context.
  CRunTags mine;
  CRunTags other;
  double first = 0.0;
  double recent = 0.0;
  for (int k = 0; k < 100; ++k) {
    mine.Begin();
    if (k == 0) first = HandOut(1, mine.Base());
    if (k == 90) recent = HandOut(1, mine.Base());
    other.Begin();
  }
  mine.Begin();
  int32_t taken = 0;
  EXPECT_EQ(RefusalOf(recent, mine, &taken), "dravik:staleValue");
  EXPECT_EQ(RefusalOf(first, mine, &taken), "dravik:foreignValue");
  // Consecutive runs of one context are one range: a thousand of them are
  // all remembered.
  CRunTags alone;
  alone.Begin();
  const double oldest = HandOut(2, alone.Base());
  for (int k = 0; k < 1000; ++k) alone.Begin();
  EXPECT_EQ(RefusalOf(oldest, alone, &taken), "dravik:staleValue");
}

}  // namespace
}  // namespace dravik
