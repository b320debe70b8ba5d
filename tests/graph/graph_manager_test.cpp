// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The graph manager: recording passes, their checks, storage growth, data
// point changes, copies and the take-over of another context's graph.
#include "graph/graph_harness.h"

namespace dravik::graphtest {
namespace {

class GraphManagerTest : public GraphTest {};

using Body = std::function<void(const host::Array* handle)>;

void DefineAlgorithm(const std::string& name, Body body) {
  testhost::Define(
      name, [body](int, host::Array**, int, host::Array** in) { body(in[0]); });
}

// y = (x1 * x2 + x1) * 2.0: three operations, one output, one constant.
void ThreeOperations(const host::Array* h) {
  double x1 = Record(h, {2});
  double x2 = Record(h, {2});
  double p = Record(h, {4, x1, 3, x2});
  double s = Record(h, {4, p, 1, x1});
  double y = Record(h, {4, s, 3, Record(h, {1, 2.0})});
  Record(h, {5, y});
}

// Declares `outputs` outputs x * 1.5, x * 2.5, ...
Body Outputs(int outputs) {
  return [outputs](const host::Array* h) {
    double x = Record(h, {2});
    Record(h, {2});
    for (int k = 0; k < outputs; ++k) {
      Record(h, {5, Record(h, {4, x, 3, Record(h, {1, 1.5 + k})})});
    }
  };
}

TEST_F(GraphManagerTest, FirstPassCountsThenStoresExactlyLaterPassesReuse) {
  DefineAlgorithm("alg", ThreeOperations);
  Session s("alg");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 1);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  EXPECT_EQ(testhost::CallCount("alg"), 2);
  EXPECT_EQ(manager.OperationCapacity(), 3);
  EXPECT_EQ(manager.OutputCapacity(), 1);
  EXPECT_EQ(manager.Operations(1), 3);
  EXPECT_EQ(manager.OutputCount(), 1);
  EXPECT_EQ(manager.InputCount(), 2);
  EXPECT_EQ(manager.Constants(1), 1);
  EXPECT_TRUE(manager.Complete());
  EXPECT_EQ(s.context().Recorder(), nullptr);
  EXPECT_EQ(manager.Recording(), 0);
  // Node-indexed layout: operation i at position NVARY + i.
  EXPECT_EQ(
      OpsOf(manager.Left() + 2, manager.Oper() + 2, manager.Right() + 2, 3),
      (std::vector<Op>{{1, 3, 2}, {3, 1, 1}, {4, 3, -1}}));
  EXPECT_EQ(manager.Out()[0], 5);
  EXPECT_EQ(manager.ReservedBytes(), 4 * (3 * (3 + 2) + 1) + 8 * 32);
  EXPECT_EQ(manager.UsedBytes(), 4 * (3 * (3 + 2) + 1) + 8 * 1);

  double other[] = {5.0, 6.0};
  manager.RecordPass(other, s.context());
  EXPECT_EQ(testhost::CallCount("alg"), 2);
  EXPECT_EQ(manager.Data(), other);
}

TEST_F(GraphManagerTest, DataDependentAlgorithmsAreRecordedAtEveryPass) {
  DefineAlgorithm("alg", [](const host::Array* h) {
    ThreeOperations(h);
    Record(h, {6});
  });
  Session s("alg");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 1);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  manager.RecordPass(data, s.context());
  EXPECT_EQ(testhost::CallCount("alg"), 3);
  EXPECT_TRUE(manager.RecordAnew(1));
  EXPECT_TRUE(manager.Complete());
}

TEST_F(GraphManagerTest, ConstraintsAreCountedThenStored) {
  DefineAlgorithm("alg", [](const host::Array* h) {
    ThreeOperations(h);
    Record(h, {8, 0.5});
    Record(h, {8, 2.0});
  });
  Session s("alg");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 1);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  EXPECT_EQ(s.constraints().Count(), 2);
  EXPECT_EQ(s.constraints().StoredCount(), 2);
  EXPECT_EQ(s.constraints().MinValue(), 0.5);
}

TEST_F(GraphManagerTest, PassFailuresEndThePassAndLeaveItIncomplete) {
  struct Case {
    const char* name;
    Body body;
    int32_t failure;
  };
  const Case cases[] = {
      {"inputs not all read",
       [](const host::Array* h) {
         double x = Record(h, {2});
         Record(h, {5, Record(h, {4, x, 3, x})});
       },
       kInputSizeMismatch},
      {"no output",
       [](const host::Array* h) {
         double x = Record(h, {2});
         Record(h, {2});
         Record(h, {4, x, 3, x});
       },
       kNoOutput},
      {"a deferred failure",
       [](const host::Array* h) {
         Record(h, {7, 10});
       },
       kUserNumericError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Reset();
    DefineAlgorithm("alg", c.body);
    Session s("alg");
    double data[] = {3.0, 4.0};
    CGraphManager manager(data, 2, 1);
    s.context().BeginRun();
    EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
              c.failure);
    EXPECT_FALSE(manager.Complete());
    EXPECT_TRUE(manager.RecordAnew(1));
    EXPECT_EQ(manager.Recording(), 0);
    EXPECT_EQ(s.context().Recorder(), nullptr);
  }
}

TEST_F(GraphManagerTest, DifferentOutputCountsMarkTheOtherAlgorithm) {
  DefineAlgorithm("a", Outputs(1));
  DefineAlgorithm("b", Outputs(2));
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
            kDifferentOutputCounts);
  EXPECT_TRUE(manager.RecordAnew(1));
  EXPECT_FALSE(manager.Complete());

  // Algorithm 1 changing its outputs while algorithm 2 is kept marks 2.
  int outputs = 1;
  DefineAlgorithm("a", [&outputs](const host::Array* h) {
    Outputs(outputs)(h);
    Record(h, {6});
  });
  DefineAlgorithm("b", Outputs(1));
  CGraphManager fresh(data, 2, 2);
  fresh.RecordPass(data, s.context());
  ASSERT_TRUE(fresh.Complete());
  EXPECT_FALSE(fresh.RecordAnew(2));
  outputs = 2;
  EXPECT_EQ(FailureOf([&] { fresh.RecordPass(data, s.context()); }),
            kDifferentOutputCounts);
  EXPECT_TRUE(fresh.RecordAnew(2));
}

TEST_F(GraphManagerTest, ComposedAlgorithmsCannotBeCompared) {
  Body composed = [](const host::Array* h) {
    double x = Record(h, {2});
    Record(h, {2});
    Record(h, {9});
    Record(h, {5, Record(h, {4, x, 3, x})});
  };
  for (int which = 1; which <= 2; ++which) {
    SCOPED_TRACE(which);
    testhost::Reset();
    DefineAlgorithm("a", which == 1 ? composed : Outputs(1));
    DefineAlgorithm("b", which == 2 ? composed : Outputs(1));
    Session s("a/b");
    double data[] = {3.0, 4.0};
    CGraphManager manager(data, 2, 2);
    s.context().BeginRun();
    EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
              kComparingErrorFree);
    EXPECT_FALSE(manager.Complete());
    EXPECT_TRUE(manager.RecordAnew(which));
  }
}

TEST_F(GraphManagerTest, TwoAlgorithmsShareColumnsWithTheirCapacities) {
  DefineAlgorithm("a", ThreeOperations);
  DefineAlgorithm("b", Outputs(1));
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  ASSERT_TRUE(manager.Complete());
  EXPECT_EQ(manager.OperationCapacity(), 3);
  EXPECT_EQ(manager.Operations(2), 1);
  // Column 2 starts at the capacity; outputs are operation numbers.
  const int32_t cap = manager.OperationCapacity();
  EXPECT_EQ(OpsOf(manager.Left() + cap, manager.Oper() + cap,
                  manager.Right() + cap, 1),
            (std::vector<Op>{{1, 3, -1}}));
  EXPECT_EQ(manager.Out()[0], 3);
  EXPECT_EQ(manager.Out()[manager.OutputCapacity()], 1);
  EXPECT_EQ(manager.Cons()[manager.ConstantCapacity()], 1.5);
  EXPECT_EQ(manager.ReservedBytes(), 4 * (6 * 3 + 2 * 1) + 16 * 32);
  EXPECT_EQ(manager.UsedBytes(), 4 * (3 * (3 + 1) + 2 * 1) + 8 * (1 + 1));
}

TEST_F(GraphManagerTest, GrowthKeepsBothColumns) {
  // Algorithm 2 is data-dependent and records more at the second pass: its
  // column grows and algorithm 1's column moves to the new capacity.
  int extra = 0;
  DefineAlgorithm("a", Outputs(1));
  DefineAlgorithm("b", [&extra](const host::Array* h) {
    double x = Record(h, {2});
    Record(h, {2});
    for (int k = 0; k < extra; ++k)
      x = Record(h, {4, x, 1, Record(h, {1, 10.0 + k})});
    for (int k = 0; k < 40 && extra > 0; ++k) Record(h, {1, 100.0 + k});
    Record(h, {5, Record(h, {4, x, 3, x})});
    Record(h, {6});
  });
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  ASSERT_EQ(manager.OperationCapacity(), 1);
  extra = 3;
  manager.RecordPass(data, s.context());
  ASSERT_TRUE(manager.Complete());
  EXPECT_EQ(manager.OperationCapacity(), 4);
  EXPECT_EQ(manager.ConstantCapacity(), 64);
  GraphArrays first, second;
  manager.GetGraphArrays(first, 1);
  manager.GetGraphArrays(second, 2);
  EXPECT_EQ(OpsOf(first), (std::vector<Op>{{1, 3, -1}}));
  EXPECT_EQ(first.constants, 1);
  EXPECT_EQ(first.cons[0], 1.5);
  EXPECT_EQ(second.operations, 4);
  EXPECT_EQ(second.constants, 43);
  EXPECT_EQ(OutputsOf(second), std::vector<int32_t>{4});
  EXPECT_EQ(OutputsOf(first), std::vector<int32_t>{1});
}

TEST_F(GraphManagerTest, The33rdConstantDoublesTheCapacity) {
  HostPass pass({1.0});
  for (int k = 0; k < 32; ++k) pass({1, 1.0 + k});
  EXPECT_EQ(pass.manager().ConstantCapacity(), 32);
  EXPECT_EQ(pass({1, 100.0}), -33);
  EXPECT_EQ(pass.manager().ConstantCapacity(), 64);
  const double* cons = pass.recorder().Cons();
  for (int k = 0; k < 32; ++k) ASSERT_EQ(cons[k], 1.0 + k);
  EXPECT_EQ(cons[32], 100.0);
  EXPECT_EQ(pass({1, 5.0}), -5);  // earlier constants are still found
}

TEST_F(GraphManagerTest, HostDrivenPassGrowsFromNothing) {
  HostPass pass({2.0});
  double x = pass({2});
  double y = x;
  for (int k = 0; k < 5; ++k) y = pass({4, y, 3, x});
  pass({5, y});
  pass({5, pass({3, x, 5})});
  EXPECT_EQ(pass.manager().OperationCapacity(), 8);
  EXPECT_EQ(pass.manager().OutputCapacity(), 2);
  pass.End();
  EXPECT_TRUE(pass.manager().Complete());
  EXPECT_EQ(pass.manager().Operations(1), 6);
  EXPECT_EQ(pass.session().context().Recorder(), nullptr);
  // Complete and not data-dependent: the host need not run it again.
  EXPECT_FALSE(pass.manager().BeginPass(pass.manager().Data(),
                                        pass.session().context()));
  EXPECT_EQ(pass.session().context().Recorder(), nullptr);
}

TEST_F(GraphManagerTest, EndingAModulePassFromInsideIsRefused) {
  DefineAlgorithm("alg", [](const host::Array* h) {
    ThreeOperations(h);
    Record(h, {15});
  });
  Session s("alg");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 1);
  s.context().BeginRun();
  std::string text;
  EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }, &text),
            kText);
  EXPECT_EQ(text.rfind("Recording call 15", 0), 0u) << text;
  EXPECT_TRUE(s.context().Running());
  EXPECT_EQ(s.context().Recorder(), nullptr);
}

TEST_F(GraphManagerTest, HostPassWithAPendingFailureStaysOpen) {
  HostPass pass({2.0});
  pass({2});
  pass({7, 12});
  ASSERT_TRUE(pass.session().context().HasPending());
  EXPECT_EQ(pass({15}), 0.0);
  EXPECT_FALSE(pass.session().context().Running());
  EXPECT_NE(pass.session().context().Recorder(), nullptr);
  EXPECT_EQ(pass.TakePending(), kNoOutput);
}

TEST_F(GraphManagerTest, SetDataGrowsOrReleasesTheOperationStorage) {
  DefineAlgorithm("alg", ThreeOperations);
  Session s("alg");
  double data[] = {3.0, 4.0, 5.0, 6.0, 7.0};
  CGraphManager manager(data, 2, 1);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  ASSERT_EQ(manager.OperationCapacity(), 3);

  manager.SetData(data, 2, false);
  EXPECT_TRUE(manager.Complete());
  EXPECT_FALSE(manager.RecordAnew(1));
  manager.SetData(data, 2, true);
  EXPECT_FALSE(manager.Complete());
  EXPECT_TRUE(manager.RecordAnew(1));

  manager.SetData(data, 1, false);  // smaller: the capacity takes the room
  EXPECT_EQ(manager.OperationCapacity(), 4);
  EXPECT_EQ(manager.DataSize(), 1);
  EXPECT_NE(manager.Left(), nullptr);
  manager.SetData(data, 3, false);  // larger by less than the capacity
  EXPECT_EQ(manager.OperationCapacity(), 2);
  manager.SetData(data, 5, false);  // larger by the whole capacity
  EXPECT_EQ(manager.OperationCapacity(), 0);
  EXPECT_EQ(manager.Left(), nullptr);
  EXPECT_EQ(manager.Out(), nullptr);
  EXPECT_EQ(manager.Operations(1), 0);
  EXPECT_EQ(manager.ConstantCapacity(), 32);
  EXPECT_NE(manager.Cons(), nullptr);
  EXPECT_EQ(manager.DataSize(), 5);
  GraphArrays g;
  manager.GetGraphArrays(g, 1);
  EXPECT_EQ(g.operations, 0);
  EXPECT_EQ(g.outputs, 0);
}

TEST_F(GraphManagerTest, CopiesAreSizedToTheCountsAndIndependent) {
  DefineAlgorithm("a", ThreeOperations);
  DefineAlgorithm("b", Outputs(1));
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  ASSERT_TRUE(manager.Complete());

  CGraphManager copy(manager);
  EXPECT_EQ(copy.OperationCapacity(), 3);
  EXPECT_EQ(copy.ConstantCapacity(), 1);
  EXPECT_EQ(copy.OutputCapacity(), 1);
  EXPECT_TRUE(copy.Complete());
  EXPECT_EQ(copy.Data(), data);
  EXPECT_NE(copy.Left(), manager.Left());
  for (int j = 1; j <= 2; ++j) {
    GraphArrays a, b;
    manager.GetGraphArrays(a, j);
    copy.GetGraphArrays(b, j);
    EXPECT_EQ(OpsOf(a), OpsOf(b));
    EXPECT_EQ(OutputsOf(a), OutputsOf(b));
    EXPECT_EQ(std::vector<double>(a.cons, a.cons + a.constants),
              std::vector<double>(b.cons, b.cons + b.constants));
  }
  // A fresh manager copies to one without any storage.
  CGraphManager empty(data, 2, 1);
  CGraphManager empty_copy(empty);
  EXPECT_EQ(empty_copy.Cons(), nullptr);
  EXPECT_EQ(empty_copy.Left(), nullptr);
  EXPECT_TRUE(empty_copy.RecordAnew(1));
}

TEST_F(GraphManagerTest, CopyAfterACountingPassStoresEverythingAgain) {
  // Algorithm 1 was counted (and is not data-dependent), algorithm 2 failed:
  // nothing was stored, so the copy must not keep a column of algorithm 1.
  bool fail = true;
  DefineAlgorithm("a", ThreeOperations);
  DefineAlgorithm("b", [&fail](const host::Array* h) {
    Outputs(1)(h);
    if (fail) Record(h, {7, 18});
  });
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  ASSERT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
            kUserError);
  ASSERT_FALSE(manager.RecordAnew(1));
  CGraphManager copy(manager);
  EXPECT_EQ(copy.OperationCapacity(), 0);
  fail = false;
  copy.RecordPass(data, s.context());
  ASSERT_TRUE(copy.Complete());
  GraphArrays g;
  copy.GetGraphArrays(g, 1);
  EXPECT_EQ(OpsOf(g), (std::vector<Op>{{1, 3, 2}, {3, 1, 1}, {4, 3, -1}}));
}

TEST_F(GraphManagerTest, CopyOfACopyAfterPassesThatRecordedNoOperation) {
  // Both algorithms once recorded a graph, then each failed in a pass that
  // recorded no operation: the counts are 0 while the storage still holds
  // the old output. A copy of that state takes no storage at all, and so a
  // copy of the copy has nothing to copy into (once a write through a null
  // output array).
  bool silent_a = false;
  bool silent_b = false;
  auto conditional = [](const bool& silent) {
    return [&silent](const host::Array* h) {
      Record(h, {6});
      if (silent) {
        Record(h, {2});
        Record(h, {2});
      } else {
        Outputs(1)(h);
      }
    };
  };
  DefineAlgorithm("a", conditional(silent_a));
  DefineAlgorithm("b", conditional(silent_b));
  Session s("a/b");
  double data[] = {3.0, 4.0};
  CGraphManager manager(data, 2, 2);
  s.context().BeginRun();
  manager.RecordPass(data, s.context());
  ASSERT_TRUE(manager.Complete());
  silent_b = true;
  EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
            kNoOutput2);
  silent_a = true;
  EXPECT_EQ(FailureOf([&] { manager.RecordPass(data, s.context()); }),
            kNoOutput1);
  ASSERT_EQ(manager.Operations(1), 0);
  ASSERT_EQ(manager.Operations(2), 0);

  CGraphManager copy(manager);
  EXPECT_EQ(copy.OperationCapacity(), 0);
  EXPECT_EQ(copy.OutputCapacity(), 0);
  CGraphManager copy_of_copy(copy);
  EXPECT_EQ(copy_of_copy.Out(), nullptr);
  for (int j = 1; j <= 2; ++j) {
    GraphArrays g;
    copy_of_copy.GetGraphArrays(g, j);
    EXPECT_EQ(g.outputs, 0);
    EXPECT_EQ(g.operations, 0);
  }
  silent_a = silent_b = false;
  copy_of_copy.RecordPass(data, s.context());
  ASSERT_TRUE(copy_of_copy.Complete());
  GraphArrays g;
  copy_of_copy.GetGraphArrays(g, 2);
  EXPECT_EQ(OpsOf(g), (std::vector<Op>{{1, 3, -1}}));
  EXPECT_EQ(OutputsOf(g), (std::vector<int32_t>{1}));
}

TEST_F(GraphManagerTest, AdoptTakesOverAnotherContextsGraph) {
  HostPass source({2.0, 3.0});
  double x1 = source({2});
  double x2 = source({2});
  double p = source({4, x1, 3, x2});
  source({5, p});
  source({1, 7.0});

  HostPass target({9.0});  // its own graph, to be replaced
  target({2});
  const host::Array* handles[] = {target.session().handle(),
                                  source.session().handle()};
  std::vector<testhost::Value> r = testhost::Call(
      1, {handles[0], testhost::Value(testhost::Row({16})).get(), handles[1]});
  ASSERT_EQ(host::Scalar(r[0].get()), 1.0);
  ASSERT_EQ(target.TakePending(), kNoFailure);
  CGraphManager& m = target.manager();
  EXPECT_EQ(m.Algorithms(), 1);
  EXPECT_EQ(m.DataSize(), 2);
  EXPECT_EQ(m.Operations(1), 1);
  EXPECT_EQ(m.OutputCapacity(), 1 + 20);
  EXPECT_EQ(m.Constants(1), 1);
  EXPECT_EQ(target.recorder().Owner(), &m);
  EXPECT_EQ(target.recorder().Inputs(), 2);
  // The other context may go first: its data point is copied.
  EXPECT_NE(m.Data(), source.manager().Data());
  EXPECT_EQ(std::vector<double>(m.Data(), m.Data() + 2),
            (std::vector<double>{2.0, 3.0}));

  // Recording continues where the other context was.
  EXPECT_EQ(target({1, 7.0}), -1.0);
  double q = target({4, p, 1, -1});
  EXPECT_EQ(q, 4.0);
  target({5, q});
  target.End();
  EXPECT_TRUE(m.Complete());
  GraphArrays g;
  m.GetGraphArrays(g, 1);
  EXPECT_EQ(OpsOf(g), (std::vector<Op>{{1, 3, 2}, {3, 1, -1}}));
  EXPECT_EQ(OutputsOf(g), (std::vector<int32_t>{3, 4}));
  // The source is untouched.
  EXPECT_EQ(source.recorder().Operations(), 1);
}

// The values handed out carry their run: after the take-over the other
// context's values are this context's own, and the values this context
// handed out before it belong to an earlier run.
TEST_F(GraphManagerTest, AfterATakeOverTheOtherContextsValuesAreTakenBack) {
  HostPass source({2.0, 3.0});
  HostPass target({9.0});
  auto raw = [](HostPass& pass, std::initializer_list<double> numbers) {
    std::vector<testhost::Value> owned;
    std::vector<const host::Array*> args{pass.session().handle()};
    for (double n : numbers) {
      owned.emplace_back(testhost::Row({n}));
      args.push_back(owned.back().get());
    }
    std::vector<testhost::Value> r = testhost::Call(1, args);
    return host::Scalar(r[0].get());
  };
  const double x1 = raw(source, {2});
  const double own = raw(target, {2});
  ASSERT_NE(x1, WithoutTag(x1));
  std::vector<testhost::Value> r = testhost::Call(
      1, {target.session().handle(),
          testhost::Value(testhost::Row({16})).get(),
          source.session().handle()});
  ASSERT_EQ(host::Scalar(r[0].get()), 1.0);
  const double q = raw(target, {4, x1, 3, x1});
  ASSERT_EQ(target.TakePending(), kNoFailure);
  EXPECT_EQ(WithoutTag(q), 3.0);
  raw(target, {4, own, 3, x1});
  std::string id;
  try {
    target.session().context().RethrowPending();
  } catch (const CException& failure) {
    id = failure.Id() != nullptr ? failure.Id() : "";
  }
  EXPECT_EQ(id, "dravik:staleValue");
}

TEST_F(GraphManagerTest, AdoptRefusesBadHandlesAndIdleContexts) {
  HostPass pass({1.0});
  Session idle;
  testhost::Value code(testhost::Row({16}));
  testhost::Value junk(testhost::Row({1, 2, 3}));
  std::string text;
  testhost::Call(1, {pass.session().handle(), code.get(), junk.get()});
  EXPECT_EQ(pass.TakePending(&text), kText);
  EXPECT_EQ(text, "Invalid handle!");
  testhost::Call(1, {pass.session().handle(), code.get(), idle.handle()});
  EXPECT_EQ(pass.TakePending(&text), kText);
  EXPECT_EQ(text.rfind("Recording call 16", 0), 0u) << text;
  // Its own handle: nothing happens.
  EXPECT_EQ(Record(pass.session().handle(), {}), 0.0);  // code missing
  pass.TakePending();
  testhost::Call(
      1, {pass.session().handle(), code.get(), pass.session().handle()});
  EXPECT_EQ(pass.TakePending(), kNoFailure);
  EXPECT_EQ(pass.manager().DataSize(), 1);
}

}  // namespace
}  // namespace dravik::graphtest
