// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers of the graph tests: contexts on the test host, recording calls made
// the way a running algorithm makes them, and host-driven passes.
#ifndef DRAVIK_TESTS_GRAPH_GRAPH_HARNESS_H
#define DRAVIK_TESTS_GRAPH_GRAPH_HARNESS_H

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "graph/constraint_list.h"
#include "session/context.h"
#include "base/exception.h"
#include "session/handle.h"
#include "base/memory.h"
#include "session/registry.h"
#include "host/test_host.h"
#include "graph/graph_manager.h"
#include "graph/graph_recorder.h"

namespace dravik::graphtest {

// Every graph test starts on a fresh host and must leave no block behind.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::Reset();
    m_nBlocks = testhost::OutstandingBlocks();
  }
  // The registry keeps its table until the module is unloaded.
  void TearDown() override {
    testhost::Reset();
    EXPECT_EQ(testhost::OutstandingBlocks(), m_nBlocks) << "leaked blocks";
  }

 private:
  long m_nBlocks = 0;
};

// The node number a handed-out value names: its magnitude below the tag
// unit, with its sign (the tag's arithmetic as the module defines it is
// tested on its own in tests/session).
inline double WithoutTag(double x) {
  if (!std::isfinite(x)) return x;
  double m = std::fmod(std::fabs(x), 2147483648.0);
  return x < 0 ? -m : m;
}

// A recording call (handle, numbers...); returns the first `nout` results,
// NaN where the module set none.
inline std::vector<double> RecordN(const host::Array* handle, int nout,
                                   std::initializer_list<double> numbers) {
  std::vector<testhost::Value> owned;
  std::vector<const host::Array*> args{handle};
  for (double n : numbers) {
    owned.emplace_back(testhost::Row({n}));
    args.push_back(owned.back().get());
  }
  std::vector<testhost::Value> results = testhost::Call(nout, args);
  std::vector<double> values;
  for (const testhost::Value& r : results) {
    values.push_back(r ? host::Scalar(r.get()) : std::nan(""));
  }
  // The first result of a call that records is a node number handed out
  // with its run's tag; these tests read the graph's own numbering, and pass
  // plain numbers back (which the module takes as they are).
  if (!values.empty()) values[0] = WithoutTag(values[0]);
  return values;
}

inline double Record(const host::Array* handle,
                     std::initializer_list<double> numbers) {
  return RecordN(handle, 1, numbers)[0];
}

// FailureOf and TakePending answer this when nothing failed.
constexpr int32_t kNoFailure = -1;

// The code (and text) of the failure `body` throws; -1 when it throws none.
inline int32_t FailureOf(const std::function<void()>& body,
                         std::string* text = nullptr) {
  try {
    body();
  } catch (const CException& failure) {
    if (text != nullptr) *text = failure.HasText() ? failure.Text() : "";
    return failure.m_nCode;
  }
  return -1;
}

// A live context whose handle resolves, with a linked constraint list.
class Session {
 public:
  // `names` ("alg" or "a/b") must be defined on the host already; empty for
  // none.
  explicit Session(const std::string& names = "") {
    m_pContext = New<CDravik>();
    registry::Add(m_pContext);
    if (!names.empty()) {
      testhost::Value text(testhost::Str(names));
      m_pContext->SetNames(text.get());
    }
    m_pContext->LinkConstraints(&m_constraints);
    m_handle = testhost::Value(MakeHandle(*m_pContext));
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    registry::Remove(m_pContext);
    Delete(m_pContext);
  }

  CDravik& context() { return *m_pContext; }
  const host::Array* handle() const { return m_handle.get(); }
  CConstraintList& constraints() { return m_constraints; }
  // The deferred failure of a recording call, consumed; -1 when none.
  int32_t TakePending(std::string* text = nullptr) {
    if (!m_pContext->HasPending()) return -1;
    return FailureOf([this] { m_pContext->RethrowPending(); }, text);
  }

 private:
  CConstraintList m_constraints;
  CDravik* m_pContext = nullptr;
  testhost::Value m_handle;
};

// A one-algorithm manager in a host-driven pass: recording calls on the
// session's handle go to its recorder.
class HostPass {
 public:
  explicit HostPass(std::vector<double> data)
      : m_data(std::move(data)),
        m_manager(m_data.data(), static_cast<int32_t>(m_data.size()), 1) {
    m_session.context().BeginRun();
    EXPECT_TRUE(m_manager.BeginPass(m_data.data(), m_session.context()));
  }

  double operator()(std::initializer_list<double> numbers) {
    return Record(m_session.handle(), numbers);
  }
  void End() { m_manager.EndPass(m_session.context()); }
  const CGraphRecorder& recorder() {
    EXPECT_NE(m_session.context().Recorder(), nullptr);
    return *m_session.context().Recorder();
  }
  int32_t TakePending(std::string* text = nullptr) {
    return m_session.TakePending(text);
  }
  Session& session() { return m_session; }
  CGraphManager& manager() { return m_manager; }

 private:
  Session m_session;
  std::vector<double> m_data;
  CGraphManager m_manager;
};

// The operations of a recorded graph as (left, operator, right) triples.
struct Op {
  int32_t left, oper, right;
  bool operator==(const Op& o) const {
    return left == o.left && oper == o.oper && right == o.right;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Op& op) {
  return os << "(" << op.left << ", " << op.oper << ", " << op.right << ")";
}

inline std::vector<Op> OpsOf(const int32_t* left, const int32_t* oper,
                             const int32_t* right, int32_t n) {
  std::vector<Op> ops;
  for (int32_t i = 0; i < n; ++i) ops.push_back({left[i], oper[i], right[i]});
  return ops;
}

inline std::vector<Op> OpsOf(const CGraphRecorder& r) {
  return OpsOf(r.Left(), r.Oper(), r.Right(), r.Operations());
}

inline std::vector<Op> OpsOf(const GraphArrays& g) {
  return OpsOf(g.left, g.oper, g.right, g.operations);
}

inline std::vector<int32_t> OutputsOf(const GraphArrays& g) {
  return std::vector<int32_t>(g.out, g.out + g.outputs);
}

}  // namespace dravik::graphtest

#endif  // DRAVIK_TESTS_GRAPH_GRAPH_HARNESS_H
