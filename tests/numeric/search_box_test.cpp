// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The box and best-point rules the search drivers share: a table of offer
// sequences for KEEP_BEST, a table of points for IN_BOX and BOX_EXCESS.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/search_box.h"

namespace dravik {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Offer {
  double value;
  bool permitted;
};

struct KeepCase {
  const char* name;
  std::vector<Offer> offers;
  std::vector<bool> kept;  // the answer to each offer
  int best;                // the offer left as the best (-1: none)
};

// A failed evaluation is not offered by the drivers; a NaN value is what a
// failure looks like to the rule, and it is never kept.
const KeepCase kKeepCases[] = {
    {"the first point is kept, even forbidden", {{-1.0, false}}, {true}, 0},
    {"permitted beats a larger forbidden", {{10.0, false}, {1.0, true}},
     {true, true}, 1},
    {"forbidden never replaces permitted", {{1.0, true}, {10.0, false}},
     {true, false}, 0},
    {"larger permitted wins", {{1.0, true}, {3.0, true}, {2.0, true}},
     {true, true, false}, 1},
    {"larger forbidden wins", {{-5.0, false}, {-2.0, false}, {-3.0, false}},
     {true, true, false}, 1},
    {"a tie keeps the earlier", {{2.0, true}, {2.0, true}}, {true, false}, 0},
    {"signed zeros tie", {{0.0, true}, {-0.0, true}, {0.0, true}},
     {true, false, false}, 0},
    {"NaN first keeps nothing", {{kNaN, true}}, {false}, -1},
    {"NaN keeps nothing, the next is first", {{kNaN, true}, {-1.0, false}},
     {false, true}, 1},
    {"NaN permitted does not beat forbidden", {{-1.0, false}, {kNaN, true}},
     {true, false}, 0},
    {"NaN does not replace", {{1.0, true}, {kNaN, true}, {0.5, true}},
     {true, false, false}, 0},
    {"infinities", {{-kInf, true}, {5.0, true}, {kInf, true}, {kInf, true}},
     {true, true, true, false}, 2},
    {"forbidden after permitted and a better permitted",
     {{1.0, false}, {0.5, true}, {9.0, false}, {0.75, true}},
     {true, true, false, true}, 3},
};

TEST(SearchBox, KeepBestTable) {
  for (const KeepCase& c : kKeepCases) {
    SCOPED_TRACE(c.name);
    double xbest[2] = {-7.0, -7.0};
    double best = 0.0;
    bool best_permitted = false;
    bool have = false;
    for (size_t k = 0; k < c.offers.size(); ++k) {
      const double x[2] = {static_cast<double>(k), -static_cast<double>(k)};
      const double before[2] = {xbest[0], xbest[1]};
      const double best_before = best;
      const bool kept = KEEP_BEST(x, 2, c.offers[k].value, c.offers[k].permitted,
                                  xbest, best, best_permitted, have);
      ASSERT_EQ(kept, c.kept[k]) << "offer " << k;
      if (!kept) {
        // A point that loses changes nothing.
        EXPECT_EQ(xbest[0], before[0]);
        EXPECT_EQ(xbest[1], before[1]);
        EXPECT_EQ(std::signbit(best), std::signbit(best_before));
        EXPECT_TRUE(best == best_before);
      }
    }
    if (c.best < 0) {
      EXPECT_FALSE(have);
      EXPECT_EQ(xbest[0], -7.0);
      continue;
    }
    ASSERT_TRUE(have);
    const Offer& o = c.offers[c.best];
    EXPECT_EQ(xbest[0], c.best);
    EXPECT_EQ(xbest[1], -c.best);
    EXPECT_EQ(best, o.value);
    EXPECT_EQ(std::signbit(best), std::signbit(o.value));
    EXPECT_EQ(best_permitted, o.permitted);
  }
}

TEST(SearchBox, KeepBestOfNoCoordinates) {
  // A search over no elements keeps values without touching any point.
  double best = 0.0;
  bool permitted = false;
  bool have = false;
  EXPECT_TRUE(KEEP_BEST(nullptr, 0, 3.0, true, nullptr, best, permitted, have));
  EXPECT_TRUE(have && permitted && best == 3.0);
}

struct BoxCase {
  const char* name;
  std::vector<double> x, lower, upper;
  bool inside;
  double excess;
};

const BoxCase kBoxCases[] = {
    {"inside", {0.5, 2.0}, {0.0, 1.0}, {1.0, 3.0}, true, 0.0},
    {"on the bounds", {0.0, 3.0}, {0.0, 1.0}, {1.0, 3.0}, true, 0.0},
    {"below by half an edge", {-0.5, 2.0}, {0.0, 1.0}, {1.0, 3.0}, false, 0.5},
    {"above by two edges", {0.5, 7.0}, {0.0, 1.0}, {1.0, 3.0}, false, 2.0},
    {"both out, summed", {-1.0, 4.0}, {0.0, 1.0}, {1.0, 3.0}, false, 1.5},
    {"NaN coordinate", {kNaN, 2.0}, {0.0, 1.0}, {1.0, 3.0}, false, 1.0},
    {"infinite coordinate capped", {-kInf}, {0.0}, {1.0}, false, 1e300},
    {"huge distance capped", {1e308}, {0.0}, {1e-10}, false, 1e300},
    {"point box, edge counts 1", {2.5}, {2.0}, {2.0}, false, 0.5},
    {"point box, at the point", {2.0}, {2.0}, {2.0}, true, 0.0},
    {"inverted box holds nothing", {1.5}, {2.0}, {1.0}, false, 0.5},
    {"no coordinates", {}, {}, {}, true, 0.0},
};

TEST(SearchBox, InsideAndExcessTable) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    EXPECT_EQ(IN_BOX(c.x.data(), n, c.lower.data(), c.upper.data()), c.inside);
    // Every expected excess is a sum of exactly representable quotients.
    EXPECT_EQ(BOX_EXCESS(c.x.data(), n, c.lower.data(), c.upper.data()),
              c.excess);
  }
}

}  // namespace
}  // namespace dravik
