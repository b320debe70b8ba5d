// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_measure.h"

#include <mpfr.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "mp_linear.h"
#include "truth_partials.h"
#include "truth_sweep.h"

namespace dravik::truth {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kExperimental = 5;
constexpr int kNormwiseCondition = 7;

// Largest |v| over the nodes given (1-based node numbers).
void LargestMagnitude(const MpArray& v, const std::vector<int>& nodes,
                      mpfr_ptr result) {
  mpfr_set_zero(result, 1);
  for (int node : nodes) {
    if (mpfr_cmpabs(v[At(node)], result) > 0) {
      mpfr_abs(result, v[At(node)], MPFR_RNDN);
    }
  }
}

std::vector<int> DataNodes(const Graph& g) {
  std::vector<int> nodes;
  for (int i = 1; i <= g.nvary; ++i) nodes.push_back(i);
  return nodes;
}

// Codes 1..4: rounding effects against data (and output) perturbations.
double GeneralizedMeasure(const Graph& g, const MpArray& v,
                          const Sensitivities& s, int npick, long bits,
                          long& lost) {
  const std::size_t m = g.outputs.size();
  const std::size_t n = static_cast<std::size_t>(g.nvary);
  const std::size_t ops = static_cast<std::size_t>(g.operations);
  const bool output_rows = npick == 2 || npick == 4;
  if (!output_rows && n < m) return kNaN;
  MpArray w(3, bits);
  mpfr_ptr xmax = w[0], ymax = w[1], t = w[2];
  LargestMagnitude(v, DataNodes(g), xmax);
  LargestMagnitude(v, g.outputs, ymax);
  // The data Gram matrix D D^T, D scaled by x_I (codes 1, 2) or max|x|
  // (codes 3, 4), with the output term on its diagonal.
  // Code 5 (the matrix kinds' "EXP"): the data derivatives unscaled.
  MpArray d(m * n, bits);
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      if (npick == kExperimental) {
        mpfr_set(d[j * n + i], s.data[j * n + i], MPFR_RNDN);
      } else {
        mpfr_mul(d[j * n + i], s.data[j * n + i], npick > 2 ? xmax : v[i],
                 MPFR_RNDN);
      }
    }
  }
  Square l(static_cast<int>(m), bits);
  AddGramLower(d, m, n, l);
  for (std::size_t a = 0; a < m && output_rows; ++a) {
    if (npick == 4) {
      mpfr_sqr(t, ymax, MPFR_RNDN);
    } else {
      mpfr_sqr(t, v[At(g.outputs[a])], MPFR_RNDN);
    }
    mpfr_add(l(a, a), l(a, a), t, MPFR_RNDN);
  }
  return RatioOverGram(l, s.rounding, m, ops, bits, lost);
}

// Negative codes: worst-case sums of absolute values.
double WorstCaseMeasure(const Graph& g, const MpArray& v,
                        const Sensitivities& s, int npick, long bits) {
  const long long kind = -static_cast<long long>(npick);
  const std::size_t m = g.outputs.size();
  const std::size_t n = static_cast<std::size_t>(g.nvary);
  const std::size_t ops = static_cast<std::size_t>(g.operations);
  MpArray w(6, bits);
  mpfr_ptr xmax = w[0], ymax = w[1], num = w[2], den = w[3], sum = w[4],
           t = w[5];
  LargestMagnitude(v, DataNodes(g), xmax);
  LargestMagnitude(v, g.outputs, ymax);
  mpfr_set_zero(num, 1);
  mpfr_set_zero(den, 1);
  for (std::size_t j = 0; j < m; ++j) {
    mpfr_set_zero(sum, 1);
    for (std::size_t k = 0; k < ops; ++k) {
      mpfr_abs(t, s.rounding[j * ops + k], MPFR_RNDN);
      mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    if (mpfr_cmp(sum, num) > 0) mpfr_set(num, sum, MPFR_RNDN);
    mpfr_set_zero(sum, 1);
    for (std::size_t i = 0; i < n; ++i) {
      if (kind == 3 || kind == 4) {
        mpfr_abs(t, s.data[j * n + i], MPFR_RNDN);
      } else {
        mpfr_mul(t, s.data[j * n + i], v[i], MPFR_RNDN);
        mpfr_abs(t, t, MPFR_RNDN);
      }
      mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    if (kind == 3 || kind == 4) mpfr_mul(sum, sum, xmax, MPFR_RNDN);
    if (kind == 2) {
      mpfr_abs(t, v[At(g.outputs[j])], MPFR_RNDN);
      mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    if (mpfr_cmp(sum, den) > 0) mpfr_set(den, sum, MPFR_RNDN);
  }
  if (kind == 4) mpfr_add(den, den, ymax, MPFR_RNDN);
  if (mpfr_zero_p(den)) return kNaN;
  mpfr_div(num, num, den, MPFR_RNDN);
  return mpfr_get_d(num, MPFR_RNDN);
}

// Negative codes of the matrix kinds: sqrt(lambda_max(S S^T) /
// lambda_max(D D^T)), D scaled by x_I (-1), max |x| (-3) or 1 (-2, -4).
double EuclideanRatioMeasure(const Graph& g, const MpArray& v,
                             const Sensitivities& s, int npick, long bits) {
  const std::size_t m = g.outputs.size();
  const std::size_t n = static_cast<std::size_t>(g.nvary);
  const std::size_t ops = static_cast<std::size_t>(g.operations);
  MpArray w(1, bits);
  LargestMagnitude(v, DataNodes(g), w[0]);
  MpArray d(m * n, bits);
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      mpfr_ptr e = d[j * n + i];
      if (npick == -1) {
        mpfr_mul(e, s.data[j * n + i], v[i], MPFR_RNDN);
      } else if (npick == -3) {
        mpfr_mul(e, s.data[j * n + i], w[0], MPFR_RNDN);
      } else {
        mpfr_set(e, s.data[j * n + i], MPFR_RNDN);
      }
    }
  }
  return RatioOfSpectralNorms(s.rounding, ops, d, n, m, bits);
}

// Codes 6 and above: the condition number of the outputs by the data.
double ConditionMeasure(const Graph& g, const MpArray& v,
                        const Sensitivities& s, int npick, long bits) {
  const std::size_t m = g.outputs.size();
  const std::size_t n = static_cast<std::size_t>(g.nvary);
  MpArray w(2, bits);
  mpfr_ptr xmax = w[0], ymax = w[1];
  LargestMagnitude(v, DataNodes(g), xmax);
  LargestMagnitude(v, g.outputs, ymax);
  MpArray jac(m * n, bits);
  for (std::size_t j = 0; j < m; ++j) {
    mpfr_srcptr y = v[At(g.outputs[j])];
    if (npick != kNormwiseCondition && mpfr_zero_p(y)) return kNaN;
    for (std::size_t i = 0; i < n; ++i) {
      mpfr_ptr e = jac[j * n + i];
      mpfr_set(e, s.data[j * n + i], MPFR_RNDN);
      if (npick != kNormwiseCondition) {
        mpfr_mul(e, e, v[i], MPFR_RNDN);
        mpfr_div(e, e, y, MPFR_RNDN);
      }
    }
  }
  if (npick == kNormwiseCondition && mpfr_zero_p(ymax)) return kNaN;
  // The norm stays in MPFR until it is scaled: the Jacobian of atan at
  // -1e300 is 1e-600, the normwise number 6.4e-301.
  MpArray r(1, bits);
  LargestSingularValueTo(jac, m, n, bits, r[0]);
  if (npick != kNormwiseCondition) return mpfr_get_d(r[0], MPFR_RNDN);
  mpfr_mul(r[0], r[0], xmax, MPFR_RNDN);
  mpfr_div(r[0], r[0], ymax, MPFR_RNDN);
  return mpfr_get_d(r[0], MPFR_RNDN);
}

double MeasureAt(const Graph& g, const MpArray& nodes, int npick, long bits,
                 Definition definition, long& lost) {
  const bool matrix = definition == Definition::kMatrix;
  if (npick == kExperimental && !matrix) return 0.0;
  LocalPartials partials(g, nodes, bits);
  if (!partials.Compute()) return kNaN;
  Sensitivities s(g, bits);
  Sweep(g, nodes, partials, s, bits, lost);
  if (npick >= 1 && npick <= kExperimental)
    return GeneralizedMeasure(g, nodes, s, npick, bits, lost);
  if (npick < 0 && matrix)
    return EuclideanRatioMeasure(g, nodes, s, npick, bits);
  if (npick < 0) return WorstCaseMeasure(g, nodes, s, npick, bits);
  return ConditionMeasure(g, nodes, s, npick, bits);
}

// ||x||_F / ||y||_F; NaN where ||y||_F is 0.
double RatioOfFrobeniusNorms(const MpArray& x, const MpArray& y, long bits) {
  MpArray sum(2, bits);
  const MpArray* r[2] = {&x, &y};
  for (std::size_t k = 0; k < 2; ++k) {
    for (std::size_t e = 0; e < r[k]->size(); ++e) {
      mpfr_fma(sum[k], (*r[k])[e], (*r[k])[e], sum[k], MPFR_RNDN);
    }
  }
  if (mpfr_zero_p(sum[1])) return kNaN;
  mpfr_div(sum[0], sum[0], sum[1], MPFR_RNDN);
  mpfr_sqrt(sum[0], sum[0], MPFR_RNDN);
  return mpfr_get_d(sum[0], MPFR_RNDN);
}

double PairMeasureAt(const Graph& first, const MpArray& first_nodes,
                     const Graph& second, const MpArray& second_nodes,
                     int npick, long bits, Definition definition, long& lost) {
  const std::size_t m = first.outputs.size();
  // The sensitivities of each algorithm by one reverse sweep: a compared
  // pair has no error-free operations.
  Graph g[2] = {first, second};
  const MpArray* nodes[2] = {&first_nodes, &second_nodes};
  g[0].split = 0;
  g[1].split = 0;
  Sensitivities first_s(g[0], bits);
  Sensitivities second_s(g[1], bits);
  Sensitivities* s[2] = {&first_s, &second_s};
  for (int k = 0; k < 2; ++k) {
    LocalPartials partials(g[k], *nodes[k], bits);
    if (!partials.Compute()) return kNaN;
    Sweep(g[k], *nodes[k], partials, *s[k], bits, lost);
  }
  // The algorithm the measure names first, and the reference.
  const long long kind = npick < 0 ? -static_cast<long long>(npick) : npick;
  const int num = kind == 2 ? 1 : 0;
  const int den = 1 - num;
  const std::size_t ops[2] = {static_cast<std::size_t>(g[0].operations),
                              static_cast<std::size_t>(g[1].operations)};
  if (npick > 0 && m > 1) {
    // The largest generalized singular value of the two sensitivity
    // matrices: max over output weightings of the ratio of the norms.
    Square gram(static_cast<int>(m), bits);
    AddGramLower(s[den]->rounding, m, ops[den], gram);
    return RatioOverGram(gram, s[num]->rounding, m, ops[num], bits, lost);
  }
  if (npick < 0 && definition == Definition::kMatrix) {
    // The matrix kinds: the ratio of the spectral norms.
    return RatioOfSpectralNorms(s[num]->rounding, ops[num], s[den]->rounding,
                                ops[den], m, bits);
  }
  return RatioOfFrobeniusNorms(s[num]->rounding, s[den]->rounding, bits);
}

// Runs `once` at `bits` bits, and again at four times the precision while
// its Cholesky pivots cancelled more than all but kKeptBits of them, up to
// kMostBits. The number is a continuous function of the node values, so
// more bits only make it more accurate; a definition that is infinite (a
// zero row of the data block) is found at the first precision.
constexpr long kKeptBits = 128;
constexpr long kMostBits = 16384;

template <typename Once>
double WithEnoughBits(long bits, Once once) {
  for (long b = bits;; b *= 4) {
    long lost = 0;
    const double r = once(b, lost);
    if (lost + kKeptBits <= b || b * 4 > kMostBits) return r;
  }
}

}  // namespace

double RecomputeMeasure(const Graph& g, const MpArray& nodes, int npick,
                        long bits, Definition definition) {
  if (g.outputs.empty() || npick == 0) return kNaN;
  return WithEnoughBits(bits, [&](long b, long& lost) {
    return MeasureAt(g, nodes, npick, b, definition, lost);
  });
}

double RecomputePairMeasure(const Graph& first, const MpArray& first_nodes,
                            const Graph& second, const MpArray& second_nodes,
                            int npick, long bits, Definition definition) {
  const std::size_t m = first.outputs.size();
  if (m == 0 || m != second.outputs.size()) return kNaN;
  return WithEnoughBits(bits, [&](long b, long& lost) {
    return PairMeasureAt(first, first_nodes, second, second_nodes, npick, b,
                         definition, lost);
  });
}

}  // namespace dravik::truth
