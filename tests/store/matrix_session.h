// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kind 1 end to end through the test host: a context selecting the matrix
// analysis, algorithms written as lambdas that send matrix-mode recording
// calls on their handle, and an evaluation as the objective makes it. The
// same session serves the graph replay (kind 2) and the classic analysis
// (kind 0), whose algorithms send graph-mode calls.
#ifndef DRAVIK_TESTS_STORE_MATRIX_SESSION_H
#define DRAVIK_TESTS_STORE_MATRIX_SESSION_H

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "session/context.h"
#include "session/handle.h"
#include "base/memory.h"
#include "host/test_host.h"
#include "analysis/analysis_factory.h"
#include "analysis/round_brennik.h"

namespace dravik::matrixtest {

using testhost::Array;
using testhost::Value;

// A recorded value as the algorithm holds it: its index and its value.
struct Num {
  double index;
  double value;
};

// A recording call with numeric arguments; returns the results.
inline std::vector<Value> Send(const Array* handle, int nout,
                               std::initializer_list<double> args) {
  std::vector<Value> owned;
  std::vector<const Array*> in{handle};
  for (double a : args) {
    owned.emplace_back(testhost::Row({a}));
    in.push_back(owned.back().get());
  }
  return testhost::Call(nout, in);
}

inline double ScalarOf(const Value& v) {
  return v ? host::Scalar(v.get()) : std::nan("");
}

inline Num Input(const Array* h) {
  std::vector<Value> r = Send(h, 2, {2});
  return {ScalarOf(r[0]), ScalarOf(r[1])};
}

inline Num Constant(const Array* h, double value) {
  return {ScalarOf(Send(h, 1, {1})[0]), value};
}

inline double Apply(int op, double x, double y) {
  switch (op) {
    case 1: return x + y;
    case 2: return x - y;
    case 3: return x * y;
    case 4: return x / y;
    case 5: return std::sqrt(x);
    case 6: return -x;
    default: return x;
  }
}

inline Num Op(const Array* h, int op, Num a, Num b) {
  double z = Apply(op, a.value, b.value);
  return {ScalarOf(Send(h, 1, {4, a.index, double(op), b.index, a.value,
                                b.value, z})[0]),
          z};
}

inline Num Op(const Array* h, int op, Num a) {
  double z = Apply(op, a.value, 0.0);
  return {ScalarOf(Send(h, 1, {3, a.index, double(op), a.value, z})[0]), z};
}

inline void Output(const Array* h, Num a) { Send(h, 1, {5, a.index, a.value}); }
inline void Release(const Array* h, Num a) { Send(h, 1, {11, a.index}); }

using Algorithm = std::function<void(const Array* handle)>;

// A context with the analysis of one kind over one algorithm or a pair, and
// its analysis object.
class MatrixSession {
 public:
  // kind 1 runs the algorithm at every evaluation, kind 2 replays its graph,
  // kind 0 is the classic analysis.
  MatrixSession(std::vector<Algorithm> algorithms, int measure, int n,
                int kind = 1) {
    // Names of their own, so that sessions alive together do not share them.
    static int sessions = 0;
    const std::string prefix = "s" + std::to_string(++sessions) + "alg";
    std::string names;
    for (size_t k = 0; k < algorithms.size(); ++k) {
      std::string name = prefix + std::to_string(k + 1);
      Algorithm body = algorithms[k];
      testhost::Define(name, [body](int, Array**, int, Array** in) {
        body(in[0]);
      });
      names += (k > 0 ? "/" : "") + name;
    }
    handle_ = std::move(testhost::Call(1, {})[0]);
    context_ = HandleToContext(handle_.get());
    Value code(testhost::Row({1000})), text(testhost::Str(names)),
        kind_arg(testhost::Row({double(kind)}));
    testhost::Call(0, {handle_.get(), code.get(), text.get(), kind_arg.get()});
    data_.assign(static_cast<size_t>(n), 0.0);
    round_ = NewAnalysis(kind != 0, kind == 2, data_.data(), n, measure, 0.0,
                         static_cast<int>(algorithms.size()));
  }
  ~MatrixSession() {
    DropResults();
    round_.reset();
  }
  MatrixSession(const MatrixSession&) = delete;
  MatrixSession& operator=(const MatrixSession&) = delete;

  // One evaluation at x, with `extra` extra result slots.
  double Evaluate(const std::vector<double>& x, int extra = 0) {
    data_ = x;
    DropResults();
    results_.assign(static_cast<size_t>(extra), nullptr);
    context_->SetOutputs(extra, results_.data());
    context_->BeginRun();
    context_->LinkConstraints(&round_->Constraints());
    struct End {
      CDravik* c;
      ~End() {
        c->EndRun();
        c->ClearOutputs();
      }
    } end{context_};
    return round_->Evaluate(data_.data(), *context_);
  }
  // Extra result k (0-based) of the last evaluation, owned by the test.
  Value TakeResult(size_t k) {
    Array* a = results_.at(k);
    results_[k] = nullptr;
    return Value(a);
  }

  CDravik& context() { return *context_; }
  // The matrix analysis object (kinds 1 and 2; std::bad_cast for kind 0).
  CRoundBrennik& round() { return dynamic_cast<CRoundBrennik&>(*round_); }
  // The analysis object of any kind.
  CRoundBase& analysis() { return *round_; }

 private:
  void DropResults() {
    for (Array* a : results_) {
      if (a != nullptr) host::Destroy(a);
    }
    results_.clear();
  }

  Value handle_;
  CDravik* context_ = nullptr;
  std::vector<double> data_;
  std::vector<Array*> results_;
  HostPtr<CRoundBase> round_;
};

}  // namespace dravik::matrixtest

#endif  // DRAVIK_TESTS_STORE_MATRIX_SESSION_H
