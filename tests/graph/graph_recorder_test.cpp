// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recording calls in graph mode: simplifications, constant sharing,
// composition marking and the other codes of the dispatcher.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/operator_table.h"
#include "graph/graph_harness.h"
#include "graph/guard_set.h"

namespace dravik::graphtest {
namespace {

constexpr int kNew = 1000;  // expected result: a new operation's node

class GraphRecorderTest : public GraphTest {};

// One algorithm with NVARY = 1 (x is node 1), constants 0 (node -1) and 1
// (node -2) recorded first.
struct SimplifyCase {
  const char* name;
  int call;  // 3 unary, 4 binary
  double left, oper, right;
  double expected;  // node returned, or kNew
  Op stored;        // the new operation when expected is kNew
  int failure;
};

TEST_F(GraphRecorderTest, SimplificationRulesInTheirOrder) {
  const double z = -1, one = -2, x = 1;
  const SimplifyCase cases[] = {
      {"0 + x", 4, z, 1, x, x, {}, kNoFailure},
      {"x + 0", 4, x, 1, z, x, {}, kNoFailure},
      {"x - 0", 4, x, 2, z, x, {}, kNoFailure},
      {"0 - x is a negation", 4, z, 2, x, kNew, {1, 6, 0}, kNoFailure},
      {"0 - 0", 4, z, 2, z, z, {}, kNoFailure},
      {"1 * x", 4, one, 3, x, x, {}, kNoFailure},
      {"x * 1", 4, x, 3, one, x, {}, kNoFailure},
      {"x / 1", 4, x, 4, one, x, {}, kNoFailure},
      {"0 * x", 4, z, 3, x, z, {}, kNoFailure},
      {"x * 0", 4, x, 3, z, z, {}, kNoFailure},
      {"0 / x", 4, z, 4, x, z, {}, kNoFailure},
      {"x / 0", 4, x, 4, z, 0, {}, kDivisionByConstantZero},
      {"sqrt 0", 3, z, 5, 0, z, {}, kNoFailure},
      {"sqrt 1", 3, one, 5, 0, one, {}, kNoFailure},
      {"-0", 3, z, 6, 0, z, {}, kNoFailure},
      {"-1 is recorded", 3, one, 6, 0, kNew, {-2, 6, 0}, kNoFailure},
      {"1 / x is recorded", 4, one, 4, x, kNew, {-2, 4, 1}, kNoFailure},
      {"x - 1 is recorded", 4, x, 2, one, kNew, {1, 2, -2}, kNoFailure},
      {"sqrt x is recorded", 3, x, 5, 0, kNew, {1, 5, 0}, kNoFailure},
  };
  for (const SimplifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostPass pass({4.0});
    ASSERT_EQ(pass({1, 0.0}), z);
    ASSERT_EQ(pass({1, 1.0}), one);
    ASSERT_EQ(pass({2}), x);
    double result = c.call == 3 ? pass({3, c.left, c.oper})
                                : pass({4, c.left, c.oper, c.right});
    EXPECT_EQ(pass.TakePending(), c.failure);
    if (c.expected == kNew) {
      EXPECT_EQ(result, 2.0);  // NVARY + 1
      EXPECT_EQ(OpsOf(pass.recorder()), std::vector<Op>{c.stored});
    } else {
      if (c.failure == kNoFailure) {
        EXPECT_EQ(result, c.expected);
      }
      EXPECT_EQ(pass.recorder().Operations(), 0);
    }
  }
}

// The elementary functions have no shortcut in the operator table: with the
// constants 0 and 1 as operands, in every position, each is recorded as it
// comes (exp(0), log(1), pow(x, 1), hypot(0, x) are operations).
TEST_F(GraphRecorderTest, ElementaryFunctionsOfConstantsAreRecorded) {
  const double z = -1, one = -2, x = 1;
  for (int code = kFirstElementary; code <= kLastElementary; ++code) {
    const bool binary = IsBinaryOperator(code);
    const std::vector<std::pair<double, double>> operands =
        binary ? std::vector<std::pair<double, double>>{{z, x}, {x, z},
                                                        {one, x}, {x, one},
                                                        {z, one}}
               : std::vector<std::pair<double, double>>{{z, 0}, {one, 0}};
    for (const auto& [left, right] : operands) {
      SCOPED_TRACE(testing::Message() << OperatorName(code) << " " << left
                                      << " " << right);
      HostPass pass({0.5});
      ASSERT_EQ(pass({1, 0.0}), z);
      ASSERT_EQ(pass({1, 1.0}), one);
      ASSERT_EQ(pass({2}), x);
      const double result = binary ? pass({4, left, double(code), right})
                                   : pass({3, left, double(code)});
      pass.TakePending();
      EXPECT_EQ(result, 2.0);
      const Op stored{int32_t(left), code, binary ? int32_t(right) : 0};
      EXPECT_EQ(OpsOf(pass.recorder()), std::vector<Op>{stored});
    }
  }
}

TEST_F(GraphRecorderTest, ValuesThatOnlyHappenToBeZeroAreRecorded) {
  HostPass pass({0.0});  // x = 0 at run time, but it is no constant
  pass({1, 0.0});
  double x = pass({2});
  EXPECT_EQ(pass({3, x, 6}), 2.0);
  EXPECT_EQ(pass({4, x, 3, x}), 3.0);
  EXPECT_EQ(pass.recorder().Operations(), 2);
}

TEST_F(GraphRecorderTest, ConstantsThatCompareEqualShareOneIndex) {
  HostPass pass({1.0});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(pass({1, 2.0}), -1);
  EXPECT_EQ(pass({1, 2.0}), -1);
  // Equal bits share: a NaN of the same bits finds the first.
  EXPECT_EQ(pass({1, nan}), -2);
  EXPECT_EQ(pass({1, nan}), -2);
  // 0.0 recorded after other constants still becomes the zero index; -0.0
  // is a constant of its own, since its sign reaches results (1 / -0).
  EXPECT_EQ(pass({1, 0.0}), -3);
  EXPECT_EQ(pass({1, -0.0}), -4);
  EXPECT_EQ(pass({1, -0.0}), -4);
  EXPECT_EQ(pass.recorder().ZeroIndex(), 3);
  EXPECT_EQ(pass.recorder().OneIndex(), 0);
  EXPECT_EQ(pass({4, 1, 1, -3}), 1.0);  // x + 0 simplified with index 3
  EXPECT_EQ(pass.recorder().Constants(), 4);
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The numbering of constants as a scan of the earlier ones gives it: the
// first of the same bits, else a new one.
std::vector<double> ScannedNumbers(const std::vector<double>& values) {
  std::vector<double> kept;
  std::vector<double> numbers;
  for (double v : values) {
    size_t k = 0;
    while (k < kept.size() && !SameBits(kept[k], v)) ++k;
    if (k == kept.size()) kept.push_back(v);
    numbers.push_back(-static_cast<double>(k + 1));
  }
  return numbers;
}

// Sequences whose numbering the index must give exactly as the scan does:
// repeats, both zeros, NaNs of two sign bits, subnormals, values that differ in their last bit
// or only in their exponent, and enough distinct values to cross the growth
// of the constant storage (32, 64, ...) and of the index (64 slots, ...)
// many times, each value coming back later in another order.
TEST_F(GraphRecorderTest, ConstantsAreNumberedAsAScanOfTheEarlierOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double least = std::numeric_limits<double>::min();
  const double inf = std::numeric_limits<double>::infinity();
  auto many = [](int n) {
    std::vector<double> v;
    for (int k = 0; k < n; ++k) v.push_back(k);
    for (int k = n - 1; k >= 0; k -= 3) v.push_back(k);
    for (int k = 0; k < n; ++k) v.push_back(std::ldexp(1.0 + k, -k % 60));
    for (int k = 0; k < n; k += 2) v.push_back(k);
    return v;
  };
  auto last_bits = [](int n) {
    std::vector<double> v;
    double x = 1.0;
    for (int k = 0; k < n; ++k, x = std::nextafter(x, 2.0)) v.push_back(x);
    for (int k = 0; k < n; ++k, x = std::nextafter(x, 0.0)) v.push_back(x);
    return v;
  };
  auto exponents = [](int n) {
    std::vector<double> v;
    for (int k = -n; k < n; ++k) v.push_back(std::ldexp(1.0, k));
    for (int k = -n; k < n; ++k) v.push_back(-std::ldexp(1.0, k));
    for (int k = n - 1; k >= -n; --k) v.push_back(std::ldexp(1.0, k));
    return v;
  };
  const struct {
    const char* name;
    std::vector<double> values;
  } cases[] = {
      {"repeats", {2, 2, 3, 2, 3, 4, 4, 2}},
      {"zeros", {-0.0, 0.0, 1, -0.0, 0.0, 1}},
      {"plus zero first", {5, 0.0, -0.0, 5, 0.0}},
      {"NaNs", {nan, nan, 1, -nan, nan, 1, -nan}},
      {"infinities", {inf, -inf, inf, -inf, 0.0}},
      {"subnormals",
       {tiny, -tiny, 2 * tiny, tiny, least, least / 2, least / 2, -tiny}},
      {"last bits", last_bits(300)},
      {"exponents", exponents(500)},
      {"many distinct values", many(6000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostPass pass({1.0});
    std::vector<double> numbers;
    for (double v : c.values) numbers.push_back(pass({1, v}));
    EXPECT_EQ(numbers, ScannedNumbers(c.values));
    EXPECT_EQ(pass.TakePending(), kNoFailure);
    // Each constant is stored once, with its value.
    const CGraphRecorder& r = pass.recorder();
    std::vector<double> stored(r.Cons(), r.Cons() + r.Constants());
    ASSERT_EQ(static_cast<size_t>(r.Constants()),
              static_cast<size_t>(-*std::min_element(numbers.begin(),
                                                     numbers.end())));
    for (size_t k = 0; k < c.values.size(); ++k) {
      const double kept = stored[static_cast<size_t>(-numbers[k]) - 1];
      EXPECT_TRUE(SameBits(kept, c.values[k])) << "value " << k;
    }
  }
}

// A context that takes over another's run (recording call 16) goes on
// numbering its constants where the other left them.
TEST_F(GraphRecorderTest, ATakenOverRunKeepsTheNumberingOfItsConstants) {
  HostPass source({2.0});
  std::vector<double> values;
  for (int k = 0; k < 100; ++k) values.push_back(0.5 * k);
  for (double v : values) source({1, v});
  HostPass target({3.0});
  target({1, 99.0});
  std::vector<testhost::Value> r = testhost::Call(
      1, {target.session().handle(),
          testhost::Value(testhost::Row({16})).get(),
          source.session().handle()});
  ASSERT_EQ(host::Scalar(r[0].get()), 1.0);
  std::vector<double> more;
  for (int k = 149; k >= 0; --k) more.push_back(0.5 * k);
  std::vector<double> numbers;
  for (double v : more) numbers.push_back(target({1, v}));
  std::vector<double> all = values;
  all.insert(all.end(), more.begin(), more.end());
  std::vector<double> expected = ScannedNumbers(all);
  expected.erase(expected.begin(), expected.begin() + 100);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(target.TakePending(), kNoFailure);
}

TEST_F(GraphRecorderTest, MinusZeroFirstIsNotTheZeroIndex) {
  HostPass pass({1.0});
  EXPECT_EQ(pass({1, -0.0}), -1);
  EXPECT_EQ(pass.recorder().ZeroIndex(), 0);
  EXPECT_EQ(pass({1, 0.0}), -2);
  EXPECT_EQ(pass.recorder().ZeroIndex(), 2);
}

TEST_F(GraphRecorderTest, InputsAreHandedOutInOrderAndThenFail) {
  HostPass pass({3.5, -1.0});
  const host::Array* h = pass.session().handle();
  EXPECT_EQ(RecordN(h, 2, {2}), (std::vector<double>{1, 3.5}));
  EXPECT_EQ(RecordN(h, 2, {2}), (std::vector<double>{2, -1.0}));
  std::vector<double> third = RecordN(h, 2, {2});
  EXPECT_EQ(third[0], 0.0);
  EXPECT_EQ(third[1], 0.0);  // the second result is set to 0 first
  EXPECT_EQ(pass.TakePending(), kInputSizeMismatch);
}

TEST_F(GraphRecorderTest, OutputsMustBeIntermediateAndAreKeptOnce) {
  HostPass pass({2.0});
  double x = pass({2});
  double c = pass({1, 3.0});
  double y = pass({4, x, 3, c});
  for (double bad : {x, c}) {
    pass({5, bad});
    EXPECT_EQ(pass.TakePending(), kOutputNotIntermediate);
  }
  EXPECT_EQ(pass({5, y}), 1.0);
  EXPECT_EQ(pass({5, y}), 1.0);
  EXPECT_EQ(pass.recorder().Outputs(), 1);
}

TEST_F(GraphRecorderTest, CompositionMarksErrorFreeOperations) {
  HostPass pass({2.0});
  double x = pass({2});
  double a = pass({4, x, 3, x});  // stays unused after the composition
  double b = pass({4, x, 1, x});  // used later: positive again
  double d = pass({4, x, 2, x});  // declared output later: positive again
  EXPECT_EQ(pass({9}), 1.0);
  double e = pass({4, b, 3, x});  // after the composition: error-free
  pass({5, d});
  pass({5, e});
  EXPECT_EQ(pass.TakePending(), kNoFailure);
  (void)a;
  EXPECT_EQ(OpsOf(pass.recorder()),
            (std::vector<Op>{{1, -3, 1}, {1, 1, 1}, {1, 2, 1}, {3, -3, 1}}));
  pass({9});
  EXPECT_EQ(pass.TakePending(), kComposedTwice);
}

TEST_F(GraphRecorderTest, CodesThatOnlyPassValuesBack) {
  HostPass pass({1.0, 2.0, 3.0});
  const host::Array* h = pass.session().handle();
  testhost::Value code10(testhost::Row({10})), code12(testhost::Row({12}));
  testhost::Value payload(testhost::Row({7, 8}));
  for (const testhost::Value* code : {&code10, &code12}) {
    std::vector<testhost::Value> r =
        testhost::Call(1, {h, code->get(), payload.get(), payload.get()});
    ASSERT_TRUE(r[0]);
    EXPECT_NE(r[0].get(), payload.get());
    EXPECT_EQ(testhost::Values(r[0].get()), (std::vector<double>{7, 8}));
  }
  EXPECT_EQ(pass({11}), 1.0);
  EXPECT_EQ(pass({13}), 3.0);  // no analysis object: the recorder's NVARY
  EXPECT_EQ(pass({6}), 1.0);
  EXPECT_TRUE(pass.recorder().DataDependent());
  EXPECT_EQ(pass({8, 0.25}), 1.0);
  EXPECT_EQ(pass.session().constraints().Count(), 1);
  pass({7, 18});
  EXPECT_EQ(pass.TakePending(), kUserError);
  pass({999});
  std::string text;
  EXPECT_EQ(pass.TakePending(&text), kText);
  EXPECT_EQ(text, "Invalid method code!");
}

TEST_F(GraphRecorderTest, ParametersAreReadByIndex) {
  HostPass pass({1.0});
  const double params[] = {0.5, 0.75};
  pass.session().context().StoreParams(2, params);
  const host::Array* h = pass.session().handle();
  EXPECT_EQ(RecordN(h, 2, {14, 2}), (std::vector<double>{1, 0.75}));
  for (double bad : {0.0, 3.0}) {
    EXPECT_EQ(RecordN(h, 2, {14, bad}), (std::vector<double>{0, 0}));
    EXPECT_EQ(pass.TakePending(), kParameterIndex);
  }
}

// Untrusted operands: everything that is not a value of this run, node 0
// where a binary operation needs an operand, and operator codes outside 1-6.
struct RejectCase {
  const char* name;
  std::vector<double> call;
  const char* id;
};

TEST_F(GraphRecorderTest, RejectsOperandsThatAreNotValuesOfThisRun) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NVARY = 2, one constant (-1), one operation (node 3) before each call.
  const RejectCase cases[] = {
      {"node above the last operation", {4, 4, 1, 1}, "dravik:badOperand"},
      {"right node above the last operation",
       {4, 1, 1, 4},
       "dravik:badOperand"},
      {"constant beyond the table", {4, -2, 1, 1}, "dravik:badOperand"},
      {"NaN operand", {4, nan, 1, 1}, "dravik:badOperand"},
      {"infinite operand", {4, 1, 1, -inf}, "dravik:badOperand"},
      {"operand beyond 32 bits", {4, 3e9, 1, 1}, "dravik:badOperand"},
      {"most negative operand", {4, -2147483648.0, 1, 1}, "dravik:badOperand"},
      {"binary operator through code 3", {3, 1, 1}, "dravik:badOperand"},
      {"node 0 as right operand", {4, 1, 3, 0}, "dravik:badOperand"},
      {"node 0 as left operand", {4, 0, 1, 1}, "dravik:badOperand"},
      {"node 0 under a unary operator", {3, 0, 5}, "dravik:badOperand"},
      {"operator 0", {4, 1, 0, 1}, "dravik:badOperator"},
      {"operator 7", {4, 1, 7, 1}, "dravik:badOperator"},
      {"negative operator", {4, 1, -3, 1}, "dravik:badOperator"},
      {"NaN operator", {4, 1, nan, 1}, "dravik:badOperator"},
      {"missing right operand", {4, 1, 1}, "dravik:missingArgument"},
      {"missing operator", {3, 1}, "dravik:missingArgument"},
      {"output beyond the last operation", {5, 4}, "dravik:badOperand"},
      {"NaN output", {5, nan}, "dravik:badOperand"},
      {"missing constant", {1}, "dravik:missingArgument"},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostPass pass({1.0, 2.0});
    pass({2});
    pass({2});
    pass({1, 5.0});
    ASSERT_EQ(pass({4, 1, 3, 2}), 3.0);
    std::vector<const host::Array*> args{pass.session().handle()};
    std::vector<testhost::Value> owned;
    for (double v : c.call) {
      owned.emplace_back(testhost::Row({v}));
      args.push_back(owned.back().get());
    }
    std::vector<testhost::Value> r = testhost::Call(1, args);
    EXPECT_EQ(host::Scalar(r[0].get()), 0.0);
    std::string text;
    ASSERT_EQ(pass.TakePending(&text), kText);
    const std::string call = "Recording call " + std::to_string(int(c.call[0]));
    EXPECT_EQ(text.rfind(call, 0), 0u) << text;
    if (std::string(c.name) == "operator 7") {
      EXPECT_EQ(text, call + ": operator code 7 is not one of 1-6 or 8-30.");
    }
    EXPECT_EQ(pass.recorder().Operations(), 1);  // the graph is unchanged
    EXPECT_EQ(pass.recorder().Outputs(), 0);
  }
}

TEST_F(GraphRecorderTest, AcceptsTruncatedOperandsAndUnaryThroughCode4) {
  HostPass pass({1.0, 2.0});
  pass({2});
  pass({2});
  pass({1, 5.0});
  EXPECT_EQ(pass({4, 1.9, 3, -1.9}), 3.0);  // truncated toward zero: x1 * c1
  EXPECT_EQ(pass({4, 3, 6, 99}), 4.0);      // unary: the right operand is 0
  EXPECT_EQ(pass({3, 4.5, 5}), 5.0);
  EXPECT_EQ(pass.TakePending(), kNoFailure);
  EXPECT_EQ(OpsOf(pass.recorder()),
            (std::vector<Op>{{1, 3, -1}, {3, 6, 0}, {4, 5, 0}}));
}

// The refusal of a relation lists the relations of the guard table.
TEST(GuardRelations, RefusalListsEveryRelation) {
  for (int32_t relation : {1, 8}) {
    EXPECT_NO_THROW(RequireGuardRelation(relation, "Recording call 27"));
  }
  for (int32_t relation : {0, 9, -1}) {
    try {
      RequireGuardRelation(relation, "Recording call 27");
      ADD_FAILURE() << relation << " was taken";
    } catch (const CException& failure) {
      EXPECT_STREQ(failure.Id(), "dravik:badArgument");
      EXPECT_EQ(std::string(failure.Text()),
                "Recording call 27: relation " + std::to_string(relation) +
                    " is not one of 1-8 (<, <=, >, >=, ==, !=, isnan, "
                    "isinf).");
    }
  }
}

}  // namespace
}  // namespace dravik::graphtest
