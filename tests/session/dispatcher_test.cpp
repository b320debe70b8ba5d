// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Commands that need no analysis object, and calls with bad arguments.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "gateway_fixture.h"

namespace dravik::testing {
namespace {

using testhost::Value;

class DispatcherTest : public HostTest {
 protected:
  double Query(const Value& h, int q) {
    Value code = Num(1002), number = Num(q);
    return testhost::CallScalar({h.get(), code.get(), number.get()});
  }
  void Command(const Value& h, double code) {
    Value c = Num(code);
    testhost::Call(0, {h.get(), c.get()});
  }
};

TEST_F(DispatcherTest, FreshContextAnswersItsQueries) {
  Value h = NewHandle();
  EXPECT_EQ(Query(h, 3), 0.0);
  EXPECT_EQ(Query(h, 15), 1.0);
  EXPECT_EQ(Query(h, 19), 0.0);
  Value code = Num(1002), q16 = Num(16), q18 = Num(18), q12 = Num(12), q23 = Num(23), q24 = Num(24),
        q25 = Num(25);
  auto graph = testhost::Call(1, {h.get(), code.get(), q16.get()});
  EXPECT_EQ(host::ElementCount(graph[0].get()), 0u);
  EXPECT_EQ(testhost::FieldNames(graph[0].get()),
            (std::vector<std::string>{"constant", "left", "operator", "right",
                                      "output", "data_size", "guard"}));
  auto counts = testhost::Call(1, {h.get(), code.get(), q18.get()});
  EXPECT_EQ(testhost::Values(counts[0].get()), std::vector<double>(13, 0.0));
  auto outputs = testhost::Call(1, {h.get(), code.get(), q12.get()});
  EXPECT_EQ(testhost::Rows(outputs[0].get()), 0u);
  EXPECT_EQ(testhost::Cols(outputs[0].get()), 1u);
  // Query 23, the accuracy estimate, is 0 without an analysis.
  auto accuracy = testhost::Call(1, {h.get(), code.get(), q23.get()});
  EXPECT_EQ(testhost::Values(accuracy[0].get()), std::vector<double>{0.0});
  // The failure table: one element per counted failure, named as the
  // catalogue names it.
  auto table = testhost::Call(1, {h.get(), code.get(), q24.get()});
  ASSERT_EQ(host::ElementCount(table[0].get()),
            static_cast<size_t>(kCountedFailures));
  EXPECT_EQ(testhost::FieldNames(table[0].get()),
            (std::vector<std::string>{"name", "count", "message"}));
  EXPECT_EQ(testhost::String(host::GetField(table[0].get(), 1, "name")),
            "squareRootOfNegative");
  EXPECT_EQ(testhost::String(host::GetField(table[0].get(), 0, "message")),
            "Division by zero attempted!");
  EXPECT_EQ(host::Scalar(host::GetField(table[0].get(), 10, "count")), 0.0);
  // After the numbered ones the failures of the elementary functions.
  EXPECT_EQ(testhost::String(host::GetField(table[0].get(), 11, "name")),
            "outsideDomain");
  EXPECT_EQ(testhost::String(host::GetField(table[0].get(), 12, "message")),
            "An elementary function overflowed!");
  // Query 25, the data point, is empty without an analysis; 26, the
  // precision, is 0 (double-double) by default; 27 is no query and answers
  // nothing.
  auto point = testhost::Call(1, {h.get(), code.get(), q25.get()});
  EXPECT_EQ(host::ElementCount(point[0].get()), 0u);
  Value q26 = Num(26), q27 = Num(27);
  auto precision = testhost::Call(1, {h.get(), code.get(), q26.get()});
  EXPECT_EQ(testhost::Values(precision[0].get()), std::vector<double>{0.0});
  auto none = testhost::Call(1, {h.get(), code.get(), q27.get()});
  EXPECT_FALSE(none[0]);
  Command(h, 1006);
}

TEST_F(DispatcherTest, AnalysisKindFollowsCommand1000) {
  testhost::Define("alg", [](int, host::Array**, int, host::Array**) {});
  Value h = NewHandle();
  Value choose = Num(1000), name = Text("alg"), empty = Text("");
  struct Case {
    double kind;
    double answer;
  };
  for (Case c : {Case{0.5, 0.0}, Case{1.0, 1.0}, Case{1.5, 1.0}, Case{2.0, 2.0}, Case{3.0, 1.0}}) {
    Value kind = Num(c.kind);
    testhost::Call(0, {h.get(), choose.get(), name.get(), kind.get()});
    EXPECT_EQ(Query(h, 3), c.answer) << c.kind;
  }
  // With no name the kind is not read and the context stays cleared.
  Value kind = Num(2.0);
  testhost::Call(0, {h.get(), choose.get(), empty.get(), kind.get()});
  EXPECT_EQ(Query(h, 3), 0.0);
  Command(h, 1006);
}

// Once the process has been asked to end, the next host call ends it before
// it does anything (the test host throws where the real backend ends the
// process); the context is untouched when the request is withdrawn.
TEST_F(DispatcherTest, ATerminationRequestEndsTheProcessAtTheNextCall) {
  Value h = NewHandle();
  Value option = Num(1001), mode = Num(3), two = Num(2);
  testhost::RequestTermination(true);
  EXPECT_THROW(
      testhost::Call(0, {h.get(), option.get(), mode.get(), two.get()}),
      testhost::ProcessEnded);
  EXPECT_THROW(testhost::Call(1, {}), testhost::ProcessEnded);
  testhost::RequestTermination(false);
  EXPECT_EQ(Query(h, 19), 0.0);  // the reporting mode was not set
  testhost::Call(0, {h.get(), option.get(), mode.get(), two.get()});
  EXPECT_EQ(Query(h, 19), 2.0);
  Command(h, 1006);
}

TEST_F(DispatcherTest, InvalidCodesAndMissingArguments) {
  Value h = NewHandle();
  for (double code : {999.0, 1012.0, -1.0, 1e300}) {
    Value c = Num(code);
    testhost::HostError e = ErrorOf(0, {h.get(), c.get()});
    EXPECT_EQ(e.text, "Invalid method code!") << code;
    EXPECT_EQ(e.id, "dravik:invalidCode");
  }
  Value text = Text("1003");
  EXPECT_EQ(ErrorOf(0, {h.get(), text.get()}).text, "Invalid method code!");
  EXPECT_EQ(ErrorOf(0, {h.get()}).id, "dravik:missingArgument");
  Value choose = Num(1000), option = Num(1001), copy = Num(1008);
  testhost::HostError e = ErrorOf(0, {h.get(), choose.get()});
  EXPECT_EQ(e.id, "dravik:missingArgument");
  EXPECT_EQ(e.text, "Command 1000: argument 3 (algorithm names) is missing.");
  Value cell(testhost::Cell()), three = Num(3);
  e = ErrorOf(0, {h.get(), option.get(), cell.get()});
  EXPECT_EQ(e.id, "dravik:badArgument");
  e = ErrorOf(0, {h.get(), option.get(), three.get()});
  EXPECT_EQ(e.text, "Command 1001: argument 4 (reporting mode) is missing.");
  EXPECT_EQ(ErrorOf(0, {h.get(), copy.get()}).id, "dravik:missingArgument");
  Value number = Num(5);
  EXPECT_EQ(ErrorOf(0, {h.get(), choose.get(), number.get()}).text,
            "mxGetString returned a bad exit status!");
  Command(h, 1006);
}

TEST_F(DispatcherTest, CopyCommands) {
  Value h = NewHandle();
  Value option = Num(1001), three = Num(3), mode = Num(7);
  testhost::Call(0, {h.get(), option.get(), three.get(), mode.get()});
  Value dup = Num(1007);
  Value copy = std::move(testhost::Call(1, {h.get(), dup.get()})[0]);
  EXPECT_EQ(Query(copy, 19), 7.0);
  Value become = Num(1008);
  testhost::Call(0, {h.get(), become.get(), h.get()});  // onto itself
  EXPECT_EQ(Query(h, 19), 7.0);
  Value bad(testhost::Row({1, 2, 3, 4}));
  testhost::HostError e = ErrorOf(0, {h.get(), become.get(), bad.get()});
  EXPECT_EQ(e.text, "Invalid object to copy!");
  Command(h, 1006);
  Command(copy, 1006);
}

TEST_F(DispatcherTest, RestartAndResetClearTheCounters) {
  testhost::Define("alg", [](int, host::Array**, int, host::Array**) {});
  Value h = NewHandle();
  Value choose = Num(1000), name = Text("alg");
  testhost::Call(0, {h.get(), choose.get(), name.get()});
  Value option = Num(1001), three = Num(3), mode = Num(2);
  testhost::Call(0, {h.get(), option.get(), three.get(), mode.get()});
  Command(h, 1005);
  EXPECT_EQ(Query(h, 19), 2.0);  // restart keeps the mode
  Command(h, 1009);
  EXPECT_EQ(Query(h, 19), 0.0);
  Value q1 = Num(1), code = Num(1002);
  auto name_back = testhost::Call(1, {h.get(), code.get(), q1.get()});
  EXPECT_EQ(testhost::String(name_back[0].get()), "alg");
  // Once the algorithm is gone, restart and reset fail with the name.
  testhost::Undefine("alg");
  Value restart = Num(1005);
  EXPECT_EQ(ErrorOf(0, {h.get(), restart.get()}).text, "Algorithm: \"alg\" not found!");
  Command(h, 1006);
}

TEST_F(DispatcherTest, DestroyingAContextReleasesAllItsMemory) {
  testhost::Define("alg", [](int, host::Array**, int, host::Array**) {});
  Value first = NewHandle();  // the registry's table now exists
  long before = testhost::OutstandingBlocks();
  Value h = NewHandle();
  Value choose = Num(1000), name = Text("alg/alg"), option = Num(1001),
        mode = Num(3), two = Num(2);
  testhost::Call(0, {h.get(), choose.get(), name.get()});
  testhost::Call(0, {h.get(), option.get(), mode.get(), two.get()});
  Value dup = Num(1007);
  Value copy = std::move(testhost::Call(1, {h.get(), dup.get()})[0]);
  EXPECT_GT(testhost::OutstandingBlocks(), before);
  Command(h, 1006);
  Command(copy, 1006);
  EXPECT_EQ(testhost::OutstandingBlocks(), before);
  Command(first, 1006);
}

TEST_F(DispatcherTest, UnloadingReleasesEveryContext) {
  Value a = NewHandle();
  Value b = NewHandle();
  EXPECT_GT(testhost::OutstandingBlocks(), 0);
  testhost::Unload();
  EXPECT_EQ(testhost::OutstandingBlocks(), 0);
  Value code = Num(1002), q = Num(3);
  EXPECT_EQ(ErrorOf(1, {a.get(), code.get(), q.get()}).id, "dravik:invalidHandle");
}

}  // namespace
}  // namespace dravik::testing
