// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The measure codes: which are valid, and the list a refusal names, made
// from the same tables.
#include <gtest/gtest.h>

#include <string>

#include "analysis/measure_codes.h"

namespace dravik {
namespace {

TEST(MeasureCodes, RefusalListsExactlyTheValidCodes) {
  // The lists as they read when they were written out by hand.
  EXPECT_EQ(MeasureCodeList(1),
            "0 (no number), 1 JWE, 2 WKE, 3 JWL, 4 WKL, 5 EXP, 6 and 7 "
            "(condition numbers), -1 ERE, -2, -3 ERL, -4");
  EXPECT_EQ(MeasureCodeList(0), MeasureCodeList(1));
  EXPECT_EQ(MeasureCodeList(2),
            "0 (no number), 1 JW1/2, 2 JW2/1, -1 ER1/2, -2 ER2/1");
  // Every code the list names is valid, and no other code near them is.
  for (int algorithms : {1, 2}) {
    const std::string list = ", " + MeasureCodeList(algorithms) + ",";
    for (int32_t code = -9; code <= 9; ++code) {
      const std::string item = ", " + std::to_string(code);
      const bool named = list.find(item + " ") != std::string::npos ||
                         list.find(item + ",") != std::string::npos ||
                         list.find(" and " + std::to_string(code)) !=
                             std::string::npos;
      EXPECT_EQ(named, IsMeasureCode(code, algorithms))
          << code << " with " << algorithms << " algorithm(s)";
    }
  }
}

}  // namespace
}  // namespace dravik
