// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fold of rounding-error rows into the outputs x outputs triangular
// factor: FOLD_FACTOR (blocked) against FOLD_FACTOR_UNBLOCKED on the same
// rows, in blocks of kStreamBlock rows as the streamed sweep hands them
// over, the two timed alternately in the same run.
//
// Usage: bench_fold [--outputs N,N,..] [--rows N,N,..] [--reps R]
// Prints one line per size: "fold outputs rows unblocked_min
// unblocked_median blocked_min blocked_median" (nanoseconds per row), then
// the largest difference of the two factors' Gram matrices relative to the
// largest diagonal entry, tab-separated.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_args.h"
#include "numeric/fold_factor.h"
#include "numeric/round1_stream.h"

namespace {

using dravik::bench::ParseList;

// Distinct blocks of rows cycled through (fewer than the rows folded, so
// that making them costs nothing in the timing).
constexpr int kPool = 64;

struct Fold {
  int m;
  long rows;
  bool blocked;
  const std::vector<double>& pool;  // kPool blocks of m x kStreamBlock
  std::vector<double> r, work;
  Fold(int outputs, long n, bool b, const std::vector<double>& p)
      : m(outputs), rows(n), blocked(b), pool(p),
        r(static_cast<std::size_t>(outputs) * outputs),
        work(static_cast<std::size_t>(
            dravik::FoldFactorWork(outputs, dravik::kStreamBlock))) {}
  void operator()() {
    std::fill(r.begin(), r.end(), 0.0);
    const std::size_t block = static_cast<std::size_t>(m) * dravik::kStreamBlock;
    long done = 0;
    for (int b = 0; done < rows; b = (b + 1) % kPool) {
      const int count = static_cast<int>(
          std::min<long>(dravik::kStreamBlock, rows - done));
      const double* w = pool.data() + block * static_cast<std::size_t>(b);
      if (blocked) {
        dravik::FOLD_FACTOR(r.data(), m, m, w, m, count, work.data());
      } else {
        dravik::FOLD_FACTOR_UNBLOCKED(r.data(), m, m, w, m, count, work.data());
      }
      done += count;
    }
  }
};

double Seconds(Fold& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Largest |(R1'R1 - R2'R2)(i, j)| over the largest diagonal entry of R1'R1.
double GramDifference(const std::vector<double>& r1,
                      const std::vector<double>& r2, int m) {
  double diff = 0.0, top = 0.0;
  for (int i = 0; i < m; ++i) {
    for (int j = i; j < m; ++j) {
      double g1 = 0.0, g2 = 0.0;
      for (int k = 0; k <= i; ++k) {
        g1 += r1[k + i * m] * r1[k + j * m];
        g2 += r2[k + i * m] * r2[k + j * m];
      }
      diff = std::max(diff, std::fabs(g1 - g2));
      if (i == j) top = std::max(top, g1);
    }
  }
  return top > 0.0 ? diff / top : diff;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> outputs{10, 40, 100}, sizes{10000, 100000, 1000000};
  int reps = 5;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string key = argv[a];
    if (key == "--outputs") outputs = ParseList(argv[a + 1]);
    else if (key == "--rows") sizes = ParseList(argv[a + 1]);
    else if (key == "--reps") reps = std::atoi(argv[a + 1]);
  }
  for (int m : outputs) {
    // Rows of mixed magnitudes, as rounding-error rows are, some zero.
    std::mt19937_64 gen(static_cast<unsigned>(m));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> pool(static_cast<std::size_t>(m) * dravik::kStreamBlock *
                             kPool);
    for (std::size_t q = 0; q < pool.size(); q += static_cast<std::size_t>(m)) {
      const double size = std::ldexp(1.0, static_cast<int>(gen() % 40) - 20);
      const bool zero = gen() % 16 == 0;
      for (int k = 0; k < m; ++k) {
        pool[q + static_cast<std::size_t>(k)] = zero ? 0.0 : size * u(gen);
      }
    }
    for (int rows : sizes) {
      Fold slow(m, rows, false, pool), fast(m, rows, true, pool);
      std::vector<double> ts, tf;
      for (int r = 0; r < reps; ++r) {
        ts.push_back(Seconds(slow) / rows * 1e9);
        tf.push_back(Seconds(fast) / rows * 1e9);
      }
      std::printf("fold\t%d\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%.2e\n", m, rows,
                  *std::min_element(ts.begin(), ts.end()), Median(ts),
                  *std::min_element(tf.begin(), tf.end()), Median(tf),
                  GramDifference(slow.r, fast.r, m));
    }
  }
  return 0;
}
