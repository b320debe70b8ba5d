// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the factors in the matrix analysis: one "WKL" evaluation of
// elimination without pivoting on an n x n system, its arithmetic sent to a
// CBrennik as the recording calls would send it (dead values released, so
// about n^2 values are alive at once), with the matrices alone (the plain
// setting: Gram update, compaction, Cholesky and eigenvalues) against the
// matrices with their factors (the default: the same plus the factor
// update, and the number from the factors), timed alternately in the same
// run.
//
// Usage: bench_matrix [--sizes N,N,..] [--reps R] [--batch-ms T]
// Prints one line per size: "matrix n operations live plain_min
// plain_median factor_min factor_median store_bytes factor_bytes"
// (microseconds per evaluation), tab-separated.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_args.h"
#include "store/brennik.h"
#include "store/eigen_work.h"
#include "store/factor_measure.h"

namespace {

using namespace dravik;
using dravik::bench::ParseList;

constexpr int kWkl = 4;

struct Slot {
  int index;
  double value;
};

// Elimination without pivoting, A by rows then b, as recording calls.
void Eliminate(CBrennik& b, int n) {
  std::vector<Slot> a(static_cast<std::size_t>(n * n)), r(static_cast<std::size_t>(n));
  auto input = [&b]() {
    double v = 0.0;
    const int i = b.AddInput(v);
    return Slot{i, v};
  };
  for (auto& s : a) s = input();
  for (auto& s : r) s = input();
  auto op = [&b](int code, Slot x, Slot y) {
    double z = 0.0;
    switch (code) {
      case kSubtract: z = x.value - y.value; break;
      case kMultiply: z = x.value * y.value; break;
      default: z = x.value / y.value; break;
    }
    return Slot{b.AddOperation(code, x.index, z, x.value, y.index, y.value), z};
  };
  auto at = [&](int i, int j) -> Slot& { return a[static_cast<std::size_t>(i * n + j)]; };
  for (int k = 0; k < n - 1; ++k) {
    for (int i = k + 1; i < n; ++i) {
      const Slot m = op(kDivide, at(i, k), at(k, k));
      b.Release(at(i, k).index);
      for (int j = k + 1; j < n; ++j) {
        const Slot p = op(kMultiply, m, at(k, j));
        const Slot d = op(kSubtract, at(i, j), p);
        b.Release(p.index);
        b.Release(at(i, j).index);
        at(i, j) = d;
      }
      const Slot p = op(kMultiply, m, r[static_cast<std::size_t>(k)]);
      const Slot d = op(kSubtract, r[static_cast<std::size_t>(i)], p);
      b.Release(p.index);
      b.Release(r[static_cast<std::size_t>(i)].index);
      r[static_cast<std::size_t>(i)] = d;
      b.Release(m.index);
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    Slot s = r[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      const Slot p = op(kMultiply, at(i, j), r[static_cast<std::size_t>(j)]);
      const Slot d = op(kSubtract, s, p);
      b.Release(p.index);
      if (s.index != r[static_cast<std::size_t>(i)].index) b.Release(s.index);
      s = d;
    }
    const Slot x = op(kDivide, s, at(i, i));
    b.AddOutput(x.index, x.value);
    r[static_cast<std::size_t>(i)] = x;
  }
}

struct Run {
  int n;
  bool factors;
  std::vector<double> data;
  CBrennik brennik;
  CEigenWork eigen;
  CFactorWork work;
  double result = 0.0;
  Run(int size, bool with_factors, const std::vector<double>& point)
      : n(size), factors(with_factors), data(point),
        brennik(data.data(), static_cast<int>(data.size()), kWkl) {
    brennik.SetFactorForm(factors);
  }
  void Evaluate() {
    CBrennik& b = brennik;
    b.Store().ResetLists();
    b.Prepare(data.data(), kWkl, -1);
    b.InitStore();
    Eliminate(b, n);
    const int m = b.OutputCounter();
    if (factors) {
      work.EnsureOutputs(m);
      b.GetOutputColumns(work.Slots(1), work.Values(1));
    } else {
      b.CancellationEstimate();
    }
    b.Compact();
    b.AddOutputPerturbation();
    if (factors) {
      double largest = 0.0;
      for (int o = 0; o < m; ++o) largest = std::max(largest, std::fabs(work.Values(1)[o]));
      for (int o = 0; o < m; ++o) work.Extra()[o] = largest;
      const FactorSide num{&b.Factors(), work.Slots(1), false, nullptr};
      const FactorSide den{&b.Factors(), work.Slots(1), true, work.Extra()};
      double accuracy = 0.0;
      result = work.Number(m, kWkl, num, den, eigen, accuracy);
    } else {
      result = PackedEigenMeasure(m, kWkl, b.GetPackedA(), b.GetPackedB(), eigen);
    }
  }
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Microseconds per evaluation: repetitions of batches of at least batch_ms.
std::vector<double> Time(Run& run, double batch_ms) {
  int batch = 1;
  for (;;) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < batch; ++k) run.Evaluate();
    const double s = Seconds(std::chrono::steady_clock::now() - t0);
    if (s * 1e3 >= batch_ms || batch > (1 << 20)) return {1e6 * s / batch};
    batch *= 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {3, 5, 8, 12};
  int reps = 9;
  double batch_ms = 40.0;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string a = argv[k];
    if (a == "--sizes") sizes = ParseList(argv[k + 1]);
    if (a == "--reps") reps = std::atoi(argv[k + 1]);
    if (a == "--batch-ms") batch_ms = std::atof(argv[k + 1]);
  }
  for (int n : sizes) {
    std::mt19937_64 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> point(static_cast<std::size_t>(n * n + n));
    for (double& x : point) x = uniform(rng);
    for (int i = 0; i < n; ++i) point[static_cast<std::size_t>(i * n + i)] += n;
    Run plain(n, false, point);
    Run factor(n, true, point);
    plain.Evaluate();
    factor.Evaluate();
    std::vector<double> tp, tf;
    for (int r = 0; r < reps; ++r) {
      tp.push_back(Time(plain, batch_ms)[0]);
      tf.push_back(Time(factor, batch_ms)[0]);
    }
    std::sort(tp.begin(), tp.end());
    std::sort(tf.begin(), tf.end());
    if (std::fabs(plain.result - factor.result) > 1e-8 * plain.result) {
      std::fprintf(stderr, "n = %d: plain %.17g, factors %.17g\n", n, plain.result,
                   factor.result);
      return 1;
    }
    std::printf("matrix\t%d\t%d\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\t%lld\n", n,
                plain.brennik.GetOperationCount(), plain.brennik.Store().Capacity(),
                tp.front(), tp[tp.size() / 2], tf.front(), tf[tf.size() / 2],
                static_cast<long long>(plain.brennik.GetAllocatedBytes()),
                static_cast<long long>(factor.brennik.Factors().AllocatedBytes()));
  }
  return 0;
}
