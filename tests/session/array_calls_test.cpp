// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The array recording calls against the scalar calls they stand for.
//
// Every case is one algorithm written twice, once with the scalar codes in
// the order a loop over the elements makes them and once with the array
// codes. Both are run through the commands of the module in the three
// analysis kinds; the recorded graph (query 16) and the numbers at several
// points must be identical, bit for bit. Malformed arrays are refused with
// the identifiers of the scalar codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gateway_fixture.h"
#include "host/test_host.h"

namespace dravik::testing {
namespace {

using testhost::Array;
using testhost::Value;

// A value as the algorithm holds it.
struct Val {
  double node;
  double value;
};

// An array of values of a given shape, column-major.
struct Arr {
  size_t rows = 0;
  size_t cols = 0;
  std::vector<Val> e;
  Val& at(size_t i, size_t j) { return e[i + j * rows]; }
  const Val& at(size_t i, size_t j) const { return e[i + j * rows]; }
};

Value Matrix(size_t rows, size_t cols, const std::vector<double>& v) {
  Value a(host::CreateMatrix(rows, cols));
  double* d = host::MutableData(a.get());
  for (size_t k = 0; k < v.size(); ++k) d[k] = v[k];
  return a;
}

Value NodesOf(const Arr& a) {
  std::vector<double> v;
  for (const Val& n : a.e) v.push_back(n.node);
  return Matrix(a.rows, a.cols, v);
}

Value ValuesOf(const Arr& a) {
  std::vector<double> v;
  for (const Val& n : a.e) v.push_back(n.value);
  return Matrix(a.rows, a.cols, v);
}

double Apply(int op, double x, double y) {
  switch (op) {
    case 1: return x + y;
    case 2: return x - y;
    case 3: return x * y;
    case 4: return x / y;
    case 5: return std::sqrt(x);
    default: return -x;
  }
}

// Recording calls made the way the value class makes them: with the values
// of operands and results, which graph mode ignores, and with references
// given back, which graph mode answers without effect. One algorithm thus
// runs in every kind.
class Recorder {
 public:
  explicit Recorder(const Array* h) : m_h(h) {}

  std::vector<Value> Send(int nout, const std::vector<const Array*>& args) {
    std::vector<const Array*> in{m_h};
    in.insert(in.end(), args.begin(), args.end());
    return testhost::Call(nout, in);
  }
  std::vector<Value> SendNumbers(int nout, std::vector<double> numbers) {
    std::vector<Value> owned;
    std::vector<const Array*> args;
    for (double n : numbers) {
      owned.push_back(Num1(n));
      args.push_back(owned.back().get());
    }
    return Send(nout, args);
  }
  // A call that must be refused: it answers 0 and leaves no array of its
  // own behind.
  void SendRefused(int nout, const std::vector<const Array*>& args) {
    long arrays = testhost::OutstandingArrays();
    std::vector<Value> res = Send(nout, args);
    EXPECT_EQ(First(res[0]), 0.0);
    res.clear();
    EXPECT_EQ(testhost::OutstandingArrays(), arrays);
  }
  static Value Num1(double v) { return Value(testhost::Row({v})); }
  static double First(const Value& v) { return host::Scalar(v.get()); }

  // --- scalar codes ---
  Val Input() {
    std::vector<Value> r = SendNumbers(2, {2});
    return {First(r[0]), First(r[1])};
  }
  Val Constant(double v) { return {First(SendNumbers(1, {1, v})[0]), v}; }
  Val Op(int op, Val a, Val b) {
    double z = Apply(op, a.value, b.value);
    return {First(SendNumbers(1, {4, a.node, double(op), b.node, a.value,
                                  b.value, z})[0]),
            z};
  }
  Val Op(int op, Val a) {
    double z = Apply(op, a.value, 0.0);
    return {First(SendNumbers(1, {3, a.node, double(op), a.value, z})[0]), z};
  }
  void Output(Val a) { SendNumbers(1, {5, a.node, a.value}); }
  void Release(Val a) { SendNumbers(1, {11, a.node}); }
  Val Reference(Val a) { return {First(SendNumbers(1, {10, a.node})[0]), a.value}; }

  // --- array codes ---
  Arr Inputs(int n) {
    Value code = Num1(17), count = Num1(n);
    std::vector<Value> r = Send(2, {code.get(), count.get()});
    return Read(r[0], r[1].get(), 1, static_cast<size_t>(n));
  }
  Arr Constants(size_t rows, size_t cols, const std::vector<double>& v) {
    Value code = Num1(19), values = Matrix(rows, cols, v);
    std::vector<Value> r = Send(1, {code.get(), values.get()});
    return Read(r[0], values.get(), rows, cols);
  }
  Arr Unary(int op, const Arr& a) {
    Arr z = Shaped(a.rows, a.cols);
    for (size_t k = 0; k < z.e.size(); ++k) z.e[k].value = Apply(op, a.e[k].value, 0);
    Value code = Num1(20), nodes = NodesOf(a), o = Num1(op), x = ValuesOf(a),
          zv = ValuesOf(z);
    std::vector<Value> r =
        Send(1, {code.get(), nodes.get(), o.get(), x.get(), zv.get()});
    return Read(r[0], zv.get(), z.rows, z.cols);
  }
  Arr Binary(int op, const Arr& a, const Arr& b) {
    bool sa = a.e.size() == 1, sb = b.e.size() == 1;
    Arr z = (sa && !sb) ? Shaped(b.rows, b.cols) : Shaped(a.rows, a.cols);
    for (size_t k = 0; k < z.e.size(); ++k) {
      z.e[k].value = Apply(op, a.e[sa ? 0 : k].value, b.e[sb ? 0 : k].value);
    }
    Value code = Num1(21), l = NodesOf(a), o = Num1(op), r = NodesOf(b),
          x = ValuesOf(a), y = ValuesOf(b), zv = ValuesOf(z);
    std::vector<Value> res = Send(1, {code.get(), l.get(), o.get(), r.get(),
                                      x.get(), y.get(), zv.get()});
    return Read(res[0], zv.get(), z.rows, z.cols);
  }
  Arr Reduce(int op, const Arr& a) {
    Value code = Num1(22), nodes = NodesOf(a), o = Num1(op), x = ValuesOf(a);
    std::vector<Value> r =
        Send(2, {code.get(), nodes.get(), o.get(), x.get()});
    return Read(r[0], r[1].get(), 1, a.cols);
  }
  Arr Dot(const Arr& a, const Arr& b) {
    Value code = Num1(23), l = NodesOf(a), r = NodesOf(b), x = ValuesOf(a),
          y = ValuesOf(b);
    std::vector<Value> res =
        Send(2, {code.get(), l.get(), r.get(), x.get(), y.get()});
    return Read(res[0], res[1].get(), 1, a.cols);
  }
  Arr Product(const Arr& a, const Arr& b) {
    Value code = Num1(24), l = NodesOf(a), r = NodesOf(b), x = ValuesOf(a),
          y = ValuesOf(b);
    std::vector<Value> res =
        Send(2, {code.get(), l.get(), r.get(), x.get(), y.get()});
    return Read(res[0], res[1].get(), a.rows, b.cols);
  }
  void Outputs(const Arr& a) {
    Value code = Num1(18), nodes = NodesOf(a), x = ValuesOf(a);
    Send(1, {code.get(), nodes.get(), x.get()});
  }
  void Releases(const Arr& a) {
    Value code = Num1(26), nodes = NodesOf(a);
    Send(1, {code.get(), nodes.get()});
  }

 private:
  static Arr Shaped(size_t rows, size_t cols) {
    Arr a;
    a.rows = rows;
    a.cols = cols;
    a.e.assign(rows * cols, {0, 0});
    return a;
  }
  // A failed call answers a scalar 0: the test sees the node 0 everywhere.
  static Arr Read(const Value& nodes, const Array* values, size_t rows,
                  size_t cols) {
    Arr a = Shaped(rows, cols);
    std::vector<double> n = testhost::Values(nodes.get());
    std::vector<double> v = testhost::Values(values);
    for (size_t k = 0; k < a.e.size(); ++k) {
      a.e[k] = {k < n.size() ? n[k] : 0.0, k < v.size() ? v[k] : 0.0};
    }
    return a;
  }

  const Array* m_h;
};

// --- the scalar path, as a loop over the elements records it --------------

Arr ScalarInputs(Recorder& r, int n) {
  Arr a;
  a.rows = 1;
  a.cols = static_cast<size_t>(n);
  for (int k = 0; k < n; ++k) a.e.push_back(r.Input());
  return a;
}

Arr ScalarBinary(Recorder& r, int op, const Arr& a, const Arr& b) {
  bool sa = a.e.size() == 1, sb = b.e.size() == 1;
  Arr z;
  z.rows = (sa && !sb) ? b.rows : a.rows;
  z.cols = (sa && !sb) ? b.cols : a.cols;
  for (size_t k = 0; k < z.rows * z.cols; ++k) {
    z.e.push_back(r.Op(op, a.e[sa ? 0 : k], b.e[sb ? 0 : k]));
  }
  return z;
}

Arr ScalarUnary(Recorder& r, int op, const Arr& a) {
  Arr z = a;
  for (Val& n : z.e) n = r.Op(op, n);
  return z;
}

Arr ScalarReduce(Recorder& r, int op, const Arr& a) {
  Arr z;
  z.rows = 1;
  z.cols = a.cols;
  for (size_t j = 0; j < a.cols; ++j) {
    if (a.rows == 0) {
      z.e.push_back(r.Constant(op == 1 ? 0.0 : 1.0));
      continue;
    }
    Val s = a.at(0, j);
    for (size_t i = 1; i < a.rows; ++i) {
      Val next = r.Op(op, s, a.at(i, j));
      if (i > 1) r.Release(s);
      s = next;
    }
    if (a.rows == 1) s = r.Reference(s);
    z.e.push_back(s);
  }
  return z;
}

Arr ScalarDot(Recorder& r, const Arr& a, const Arr& b) {
  Arr products = ScalarBinary(r, 3, a, b);
  Arr z = ScalarReduce(r, 1, products);
  for (const Val& p : products.e) r.Release(p);
  return z;
}

Arr ScalarProduct(Recorder& r, const Arr& a, const Arr& b) {
  Arr z;
  z.rows = a.rows;
  z.cols = b.cols;
  z.e.assign(z.rows * z.cols, {0, 0});
  for (size_t i = 0; i < a.rows; ++i) {
    for (size_t j = 0; j < b.cols; ++j) {
      if (a.cols == 0) {
        z.at(i, j) = r.Constant(0.0);
        continue;
      }
      Val s = r.Op(3, a.at(i, 0), b.at(0, j));
      for (size_t k = 1; k < a.cols; ++k) {
        Val p = r.Op(3, a.at(i, k), b.at(k, j));
        Val next = r.Op(1, s, p);
        r.Release(s);
        r.Release(p);
        s = next;
      }
      z.at(i, j) = s;
    }
  }
  return z;
}

Arr ScalarConstants(Recorder& r, size_t rows, size_t cols,
                    const std::vector<double>& v) {
  Arr a;
  a.rows = rows;
  a.cols = cols;
  for (double x : v) a.e.push_back(r.Constant(x));
  return a;
}

// Sub-array of consecutive elements [from, from + rows * cols).
Arr Part(const Arr& a, size_t from, size_t rows, size_t cols) {
  Arr z;
  z.rows = rows;
  z.cols = cols;
  z.e.assign(a.e.begin() + static_cast<long>(from),
             a.e.begin() + static_cast<long>(from + rows * cols));
  return z;
}

// Ends an algorithm: every result element combined with two inputs, so
// that each output is an operation whatever the result was (a constant 0 of
// an empty sum, an input of a one-element sum).
void Finish(Recorder& r, const Arr& result, const Arr& inputs, bool arrays) {
  Val x1 = inputs.e.front(), x2 = inputs.e.back();
  Arr out;
  out.rows = result.rows;
  out.cols = result.cols;
  for (const Val& n : result.e) out.e.push_back(r.Op(3, r.Op(1, n, x1), x2));
  if (out.e.empty()) out.e.push_back(r.Op(3, x1, x2)), out.rows = out.cols = 1;
  if (arrays) {
    r.Outputs(out);
  } else {
    for (const Val& n : out.e) r.Output(n);
  }
}

// One case: the same computation on the scalar and on the array path.
struct Case {
  std::string name;
  int inputs;
  std::function<Arr(Recorder&, const Arr&)> scalar;
  std::function<Arr(Recorder&, const Arr&)> array;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Elementwise binary operations over shapes with scalar expansion.
  struct Shapes {
    const char* name;
    size_t ar, ac, br, bc;
  };
  const Shapes shapes[] = {{"same", 2, 3, 2, 3},  {"scalar-left", 1, 1, 2, 3},
                           {"scalar-right", 3, 2, 1, 1}, {"one-by-one", 1, 1, 1, 1},
                           {"empty", 0, 3, 0, 3},  {"empty-scalar", 0, 2, 1, 1},
                           {"column", 4, 1, 4, 1}};
  for (const Shapes& s : shapes) {
    for (int op = 1; op <= 4; ++op) {
      size_t na = s.ar * s.ac, nb = s.br * s.bc;
      int n = static_cast<int>(na + nb) + 1;
      auto split = [s, na, nb](const Arr& x, Arr& a, Arr& b) {
        a = Part(x, 0, s.ar, s.ac);
        b = Part(x, na, s.br, s.bc);
        (void)nb;
      };
      cases.push_back({std::string("binary-") + s.name + "-" + std::to_string(op),
                       n,
                       [split, op](Recorder& r, const Arr& x) {
                         Arr a, b;
                         split(x, a, b);
                         return ScalarBinary(r, op, a, b);
                       },
                       [split, op](Recorder& r, const Arr& x) {
                         Arr a, b;
                         split(x, a, b);
                         return r.Binary(op, a, b);
                       }});
    }
  }
  for (int op = 5; op <= 6; ++op) {
    cases.push_back({"unary-" + std::to_string(op), 6,
                     [op](Recorder& r, const Arr& x) {
                       return ScalarUnary(r, op, Part(x, 0, 2, 3));
                     },
                     [op](Recorder& r, const Arr& x) {
                       return r.Unary(op, Part(x, 0, 2, 3));
                     }});
  }
  // Constants 0 and 1 take the simplifications on both paths alike.
  const std::vector<double> constants = {0.0, 1.0, 2.5, -0.0, 1.0, 3.0};
  for (int op = 1; op <= 4; ++op) {
    if (op == 4) continue;  // x / 0 fails; see the failure test
    cases.push_back({"constants-" + std::to_string(op), 6,
                     [op, constants](Recorder& r, const Arr& x) {
                       Arr c = ScalarConstants(r, 2, 3, constants);
                       return ScalarBinary(r, op, c, Part(x, 0, 2, 3));
                     },
                     [op, constants](Recorder& r, const Arr& x) {
                       Arr c = r.Constants(2, 3, constants);
                       return r.Binary(op, c, Part(x, 0, 2, 3));
                     }});
  }
  // Reductions, dot products and matrix products over sizes including 0, 1.
  for (size_t m : {size_t(0), size_t(1), size_t(2), size_t(5)}) {
    for (int op : {1, 3}) {
      cases.push_back({"reduce-" + std::to_string(op) + "-" + std::to_string(m),
                       static_cast<int>(3 * m) + 1,
                       [m, op](Recorder& r, const Arr& x) {
                         return ScalarReduce(r, op, Part(x, 0, m, 3));
                       },
                       [m, op](Recorder& r, const Arr& x) {
                         return r.Reduce(op, Part(x, 0, m, 3));
                       }});
    }
    cases.push_back({"dot-" + std::to_string(m), static_cast<int>(4 * m) + 1,
                     [m](Recorder& r, const Arr& x) {
                       return ScalarDot(r, Part(x, 0, m, 2), Part(x, 2 * m, m, 2));
                     },
                     [m](Recorder& r, const Arr& x) {
                       return r.Dot(Part(x, 0, m, 2), Part(x, 2 * m, m, 2));
                     }});
  }
  struct Dims {
    size_t m, p, r;
  };
  for (Dims d : {Dims{2, 3, 2}, Dims{1, 1, 1}, Dims{3, 1, 2}, Dims{2, 0, 2},
                 Dims{1, 4, 1}, Dims{4, 4, 4}}) {
    std::string name = "product-" + std::to_string(d.m) + "x" +
                       std::to_string(d.p) + "x" + std::to_string(d.r);
    int n = static_cast<int>(d.m * d.p + d.p * d.r) + 1;
    cases.push_back({name, n,
                     [d](Recorder& r, const Arr& x) {
                       return ScalarProduct(r, Part(x, 0, d.m, d.p),
                                            Part(x, d.m * d.p, d.p, d.r));
                     },
                     [d](Recorder& r, const Arr& x) {
                       return r.Product(Part(x, 0, d.m, d.p),
                                        Part(x, d.m * d.p, d.p, d.r));
                     }});
  }
  // A chain: products feeding sums feeding square roots, with references
  // given back as a counting caller gives them.
  cases.push_back({"chain", 9,
                   [](Recorder& r, const Arr& x) {
                     Arr a = Part(x, 0, 3, 3);
                     Arr p = ScalarProduct(r, a, a);
                     Arr s = ScalarReduce(r, 1, ScalarBinary(r, 3, p, p));
                     for (const Val& n : p.e) r.Release(n);
                     return ScalarUnary(r, 5, s);
                   },
                   [](Recorder& r, const Arr& x) {
                     Arr a = Part(x, 0, 3, 3);
                     Arr p = r.Product(a, a);
                     Arr s = r.Reduce(1, r.Binary(3, p, p));
                     r.Releases(p);
                     return r.Unary(5, s);
                   }});
  return cases;
}

// Positive data of n elements, different for each seed.
std::vector<double> Point(int n, int seed) {
  std::vector<double> x;
  for (int k = 0; k < n; ++k) {
    x.push_back(1.0 + 0.37 * ((k * 7 + seed * 3) % 11) + 0.01 * seed);
  }
  return x;
}

class ArrayCalls : public HostTest {
 protected:
  // A context over one algorithm of kind `kind` with measure WKL.
  Value Context(const std::string& name, int kind) {
    Value h = NewHandle();
    Value c1000 = Num(1000), text = Text(name), k = Num(kind);
    testhost::Call(0, {h.get(), c1000.get(), text.get(), k.get()});
    Value c1001 = Num(1001), four = Num(4), code = Num(4);
    testhost::Call(0, {h.get(), c1001.get(), four.get(), code.get()});
    return h;
  }
  double Evaluate(const Value& h, const std::vector<double>& x) {
    Value c = Num(1003), p = Matrix(1, x.size(), x);
    return host::Scalar(testhost::Call(1, {h.get(), c.get(), p.get()})[0].get());
  }
  std::vector<std::vector<double>> Graph(const Value& h) {
    Value c = Num(1002), q = Num(16);
    std::vector<Value> r = testhost::Call(1, {h.get(), c.get(), q.get()});
    std::vector<std::vector<double>> fields;
    for (const std::string& f : testhost::FieldNames(r[0].get())) {
      fields.push_back(testhost::Values(host::GetField(r[0].get(), 0, f.c_str())));
    }
    return fields;
  }
  void Destroy(const Value& h) {
    Value c = Num(1006);
    testhost::Call(0, {h.get(), c.get()});
  }
  // The algorithms "scalarpath" and "arraypath" over n inputs give the same
  // numbers, bit for bit, at the points of the seeds 1 to `seeds`, and
  // record the same graph (kinds 0 and 2: kind 1 keeps none), in each of
  // the kinds.
  void ExpectSamePaths(int n, std::initializer_list<int> kinds, int seeds) {
    for (int kind : kinds) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      Value hs = Context("scalarpath", kind);
      Value ha = Context("arraypath", kind);
      for (int seed = 1; seed <= seeds; ++seed) {
        std::vector<double> x = Point(n, seed);
        double scalar = Evaluate(hs, x);
        double array = Evaluate(ha, x);
        EXPECT_FALSE(std::isnan(scalar));
        // Bit for bit: the same operations in the same order.
        EXPECT_EQ(std::memcmp(&scalar, &array, sizeof scalar), 0)
            << scalar << " vs " << array;
      }
      if (kind != 1) {
        EXPECT_EQ(Graph(hs), Graph(ha));
      }
      Destroy(hs);
      Destroy(ha);
    }
  }
  // An evaluation of `name` at x in each of the kinds fails with `id`.
  void ExpectRefused(const std::string& name, std::initializer_list<int> kinds,
                     const std::vector<double>& x, const std::string& id) {
    for (int kind : kinds) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      Value h = Context(name, kind);
      Value c = Num(1003), p = Matrix(1, x.size(), x);
      testhost::HostError e = ErrorOf(1, {h.get(), c.get(), p.get()});
      EXPECT_EQ(e.id, id) << e.text;
      Destroy(h);
    }
  }
};

TEST_F(ArrayCalls, EveryCaseRecordsWhatTheScalarPathRecords) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const int n = c.inputs;
    testhost::Define("scalarpath", [&c, n](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = ScalarInputs(r, n);
      Finish(r, c.scalar(r, x), x, false);
    });
    testhost::Define("arraypath", [&c, n](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(n);
      Finish(r, c.array(r, x), x, true);
    });
    ExpectSamePaths(n, {0, 1, 2}, 3);
  }
}

// A bad argument of an array call: the call's arguments after the code,
// made from the run's three inputs, and the identifier it is refused with.
struct BadCall {
  const char* name;
  std::function<std::vector<Value>(const Arr& x)> args;
  const char* id;
};

Value Str(const char* text) { return Value(testhost::Str(text)); }

std::vector<BadCall> BadCalls() {
  auto nodes = [](const Arr& x) { return NodesOf(x); };
  auto values = [](const Arr& x) { return ValuesOf(x); };
  auto row = [](std::vector<double> v) { return Matrix(1, v.size(), v); };
  auto num = [](double v) { return Recorder::Num1(v); };
  std::vector<BadCall> calls;
  auto add = [&calls](const char* name,
                      std::function<std::vector<Value>(const Arr&)> f,
                      const char* id) { calls.push_back({name, f, id}); };
  const double nan = std::nan("");
  // Node numbers that are no node numbers, or not of this run.
  // Beyond 2^53 a double names no tagged value either; 3e9 carries tag 1, a
  // run no context of these tests is in (the module's first run).
  struct BadNode {
    double node;
    const char* id;
  };
  for (BadNode bad_node : {BadNode{nan, "dravik:badOperand"},
                           BadNode{1.5, "dravik:badOperand"},
                           BadNode{-0.5, "dravik:badOperand"},
                           BadNode{99.0, "dravik:badOperand"},
                           BadNode{0.0, "dravik:badOperand"},
                           BadNode{1e17, "dravik:badOperand"},
                           BadNode{3e9, "dravik:foreignValue"},
                           BadNode{-3e9, "dravik:foreignValue"}}) {
    const double bad = bad_node.node;
    add("binary with a bad left node", [=](const Arr& x) {
          std::vector<Value> a;
          a.push_back(num(21));
          a.push_back(row({x.e[0].node, bad}));
          a.push_back(num(1));
          a.push_back(row({x.e[1].node, x.e[2].node}));
          a.push_back(row({1, 2}));
          a.push_back(row({1, 2}));
          a.push_back(row({2, 4}));
          return a;
        }, bad_node.id);
  }
  add("unary on a string", [=](const Arr&) {
        std::vector<Value> a;
        a.push_back(num(20));
        a.push_back(Str("ab"));
        a.push_back(num(6));
        a.push_back(row({1, 2}));
        a.push_back(row({-1, -2}));
        return a;
      }, "dravik:badOperand");
  add("outputs of a fraction", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(18));
        a.push_back(row({x.e[0].node + 0.25}));
        a.push_back(row({1}));
        return a;
      }, "dravik:badOperand");
  add("references to a node outside the run", [=](const Arr&) {
        std::vector<Value> a;
        a.push_back(num(25));
        a.push_back(row({1, 2, 1000}));
        return a;
      }, "dravik:badOperand");
  // Shapes that do not conform.
  add("binary 3x1 with 1x2", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(21));
        a.push_back(Matrix(3, 1, {x.e[0].node, x.e[1].node, x.e[2].node}));
        a.push_back(num(3));
        a.push_back(row({x.e[0].node, x.e[1].node}));
        a.push_back(values(x));
        a.push_back(row({1, 2}));
        a.push_back(row({1, 2, 3}));
        return a;
      }, "dravik:sizeMismatch");
  add("binary 1x3 with 3x1", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(21));
        a.push_back(nodes(x));
        a.push_back(num(1));
        a.push_back(Matrix(3, 1, {x.e[0].node, x.e[1].node, x.e[2].node}));
        a.push_back(values(x));
        a.push_back(values(x));
        a.push_back(values(x));
        return a;
      }, "dravik:sizeMismatch");
  add("product of 1x3 and 1x3", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(24));
        a.push_back(nodes(x));
        a.push_back(nodes(x));
        a.push_back(values(x));
        a.push_back(values(x));
        return a;
      }, "dravik:sizeMismatch");
  add("dot of 1x3 and 1x2", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(23));
        a.push_back(nodes(x));
        a.push_back(row({x.e[0].node, x.e[1].node}));
        a.push_back(values(x));
        a.push_back(row({1, 2}));
        return a;
      }, "dravik:sizeMismatch");
  // Value arrays of the wrong size or class.
  add("reduction with two values for three nodes", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(22));
        a.push_back(nodes(x));
        a.push_back(num(1));
        a.push_back(row({1, 2}));
        return a;
      }, "dravik:badArgument");
  add("product with values given as text", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(24));
        a.push_back(nodes(x));
        a.push_back(Matrix(3, 1, {x.e[0].node, x.e[1].node, x.e[2].node}));
        a.push_back(Str("abc"));
        a.push_back(values(x));
        return a;
      }, "dravik:badArgument");
  add("constants given as an int32 scalar", [=](const Arr&) {
        std::vector<Value> a;
        a.push_back(num(19));
        a.push_back(Value(testhost::Int32Scalar(3)));
        return a;
      }, "dravik:badArgument");
  add("a reduction's values missing", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(22));
        a.push_back(nodes(x));
        a.push_back(num(1));
        return a;
      }, "dravik:missingArgument");
  // Operators of the wrong arity or outside the table.
  for (double op : {0.0, 5.0, 7.0, nan}) {
    add("binary with a bad operator", [=](const Arr& x) {
          std::vector<Value> a;
          a.push_back(num(21));
          a.push_back(nodes(x));
          a.push_back(num(op));
          a.push_back(nodes(x));
          a.push_back(values(x));
          a.push_back(values(x));
          a.push_back(values(x));
          return a;
        }, "dravik:badOperator");
  }
  add("reduction with the operator 2", [=](const Arr& x) {
        std::vector<Value> a;
        a.push_back(num(22));
        a.push_back(nodes(x));
        a.push_back(num(2));
        a.push_back(values(x));
        return a;
      }, "dravik:badOperator");
  // Inputs: a negative count, and more than the data point has.
  add("inputs, a negative count", [=](const Arr&) {
        std::vector<Value> a;
        a.push_back(num(17));
        a.push_back(num(-1));
        return a;
      }, "dravik:badArgument");
  add("inputs beyond the data point", [=](const Arr&) {
        std::vector<Value> a;
        a.push_back(num(17));
        a.push_back(num(2e9));
        return a;
      }, "dravik:inputSizeMismatch");
  return calls;
}

TEST_F(ArrayCalls, BadArraysAreRefusedWithTheirIdentifiers) {
  for (const BadCall& bad : BadCalls()) {
    SCOPED_TRACE(bad.name);
    testhost::Define("badcall", [&bad](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(3);
      std::vector<Value> args = bad.args(x);
      std::vector<const Array*> raw;
      for (const Value& v : args) raw.push_back(v.get());
      r.SendRefused(2, raw);
      Arr y = r.Binary(3, x, x);
      r.Outputs(y);
    });
    ExpectRefused("badcall", {0, 1}, {1, 2, 3}, bad.id);
  }
}

// Code 28 expands singleton dimensions as the host's elementwise operators
// do: it records what the scalar codes record over the operands expanded to
// the result's shape, in its column-major order, and answers that shape.
TEST_F(ArrayCalls, BroadcastRecordsTheExpandedElementLoop) {
  struct Shapes {
    const char* name;
    size_t ar, ac, br, bc;
  };
  const Shapes shapes[] = {{"same", 2, 3, 2, 3},          {"scalar-left", 1, 1, 2, 3},
                           {"scalar-right", 3, 2, 1, 1},  {"row-with-matrix", 1, 3, 4, 3},
                           {"matrix-with-column", 3, 4, 3, 1},
                           {"column-with-row", 3, 1, 1, 4}, {"row-with-column", 1, 2, 3, 1},
                           {"empty-with-row", 0, 3, 1, 3}, {"scalar-with-empty", 1, 1, 2, 0},
                           {"one-by-one", 1, 1, 1, 1}};
  for (const Shapes& s : shapes) {
    for (int op = 1; op <= 4; ++op) {
      SCOPED_TRACE(std::string(s.name) + " op " + std::to_string(op));
      const size_t na = s.ar * s.ac, nb = s.br * s.bc;
      const size_t rows = s.ar == 1 ? s.br : s.ar;
      const size_t cols = s.ac == 1 ? s.bc : s.ac;
      const int n = static_cast<int>(na + nb) + 1;
      // Element (i, j) of an operand expanded to rows x cols.
      auto at = [](const Arr& a, size_t i, size_t j) {
        return a.at(a.rows == 1 ? 0 : i, a.cols == 1 ? 0 : j);
      };
      testhost::Define("scalarpath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = ScalarInputs(r, n);
        Arr a = Part(x, 0, s.ar, s.ac), b = Part(x, na, s.br, s.bc);
        Arr z;
        z.rows = rows;
        z.cols = cols;
        for (size_t j = 0; j < cols; ++j) {
          for (size_t i = 0; i < rows; ++i) z.e.push_back(r.Op(op, at(a, i, j), at(b, i, j)));
        }
        Finish(r, z, x, false);
      });
      testhost::Define("arraypath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = r.Inputs(n);
        Arr a = Part(x, 0, s.ar, s.ac), b = Part(x, na, s.br, s.bc);
        Value code = Recorder::Num1(28), l = NodesOf(a), o = Recorder::Num1(op),
              rt = NodesOf(b);
        std::vector<Value> res = r.Send(1, {code.get(), l.get(), o.get(), rt.get()});
        EXPECT_EQ(host::Rows(res[0].get()), rows);
        EXPECT_EQ(host::Columns(res[0].get()), cols);
        std::vector<double> nodes = testhost::Values(res[0].get());
        Arr z;
        z.rows = rows;
        z.cols = cols;
        for (size_t j = 0; j < cols; ++j) {
          for (size_t i = 0; i < rows; ++i) {
            double v = Apply(op, at(a, i, j).value, at(b, i, j).value);
            size_t k = i + j * rows;
            z.e.push_back({k < nodes.size() ? nodes[k] : 0.0, v});
          }
        }
        Finish(r, z, x, true);
      });
      // Graph mode only: the pure matrix kind has no such call.
      ExpectSamePaths(n, {0, 2}, 2);
    }
  }
}

// Shapes that expand to no common shape, and numbers that are no nodes of
// the run, are refused as code 21 refuses them.
TEST_F(ArrayCalls, BroadcastRefusesWhatDoesNotConform) {
  struct Refused {
    const char* name;
    size_t ar, ac, br, bc;
    double bad_node;
    const char* id;
  };
  const Refused cases[] = {{"3x2 with 2x3", 3, 2, 2, 3, 0, "dravik:sizeMismatch"},
                           {"1x2 with 1x3", 1, 2, 1, 3, 0, "dravik:sizeMismatch"},
                           {"2x1 with 3x1", 2, 1, 3, 1, 0, "dravik:sizeMismatch"},
                           {"a fraction", 1, 2, 3, 1, 1.5, "dravik:badOperand"},
                           {"another run", 2, 2, 1, 2, 3e9, "dravik:foreignValue"},
                           // 2.5e9 elements: more operations than a graph
                           // numbers, refused before a result is made.
                           {"too many elements", 50000, 1, 1, 50000, 0,
                            "dravik:graphTooLarge"}};
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Define("refused", [&c](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(3);
      auto nodes = [&x](size_t rows, size_t cols) {
        std::vector<double> v;
        for (size_t k = 0; k < rows * cols; ++k) v.push_back(x.e[k % 3].node);
        return Matrix(rows, cols, v);
      };
      Value code = Recorder::Num1(28), l = nodes(c.ar, c.ac), o = Recorder::Num1(1),
            rt = nodes(c.br, c.bc);
      if (c.bad_node != 0) host::MutableData(l.get())[0] = c.bad_node;
      r.SendRefused(1, {code.get(), l.get(), o.get(), rt.get()});
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("refused", {0, 2}, {1, 2, 3}, c.id);
  }
}

// Arguments of code 28 that a direct call may send: missing, of another
// class, an operator code that is NaN, unary, zero or beyond 32 bits. Each is
// refused with its identifier, answers 0 and leaves no array behind.
TEST_F(ArrayCalls, BroadcastRefusesBadArguments) {
  // What stands in an operand's place: the run's nodes, or a value of
  // another class.
  enum Operand { kNodes, kString, kComplex, kLogical };
  struct Bad {
    std::string name;
    Operand left;
    double op;
    Operand right;
    size_t sent;  // how many of left, operator and right are sent
    const char* id;
  };
  std::vector<Bad> cases = {
      {"right operand missing", kNodes, 1, kNodes, 2, "dravik:missingArgument"},
      {"operator missing", kNodes, 1, kNodes, 1, "dravik:missingArgument"},
      {"left operand a string", kString, 1, kNodes, 3, "dravik:badOperand"},
      {"right operand complex", kNodes, 1, kComplex, 3, "dravik:badOperand"},
      {"right operand logical", kNodes, 1, kLogical, 3, "dravik:badOperand"}};
  for (double op : {std::numeric_limits<double>::quiet_NaN(), 6.0, 0.0, 3e9}) {
    cases.push_back({"operator code " + std::to_string(op), kNodes, op, kNodes,
                     3, "dravik:badOperator"});
  }
  // The operand of the nodes n as a rows x cols array, or its stand-in.
  auto operand = [](Operand o, size_t rows, size_t cols,
                    const std::vector<double>& n) {
    switch (o) {
      case kString: return Str("ab");
      case kComplex: return Value(testhost::Complex({n[0], n[1]}));
      case kLogical: return Value(testhost::Logical({1, 1}));
      default: return Matrix(rows, cols, n);
    }
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Define("badbroadcast", [&c, operand](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(2);
      const std::vector<double> n{x.e[0].node, x.e[1].node};
      Value code = Recorder::Num1(28), l = operand(c.left, 1, 2, n),
            o = Recorder::Num1(c.op), rt = operand(c.right, 2, 1, n);
      std::vector<const Array*> args{code.get(), l.get(), o.get(), rt.get()};
      args.resize(1 + c.sent);
      r.SendRefused(1, args);
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("badbroadcast", {0, 2}, {1, 2}, c.id);
  }
}

// The matrix kind has no expanded binary call (the value class sends code
// 28 in graph mode only): sent there anyway, in the graph form or with the
// values of the matrix form, it is refused as an unknown code, answers 0
// and leaves no array behind, rather than passing without a result.
TEST_F(ArrayCalls, BroadcastIsRefusedInMatrixMode) {
  for (bool with_values : {false, true}) {
    SCOPED_TRACE(with_values ? "with values" : "graph form");
    testhost::Define("matrixbroadcast", [with_values](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(2);
      std::vector<double> n{x.e[0].node, x.e[1].node}, v{x.e[0].value, x.e[1].value};
      Value code = Recorder::Num1(28), l = Matrix(1, 2, n), o = Recorder::Num1(1),
            rt = Matrix(2, 1, n), lv = Matrix(1, 2, v), rv = Matrix(2, 1, v),
            z = Matrix(2, 2, {v[0] + v[0], v[1] + v[0], v[0] + v[1], v[1] + v[1]});
      std::vector<const Array*> args{code.get(), l.get(), o.get(), rt.get()};
      if (with_values) args.insert(args.end(), {lv.get(), rv.get(), z.get()});
      r.SendRefused(1, args);
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("matrixbroadcast", {1}, {1, 2}, "dravik:invalidCode");
  }
}

// A value whose reference was given back is no longer an operand in matrix
// mode (its column may hold another value already); in graph mode a node of
// a later run is refused as well.
TEST_F(ArrayCalls, StaleNumbersAreRefused) {
  testhost::Define("stale", [](int, Array**, int, Array** in) {
    Recorder r(in[0]);
    Arr x = r.Inputs(2);
    Arr y = r.Binary(3, x, x);
    Arr z = r.Binary(1, y, x);
    r.Outputs(z);
    r.Releases(y);
    Arr w = r.Unary(6, y);  // y's columns are free now
    (void)w;
  });
  ExpectRefused("stale", {1}, {1, 2}, "dravik:badOperand");
}


// --- packed arrays (values in the real parts, nodes in the imaginary) ------

Value PackedOf(const Arr& a) {
  std::vector<double> v, n;
  for (const Val& e : a.e) v.push_back(e.value), n.push_back(e.node);
  return Value(testhost::Packed(a.rows, a.cols, v, n));
}

// The answer of a packed call as an array of values of the given shape.
Arr Unpacked(const Value& packed, size_t rows, size_t cols) {
  std::vector<double> v = testhost::Values(packed.get());
  std::vector<double> n = testhost::ImagValues(packed.get());
  Arr a;
  a.rows = rows;
  a.cols = cols;
  for (size_t k = 0; k < rows * cols; ++k) {
    a.e.push_back({k < n.size() ? n[k] : 0.0, k < v.size() ? v[k] : 0.0});
  }
  return a;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Codes 30 and 29 record what the scalar codes record over the operands
// expanded to the result's shape (constants first), as code 28 does, and
// answer each value as the one rounded operation on the operands' values.
TEST_F(ArrayCalls, PackedBinaryRecordsTheExpandedElementLoop) {
  struct Shapes {
    const char* name;
    size_t ar, ac, br, bc;
    bool constant_right;  // the right operand made by code 29
  };
  const Shapes shapes[] = {{"same", 2, 3, 2, 3, false},
                           {"scalar-left", 1, 1, 2, 3, false},
                           {"scalar-right", 3, 2, 1, 1, false},
                           {"row-with-matrix", 1, 3, 4, 3, false},
                           {"column-with-row", 3, 1, 1, 4, false},
                           {"empty-with-row", 0, 3, 1, 3, false},
                           {"one-by-one", 1, 1, 1, 1, false},
                           {"constant scalar", 2, 2, 1, 1, true},
                           {"constant row", 3, 2, 1, 2, true}};
  for (const Shapes& s : shapes) {
    for (int op = 1; op <= 4; ++op) {
      SCOPED_TRACE(std::string(s.name) + " op " + std::to_string(op));
      const size_t na = s.ar * s.ac, nb = s.br * s.bc;
      const size_t rows = s.ar == 1 ? s.br : s.ar;
      const size_t cols = s.ac == 1 ? s.bc : s.ac;
      const int n = static_cast<int>(na + nb) + 1;
      // Constants of the right operand: -0 among them, except as a divisor
      // (a division by a recorded zero is refused).
      auto constant = [op](size_t k) {
        return k == 0 ? (op == 4 ? -2.0 : -0.0) : 0.25 * double(k) + 0.5;
      };
      auto at = [](const Arr& a, size_t i, size_t j) {
        return a.at(a.rows == 1 ? 0 : i, a.cols == 1 ? 0 : j);
      };
      testhost::Define("scalarpath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = ScalarInputs(r, n);
        Arr a = Part(x, 0, s.ar, s.ac), b = Part(x, na, s.br, s.bc);
        if (s.constant_right) {
          for (size_t k = 0; k < nb; ++k) b.e[k] = r.Constant(constant(k));
        }
        Arr z;
        z.rows = rows;
        z.cols = cols;
        for (size_t j = 0; j < cols; ++j) {
          for (size_t i = 0; i < rows; ++i) z.e.push_back(r.Op(op, at(a, i, j), at(b, i, j)));
        }
        Finish(r, z, x, false);
      });
      testhost::Define("arraypath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = r.Inputs(n);
        Arr a = Part(x, 0, s.ar, s.ac), b = Part(x, na, s.br, s.bc);
        Value rt = PackedOf(b);
        if (s.constant_right) {
          std::vector<double> c;
          for (size_t k = 0; k < nb; ++k) c.push_back(constant(k));
          Value code = Recorder::Num1(29), values = Matrix(s.br, s.bc, c);
          rt = std::move(r.Send(1, {code.get(), values.get()})[0]);
          b = Unpacked(rt, s.br, s.bc);
          for (size_t k = 0; k < nb; ++k) EXPECT_TRUE(SameBits(b.e[k].value, c[k]));
        }
        Value code = Recorder::Num1(30), l = PackedOf(a), o = Recorder::Num1(op);
        std::vector<Value> res = r.Send(1, {code.get(), l.get(), o.get(), rt.get()});
        EXPECT_EQ(host::Rows(res[0].get()), rows);
        EXPECT_EQ(host::Columns(res[0].get()), cols);
        Arr z = Unpacked(res[0], rows, cols);
        for (size_t j = 0; j < cols; ++j) {
          for (size_t i = 0; i < rows; ++i) {
            double v = Apply(op, at(a, i, j).value, at(b, i, j).value);
            EXPECT_TRUE(SameBits(z.at(i, j).value, v)) << z.at(i, j).value << " vs " << v;
          }
        }
        Finish(r, z, x, true);
      });
      ExpectSamePaths(n, {0, 2}, 2);
    }
  }
}

// Code 31 records what the scalar unary code records element by element
// and answers the values: -x, |x|, and the square root as the value class
// takes it on doubles (of a negative number NaN, of a NaN that NaN, of -0 -0).
TEST_F(ArrayCalls, PackedUnaryRecordsTheElementLoop) {
  const int ops[] = {6, 27, 5};
  for (int op : ops) {
    SCOPED_TRACE("op " + std::to_string(op));
    const int n = 6;
    testhost::Define("scalarpath", [&](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = ScalarInputs(r, n);
      Arr a = Part(x, 0, 2, 3);
      Arr z = a;
      for (size_t k = 0; k < a.e.size(); ++k) {
        z.e[k] = r.Op(op, a.e[k]);  // graph mode ignores the values sent
      }
      Finish(r, z, x, false);
    });
    testhost::Define("arraypath", [&](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(n);
      Arr a = Part(x, 0, 2, 3);
      Value code = Recorder::Num1(31), operand = PackedOf(a), o = Recorder::Num1(op);
      std::vector<Value> res = r.Send(1, {code.get(), operand.get(), o.get()});
      Arr z = Unpacked(res[0], 2, 3);
      for (size_t k = 0; k < a.e.size(); ++k) {
        const double v = a.e[k].value;  // the points are positive
        const double want = op == 6 ? -v : op == 27 ? v : std::sqrt(v);
        EXPECT_TRUE(SameBits(z.e[k].value, want));
      }
      Finish(r, z, x, true);
    });
    ExpectSamePaths(n, {0, 2}, 2);
  }
  // The values at the special points, from constants.
  testhost::Define("special", [](int, Array**, int, Array** in) {
    Recorder r(in[0]);
    Arr x = r.Inputs(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> c = {-0.0, nan, -1.0, 4.0, inf, -inf, 0.0};
    struct Want {
      int op;
      std::vector<double> z;
    };
    const Want wants[] = {{5, {-0.0, nan, nan, 2.0, inf, nan, 0.0}},
                          {6, {0.0, -nan, 1.0, -4.0, -inf, inf, -0.0}},
                          {27, {0.0, nan, 1.0, 4.0, inf, inf, 0.0}}};
    for (const Want& w : wants) {
      Value code29 = Recorder::Num1(29), values = Matrix(1, c.size(), c);
      Value packed = std::move(r.Send(1, {code29.get(), values.get()})[0]);
      Value code = Recorder::Num1(31), o = Recorder::Num1(w.op);
      std::vector<Value> res = r.Send(1, {code.get(), packed.get(), o.get()});
      std::vector<double> z = testhost::Values(res[0].get());
      ASSERT_EQ(z.size(), c.size());
      for (size_t k = 0; k < c.size(); ++k) {
        SCOPED_TRACE("op " + std::to_string(w.op) + " at " + std::to_string(k));
        if (std::isnan(w.z[k])) {
          EXPECT_TRUE(std::isnan(z[k]));
          // The square root's NaN is the host's NaN (positive), as the
          // value class assigns it.
          if (w.op == 5) {
            EXPECT_FALSE(std::signbit(z[k]));
          }
        } else {
          EXPECT_TRUE(SameBits(z[k], w.z[k])) << z[k] << " vs " << w.z[k];
        }
      }
    }
    r.Outputs(r.Binary(3, x, x));
  });
  Value h = Context("special", 0);
  EXPECT_FALSE(std::isnan(Evaluate(h, {2})));
  Destroy(h);
}

// Packed operands are checked as node arrays are: a real array (what the
// host makes of a packed array whose every node is 0), a NaN, a fraction or
// another run's number among the nodes, another class, shapes that do not
// conform and operators the packed calls do not take are each refused with
// their identifier, answer 0 and leave no array behind; the matrix kind
// refuses the packed calls as unknown codes.
TEST_F(ArrayCalls, PackedCallsRefuseBadArrays) {
  enum Form { kPacked, kReal, kNanNode, kFraction, kOtherRun, kString, kLogical, kWide };
  struct Bad {
    const char* name;
    double code;
    Form operand;
    double op;
    const char* id;
  };
  const Bad cases[] = {{"binary, a real array", 30, kReal, 1, "dravik:badOperand"},
                       {"binary, a NaN node", 30, kNanNode, 1, "dravik:badOperand"},
                       {"binary, a fraction", 30, kFraction, 2, "dravik:badOperand"},
                       {"binary, another run", 30, kOtherRun, 3, "dravik:foreignValue"},
                       {"binary, a string", 30, kString, 1, "dravik:badOperand"},
                       {"binary, a logical", 30, kLogical, 1, "dravik:badOperand"},
                       {"binary, sizes 1x3 and 1x2", 30, kWide, 1, "dravik:sizeMismatch"},
                       {"binary, a power", 30, kPacked, 28, "dravik:badOperator"},
                       {"binary, sqrt", 30, kPacked, 5, "dravik:badOperator"},
                       {"binary, operator NaN", 30, kPacked,
                        std::numeric_limits<double>::quiet_NaN(), "dravik:badOperator"},
                       {"unary, a real array", 31, kReal, 6, "dravik:badOperand"},
                       {"unary, a fraction", 31, kFraction, 6, "dravik:badOperand"},
                       {"unary, another run", 31, kOtherRun, 27, "dravik:foreignValue"},
                       {"unary, exp", 31, kPacked, 8, "dravik:badOperator"},
                       {"unary, plus", 31, kPacked, 1, "dravik:badOperator"},
                       {"constants, a packed array", 29, kPacked, 0, "dravik:badArgument"},
                       {"constants, a string", 29, kString, 0, "dravik:badArgument"}};
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Define("badpacked", [&c](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(2);
      std::vector<double> v{x.e[0].value, x.e[1].value}, n{x.e[0].node, x.e[1].node};
      Value operand;
      switch (c.operand) {
        case kReal: operand = Matrix(1, 2, v); break;
        case kNanNode: n[1] = std::numeric_limits<double>::quiet_NaN(); break;
        case kFraction: n[0] += 0.5; break;
        case kOtherRun: n[1] = 3e9; break;
        case kString: operand = Str("ab"); break;
        case kLogical: operand = Value(testhost::Logical({1, 1})); break;
        default: break;
      }
      if (!operand) operand = Value(testhost::Packed(1, 2, v, n));
      Value right(testhost::Packed(1, c.operand == kWide ? 3 : 2,
                                   {x.e[0].value, x.e[1].value, x.e[0].value},
                                   {x.e[0].node, x.e[1].node, x.e[0].node}));
      Value code = Recorder::Num1(c.code), o = Recorder::Num1(c.op);
      std::vector<const Array*> args{code.get(), operand.get()};
      if (c.code != 29) args.push_back(o.get());
      if (c.code == 30) args.push_back(right.get());
      r.SendRefused(1, args);
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("badpacked", {0, 2}, {1, 2}, c.id);
  }
  for (double code : {29.0, 30.0, 31.0}) {
    SCOPED_TRACE("matrix kind, code " + std::to_string(code));
    testhost::Define("matrixpacked", [code](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(2);
      Value c = Recorder::Num1(code), packed = PackedOf(x), values = ValuesOf(x),
            o = Recorder::Num1(code == 31 ? 6 : 1);
      if (code == 29) {
        r.SendRefused(1, {c.get(), values.get()});
      } else if (code == 30) {
        r.SendRefused(1, {c.get(), packed.get(), o.get(), packed.get()});
      } else {
        r.SendRefused(1, {c.get(), packed.get(), o.get()});
      }
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("matrixpacked", {1}, {1, 2}, "dravik:invalidCode");
  }
}


// Code 32 chooses the largest or smallest element of a packed vector as
// Octave's max and min do (the first of the largest or smallest values that
// are not NaN; the first element when all are NaN) and records the guards
// the value class recorded in three calls of code 27: every element's isnan,
// then the chosen one against those before it (> or <) and after it (>= or
// <=), with their outcomes at the values.
TEST_F(ArrayCalls, ChoiceGuardsRecordTheThreeGuardCalls) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Choice {
    const char* name;
    std::vector<double> x;
    size_t max_at, min_at;  // 1-based, as Octave's max and min answer
  };
  const Choice cases[] = {{"one element", {2}, 1, 1},
                          {"largest last", {1, 2, 3}, 3, 1},
                          {"ties: the first wins", {3, 1, 3, 1}, 1, 2},
                          {"signed zeros are equal", {-0.0, 0.0, -0.0}, 1, 1},
                          {"NaN first", {nan, 1, 4, 2}, 3, 2},
                          {"NaN in the middle", {5, nan, 7, -1}, 3, 4},
                          {"all NaN", {nan, nan}, 1, 1},
                          {"infinities", {-1, std::numeric_limits<double>::infinity(), -2}, 2, 3}};
  for (const Choice& c : cases) {
    for (int is_max : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (is_max ? " max" : " min"));
      const size_t n = c.x.size();
      const size_t at = (is_max ? c.max_at : c.min_at) - 1;
      testhost::Define("scalarpath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = ScalarInputs(r, static_cast<int>(n) + 1);
        Arr v = Part(x, 0, 1, n);
        std::vector<double> nodes, isnan, before, after, nb, na;
        for (size_t k = 0; k < n; ++k) {
          nodes.push_back(v.e[k].node);
          isnan.push_back(std::isnan(c.x[k]) ? 1 : 0);
        }
        for (size_t k = 0; k < n; ++k) {
          const double a = c.x[at], b = c.x[k];
          if (k < at) nb.push_back(nodes[k]), before.push_back(is_max ? a > b : a < b);
          if (k > at) na.push_back(nodes[k]), after.push_back(is_max ? a >= b : a <= b);
        }
        Value code = Recorder::Num1(27), all = Matrix(1, n, nodes), rel7 = Recorder::Num1(7),
              zero = Recorder::Num1(0), out = Matrix(1, n, isnan);
        r.Send(1, {code.get(), all.get(), rel7.get(), zero.get(), out.get()});
        Value chosen = Recorder::Num1(nodes[at]);
        if (!nb.empty()) {
          Value rel = Recorder::Num1(is_max ? 3 : 1), right = Matrix(1, nb.size(), nb),
                o = Matrix(1, before.size(), before);
          r.Send(1, {code.get(), chosen.get(), rel.get(), right.get(), o.get()});
        }
        if (!na.empty()) {
          Value rel = Recorder::Num1(is_max ? 4 : 2), right = Matrix(1, na.size(), na),
                o = Matrix(1, after.size(), after);
          r.Send(1, {code.get(), chosen.get(), rel.get(), right.get(), o.get()});
        }
        Finish(r, Part(v, at, 1, 1), x, false);
      });
      testhost::Define("arraypath", [&](int, Array**, int, Array** in) {
        Recorder r(in[0]);
        Arr x = r.Inputs(static_cast<int>(n) + 1);
        Arr v = Part(x, 0, 1, n);
        for (size_t k = 0; k < n; ++k) v.e[k].value = c.x[k];
        Value code = Recorder::Num1(32), packed = PackedOf(v), flag = Recorder::Num1(is_max);
        std::vector<Value> res = r.Send(1, {code.get(), packed.get(), flag.get()});
        EXPECT_EQ(host::Scalar(res[0].get()), double(at + 1));
        Finish(r, Part(v, at, 1, 1), x, true);
      });
      // One evaluation each (the data point need not hold the guards'
      // values): the graphs, guards included, are the same.
      Value hs = Context("scalarpath", 0);
      Value ha = Context("arraypath", 0);
      std::vector<double> point = Point(static_cast<int>(n) + 1, 1);
      const double scalar = Evaluate(hs, point);
      const double array = Evaluate(ha, point);
      EXPECT_EQ(std::memcmp(&scalar, &array, sizeof scalar), 0);
      EXPECT_EQ(Graph(hs), Graph(ha));
      Destroy(hs);
      Destroy(ha);
    }
  }
}

// Code 32 refuses what the guard and packed calls refuse, with their
// identifiers, and answers 0 leaving no array behind; the matrix kind
// refuses it as an unknown code.
TEST_F(ArrayCalls, ChoiceGuardsRefuseBadArguments) {
  struct Bad {
    const char* name;
    int form;  // 0 packed, 1 real array, 2 fraction node, 3 other run, 4 empty
    double flag;
    bool send_flag;
    const char* id;
  };
  const Bad cases[] = {{"a real array", 1, 1, true, "dravik:badOperand"},
                       {"a fraction", 2, 1, true, "dravik:badOperand"},
                       {"another run", 3, 0, true, "dravik:foreignValue"},
                       {"empty", 4, 1, true, "dravik:badArgument"},
                       {"flag 2", 0, 2, true, "dravik:badArgument"},
                       {"flag NaN", 0, std::numeric_limits<double>::quiet_NaN(), true,
                        "dravik:badArgument"},
                       {"flag missing", 0, 1, false, "dravik:missingArgument"}};
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    testhost::Define("badchoice", [&c](int, Array**, int, Array** in) {
      Recorder r(in[0]);
      Arr x = r.Inputs(2);
      std::vector<double> v{x.e[0].value, x.e[1].value}, n{x.e[0].node, x.e[1].node};
      if (c.form == 2) n[0] += 0.5;
      if (c.form == 3) n[1] = 3e9;
      Value operand = c.form == 1   ? Matrix(1, 2, v)
                      : c.form == 4 ? Value(testhost::Packed(0, 0, {}, {}))
                                    : Value(testhost::Packed(1, 2, v, n));
      Value code = Recorder::Num1(32), flag = Recorder::Num1(c.flag);
      std::vector<const Array*> args{code.get(), operand.get()};
      if (c.send_flag) args.push_back(flag.get());
      r.SendRefused(1, args);
      r.Outputs(r.Binary(3, x, x));
    });
    ExpectRefused("badchoice", {0, 2}, {1, 2}, c.id);
  }
  testhost::Define("matrixchoice", [](int, Array**, int, Array** in) {
    Recorder r(in[0]);
    Arr x = r.Inputs(2);
    Value code = Recorder::Num1(32), packed = PackedOf(x), flag = Recorder::Num1(1);
    r.SendRefused(1, {code.get(), packed.get(), flag.get()});
    r.Outputs(r.Binary(3, x, x));
  });
  ExpectRefused("matrixchoice", {1}, {1, 2}, "dravik:invalidCode");
}

}  // namespace
}  // namespace dravik::testing
