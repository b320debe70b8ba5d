// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_measure.h"

#include <mpfr.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "base/elementary.h"
#include "base/operator_table.h"

namespace dravik::truth {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kExperimental = 5;
constexpr int kNormwiseCondition = 7;

std::size_t At(int node) { return static_cast<std::size_t>(node - 1); }

// The multiple of the unit roundoff that an operation's relative rounding
// error is measured in: the rule's for an elementary code, 1 otherwise.
double Multiple(int code) {
  const long long magnitude = OperatorMagnitude(code);
  return IsElementary(magnitude) ? RoundingMultiple(magnitude) : 1.0;
}

// The local partial derivatives of every operation at the node values, by
// the rule of its operator (elementary.h, operator_table.h), in MPFR.
class LocalPartials {
 public:
  LocalPartials(const Graph& g, const MpArray& v, long bits)
      : g_(g),
        v_(v),
        cons_(g.constants.size(), bits),
        left_(static_cast<std::size_t>(g.nvary + g.operations), bits),
        right_(static_cast<std::size_t>(g.nvary + g.operations), bits),
        t_(3, bits) {
    for (std::size_t c = 0; c < g.constants.size(); ++c) {
      mpfr_set_d(cons_[c], g.constants[c], MPFR_RNDN);
    }
  }

  // Fills the partials; false when one of them is not finite (the square
  // root of 0, a function at a pole of its derivative).
  bool Compute() {
    for (int i = g_.nvary + 1; i <= g_.nvary + g_.operations; ++i) {
      const int code = g_.oper[At(i)];
      mpfr_srcptr x = Operand(g_.left[At(i)]);
      mpfr_srcptr y = ReadsRightOperand(code) ? Operand(g_.right[At(i)]) : x;
      Rule(OperatorMagnitude(code), x, y, v_[At(i)], left_[At(i)],
           right_[At(i)]);
      if (!mpfr_number_p(left_[At(i)]) || !mpfr_number_p(right_[At(i)])) {
        return false;
      }
    }
    return true;
  }

  mpfr_srcptr Left(int node) const { return left_[At(node)]; }
  mpfr_srcptr Right(int node) const { return right_[At(node)]; }

 private:
  mpfr_srcptr Operand(int ref) const {
    return ref < 0 ? cons_[At(-ref)] : v_[At(ref)];
  }

  // dz/dx into dx and dz/dy into dy (0 for a unary operator) for the
  // operator of magnitude `op` at operands x, y and value z.
  void Rule(long long op, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr z,
            mpfr_ptr dx, mpfr_ptr dy) {
    mpfr_ptr a = t_[0];
    mpfr_ptr b = t_[1];
    mpfr_set_zero(dy, 1);
    switch (op) {
      case kOpAdd:
        mpfr_set_ui(dx, 1, MPFR_RNDN);
        mpfr_set_ui(dy, 1, MPFR_RNDN);
        break;
      case kOpSubtract:
        mpfr_set_ui(dx, 1, MPFR_RNDN);
        mpfr_set_si(dy, -1, MPFR_RNDN);
        break;
      case kOpMultiply:
        mpfr_set(dx, y, MPFR_RNDN);
        mpfr_set(dy, x, MPFR_RNDN);
        break;
      case kOpDivide:  // 1/y and -(z/y), z the quotient taken
        mpfr_ui_div(dx, 1, y, MPFR_RNDN);
        mpfr_div(dy, z, y, MPFR_RNDN);
        mpfr_neg(dy, dy, MPFR_RNDN);
        break;
      case kOpSqrt:  // 1/(2z), z the root taken
        mpfr_ui_div(dx, 1, z, MPFR_RNDN);
        mpfr_div_2ui(dx, dx, 1, MPFR_RNDN);
        break;
      case kOpNegate:
        mpfr_set_si(dx, -1, MPFR_RNDN);
        break;
      case kOpExp:
        mpfr_set(dx, z, MPFR_RNDN);
        break;
      case kOpExpm1:
        mpfr_exp(dx, x, MPFR_RNDN);
        break;
      case kOpLog:
        mpfr_ui_div(dx, 1, x, MPFR_RNDN);
        break;
      case kOpLog1p:
        mpfr_add_ui(a, x, 1, MPFR_RNDN);
        mpfr_ui_div(dx, 1, a, MPFR_RNDN);
        break;
      case kOpLog2:
      case kOpLog10:
        mpfr_set_ui(a, op == kOpLog2 ? 2 : 10, MPFR_RNDN);
        mpfr_log(a, a, MPFR_RNDN);
        mpfr_mul(a, a, x, MPFR_RNDN);
        mpfr_ui_div(dx, 1, a, MPFR_RNDN);
        break;
      case kOpSin:
        mpfr_cos(dx, x, MPFR_RNDN);
        break;
      case kOpCos:
        mpfr_sin(dx, x, MPFR_RNDN);
        mpfr_neg(dx, dx, MPFR_RNDN);
        break;
      case kOpTan:  // 1 + z^2
        mpfr_sqr(dx, z, MPFR_RNDN);
        mpfr_add_ui(dx, dx, 1, MPFR_RNDN);
        break;
      case kOpAsin:
      case kOpAcos:  // +-1/sqrt(1 - x^2)
        mpfr_sqr(a, x, MPFR_RNDN);
        mpfr_ui_sub(a, 1, a, MPFR_RNDN);
        mpfr_rec_sqrt(dx, a, MPFR_RNDN);
        if (op == kOpAcos) mpfr_neg(dx, dx, MPFR_RNDN);
        break;
      case kOpAtan:
        mpfr_sqr(a, x, MPFR_RNDN);
        mpfr_add_ui(a, a, 1, MPFR_RNDN);
        mpfr_ui_div(dx, 1, a, MPFR_RNDN);
        break;
      case kOpSinh:
        mpfr_cosh(dx, x, MPFR_RNDN);
        break;
      case kOpCosh:
        mpfr_sinh(dx, x, MPFR_RNDN);
        break;
      case kOpTanh:  // 1/cosh(x)^2
        mpfr_cosh(a, x, MPFR_RNDN);
        mpfr_sqr(a, a, MPFR_RNDN);
        mpfr_ui_div(dx, 1, a, MPFR_RNDN);
        break;
      case kOpAsinh:
      case kOpAcosh:  // 1/sqrt(x^2 +- 1)
        mpfr_sqr(a, x, MPFR_RNDN);
        if (op == kOpAsinh) {
          mpfr_add_ui(a, a, 1, MPFR_RNDN);
        } else {
          mpfr_sub_ui(a, a, 1, MPFR_RNDN);
        }
        mpfr_rec_sqrt(dx, a, MPFR_RNDN);
        break;
      case kOpAtanh:
        mpfr_sqr(a, x, MPFR_RNDN);
        mpfr_ui_sub(a, 1, a, MPFR_RNDN);
        mpfr_ui_div(dx, 1, a, MPFR_RNDN);
        break;
      case kOpCbrt:  // z / (3x)
        mpfr_mul_ui(a, x, 3, MPFR_RNDN);
        mpfr_div(dx, z, a, MPFR_RNDN);
        break;
      case kOpAbs:
        mpfr_set_si(dx, mpfr_sgn(x), MPFR_RNDN);
        break;
      case kOpPow:  // y x^(y-1); log(x) x^y for a positive base, else 0
        if (mpfr_cmp_ui(y, 1) == 0) {
          mpfr_set_ui(dx, 1, MPFR_RNDN);
        } else {
          mpfr_sub_ui(a, y, 1, MPFR_RNDN);
          mpfr_pow(a, x, a, MPFR_RNDN);
          mpfr_mul(dx, y, a, MPFR_RNDN);
        }
        if (mpfr_sgn(x) > 0) {
          mpfr_log(b, x, MPFR_RNDN);
          mpfr_mul(dy, b, z, MPFR_RNDN);
        }
        break;
      case kOpAtan2:  // y / (x^2 + y^2), -x / (x^2 + y^2)
        mpfr_sqr(a, x, MPFR_RNDN);
        mpfr_fma(a, y, y, a, MPFR_RNDN);
        mpfr_div(dx, y, a, MPFR_RNDN);
        mpfr_div(dy, x, a, MPFR_RNDN);
        mpfr_neg(dy, dy, MPFR_RNDN);
        break;
      case kOpHypot:
        mpfr_div(dx, x, z, MPFR_RNDN);
        mpfr_div(dy, y, z, MPFR_RNDN);
        break;
      default:  // a code outside the tables: the left operand passed on
        mpfr_set_ui(dx, 1, MPFR_RNDN);
        break;
    }
  }

  const Graph& g_;
  const MpArray& v_;
  MpArray cons_;
  MpArray left_;
  MpArray right_;
  MpArray t_;
};

// The reverse sweeps from every output: data derivatives D (nfind x nvary,
// row J at J * nvary) and rounding sensitivities S (nfind x operations, row
// J at J * operations), both in MPFR.
struct Sensitivities {
  Sensitivities(const Graph& g, long bits)
      : data(g.outputs.size() * static_cast<std::size_t>(g.nvary), bits),
        rounding(g.outputs.size() * static_cast<std::size_t>(g.operations),
                 bits) {}
  MpArray data;
  MpArray rounding;
};

// The adjoints of one reverse sweep with a bound on the rounding error
// each holds: 2^err[k] (kExact: none). A sum may cancel: adjoints
// reaching a node along paths 2^1074 apart (through a division by
// 4.9e-324) round away the smaller ones, and where the larger ones then
// cancel, what is left is that rounding error. Lost() tells how many of
// the `bits` bits such cancellation took from the adjoints read, so that
// the measure is recomputed at more bits.
class Adjoints {
 public:
  Adjoints(std::size_t count, long bits)
      : adj_(count, bits), t_(2, bits), err_(count, kExact), bits_(bits) {}

  void Clear() {
    for (std::size_t a = 0; a < adj_.size(); ++a) mpfr_set_zero(adj_[a], 1);
    std::fill(err_.begin(), err_.end(), kExact);
  }
  mpfr_ptr operator[](std::size_t k) { return adj_[k]; }
  mpfr_srcptr operator[](std::size_t k) const { return adj_[k]; }

  // The adjoint of node `from` (index) passed on to its operands (left
  // and right node numbers, 0 or a constant's negative number for none)
  // through their partials. A node that takes one operand twice (q = s /
  // s, d = s - s) adds the sum of its two products, each rounded: with
  // opposite partials that sum is exactly 0, as in exact arithmetic (a
  // fused multiply-add would keep the first product's rounding error,
  // which a data item of 1e300 scales past every true term).
  void PassOn(std::size_t from, int left, int right, mpfr_srcptr left_partial,
              mpfr_srcptr right_partial) {
    if (left > 0 && left == right) {
      long e = Product(t_[0], left_partial, from);
      e = std::max(e, Product(t_[1], right_partial, from));
      e = std::max(e, Rounded(mpfr_add(t_[0], t_[0], t_[1], MPFR_RNDN),
                              t_[0]));
      Add(At(left), e);
      return;
    }
    if (left > 0) Add(At(left), Product(t_[0], left_partial, from));
    if (right > 0) Add(At(right), Product(t_[0], right_partial, from));
  }

  // The bits the adjoint at index k lost to cancellation (all of them
  // where it cancelled to 0 after a rounding).
  long Lost(std::size_t k) const {
    if (err_[k] == kExact) return 0;
    if (mpfr_zero_p(adj_[k])) return bits_;
    const long kept = static_cast<long>(mpfr_get_exp(adj_[k])) - err_[k];
    return std::max(0L, bits_ - kept);
  }

 private:
  static constexpr long kExact = std::numeric_limits<long>::min();

  // 2^(exponent of r - bits) where the operation that gave r rounded.
  long Rounded(int ternary, mpfr_srcptr r) const {
    if (ternary == 0 || mpfr_zero_p(r)) return kExact;
    return static_cast<long>(mpfr_get_exp(r)) - bits_;
  }
  // t = partial * adjoint `from`, and the bound on its error: the
  // adjoint's own times the partial, and the product's rounding.
  long Product(mpfr_ptr t, mpfr_srcptr partial, std::size_t from) {
    const long r = Rounded(mpfr_mul(t, partial, adj_[from], MPFR_RNDN), t);
    if (err_[from] == kExact || mpfr_zero_p(partial)) return r;
    return std::max(r, err_[from] + static_cast<long>(mpfr_get_exp(partial)));
  }
  // adjoint k += t_[0], whose error bound is 2^e.
  void Add(std::size_t k, long e) {
    const long r = Rounded(mpfr_add(adj_[k], adj_[k], t_[0], MPFR_RNDN),
                           adj_[k]);
    err_[k] = std::max({err_[k], e, r});
  }

  MpArray adj_;
  MpArray t_;
  std::vector<long> err_;
  long bits_;
};

// The reverse sweeps from every output; `lost` grows to the bits the
// adjoints read lost to cancellation (Adjoints::Lost).
void Sweep(const Graph& g, const MpArray& v, const LocalPartials& p,
           Sensitivities& s, long bits, long& lost) {
  const int n = g.nvary;
  const std::size_t ops = static_cast<std::size_t>(g.operations);
  Adjoints adj(static_cast<std::size_t>(n + g.operations), bits);
  MpArray t(1, bits);
  for (std::size_t j = 0; j < g.outputs.size(); ++j) {
    const int k = g.outputs[j];
    auto sensitivity = [&](int node) {
      return s.rounding[j * ops + static_cast<std::size_t>(node - n - 1)];
    };
    adj.Clear();
    mpfr_set_ui(adj[At(k)], 1, MPFR_RNDN);
    // First pass: every operation's sensitivity, the exact negation's 0.
    for (int i = k; i > n; --i) {
      mpfr_srcptr d = adj[At(i)];
      if (mpfr_zero_p(d)) continue;
      const int code = g.oper[At(i)];
      const int right = ReadsRightOperand(code) ? g.right[At(i)] : 0;
      adj.PassOn(At(i), g.left[At(i)], right, p.Left(i), p.Right(i));
      if (IsExactOperation(code)) continue;
      lost = std::max(lost, adj.Lost(At(i)));
      mpfr_mul(t[0], d, v[At(i)], MPFR_RNDN);
      mpfr_mul_d(sensitivity(i), t[0], Multiple(code), MPFR_RNDN);
    }
    for (int i = 1; i <= n; ++i) {
      lost = std::max(lost, adj.Lost(At(i)));
      mpfr_set(s.data[j * static_cast<std::size_t>(n) + At(i)], adj[At(i)],
               MPFR_RNDN);
    }
    if (g.split == 0) continue;
    // Composed graph: each rounded operation's sensitivity through the
    // error-free operations alone; nodes below the split take none.
    for (int i = n + 1; i <= k; ++i) mpfr_set_zero(sensitivity(i), 1);
    if (g.split < 0) continue;
    adj.Clear();
    mpfr_set_ui(adj[At(k)], 1, MPFR_RNDN);
    for (int i = k; i >= g.split; --i) {
      mpfr_srcptr d = adj[At(i)];
      const int code = g.oper[At(i)];
      if (code > 0) {
        lost = std::max(lost, adj.Lost(At(i)));
        mpfr_mul(t[0], d, v[At(i)], MPFR_RNDN);
        mpfr_mul_d(sensitivity(i), t[0], Multiple(code), MPFR_RNDN);
        continue;
      }
      if (mpfr_zero_p(d)) continue;
      const int left = g.left[At(i)];
      const int right = ReadsRightOperand(code) ? g.right[At(i)] : 0;
      adj.PassOn(At(i), left >= g.split ? left : 0,
                 right >= g.split ? right : 0, p.Left(i), p.Right(i));
    }
  }
}

// A dense m x m symmetric matrix of MPFR numbers, 0-based.
class Square {
 public:
  Square(int m, long bits)
      : m_(static_cast<std::size_t>(m)), v_(m_ * m_, bits) {}
  mpfr_ptr operator()(std::size_t i, std::size_t j) { return v_[j * m_ + i]; }
  std::size_t Order() const { return m_; }

 private:
  std::size_t m_;
  MpArray v_;
};

// The largest eigenvalue of the symmetric matrix a (destroyed): cyclic
// Jacobi rotations, each annihilating one off-diagonal pair, until the
// off-diagonal part is below 2^-bits of the whole.
void LargestEigenvalue(Square& a, mpfr_ptr result, long bits) {
  const std::size_t m = a.Order();
  MpArray w(8, bits);
  mpfr_ptr theta = w[0], t = w[1], c = w[2], s = w[3], off = w[4], all = w[5],
           g = w[6], h = w[7];
  for (int sweep = 0; sweep < 64 && m > 1; ++sweep) {
    mpfr_set_zero(off, 1);
    mpfr_set_zero(all, 1);
    for (std::size_t i = 0; i < m; ++i) {
      mpfr_fma(all, a(i, i), a(i, i), all, MPFR_RNDN);
      for (std::size_t j = i + 1; j < m; ++j) {
        mpfr_fma(off, a(i, j), a(i, j), off, MPFR_RNDN);
      }
    }
    mpfr_mul_2si(g, off, bits, MPFR_RNDN);
    if (mpfr_cmp(g, all) <= 0) break;
    for (std::size_t p = 0; p < m; ++p) {
      for (std::size_t q = p + 1; q < m; ++q) {
        if (mpfr_zero_p(a(p, q))) continue;
        // t = tan of the rotation angle, the smaller root of
        // t^2 + 2 theta t - 1 = 0 with theta = (a_qq - a_pp) / (2 a_pq).
        mpfr_sub(theta, a(q, q), a(p, p), MPFR_RNDN);
        mpfr_div(theta, theta, a(p, q), MPFR_RNDN);
        mpfr_div_2ui(theta, theta, 1, MPFR_RNDN);
        mpfr_set_ui(c, 1, MPFR_RNDN);
        mpfr_hypot(t, theta, c, MPFR_RNDN);
        mpfr_abs(g, theta, MPFR_RNDN);
        mpfr_add(t, t, g, MPFR_RNDN);
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        if (mpfr_sgn(theta) < 0) mpfr_neg(t, t, MPFR_RNDN);
        mpfr_set_ui(c, 1, MPFR_RNDN);
        mpfr_hypot(c, t, c, MPFR_RNDN);
        mpfr_ui_div(c, 1, c, MPFR_RNDN);
        mpfr_mul(s, t, c, MPFR_RNDN);
        // a_pp -= t a_pq, a_qq += t a_pq, a_pq = 0; the other rows rotate.
        mpfr_mul(g, t, a(p, q), MPFR_RNDN);
        mpfr_sub(a(p, p), a(p, p), g, MPFR_RNDN);
        mpfr_add(a(q, q), a(q, q), g, MPFR_RNDN);
        mpfr_set_zero(a(p, q), 1);
        mpfr_set_zero(a(q, p), 1);
        for (std::size_t r = 0; r < m; ++r) {
          if (r == p || r == q) continue;
          mpfr_set(h, a(r, q), MPFR_RNDN);
          mpfr_mul(g, s, h, MPFR_RNDN);
          mpfr_fms(g, c, a(r, p), g, MPFR_RNDN);  // c a_rp - s a_rq
          mpfr_mul(h, c, h, MPFR_RNDN);
          mpfr_fma(h, s, a(r, p), h, MPFR_RNDN);  // s a_rp + c a_rq
          mpfr_set(a(r, p), g, MPFR_RNDN);
          mpfr_set(a(p, r), g, MPFR_RNDN);
          mpfr_set(a(r, q), h, MPFR_RNDN);
          mpfr_set(a(q, r), h, MPFR_RNDN);
        }
      }
    }
  }
  mpfr_set(result, a(0, 0), MPFR_RNDN);
  for (std::size_t i = 1; i < m; ++i) {
    if (mpfr_cmp(a(i, i), result) > 0) mpfr_set(result, a(i, i), MPFR_RNDN);
  }
}

// The largest singular value of the m x n matrix held row by row in x
// (row J at J * n): the root of the largest eigenvalue of x x^T.
void LargestSingularValueTo(const MpArray& x, std::size_t m, std::size_t n,
                            long bits, mpfr_ptr result) {
  Square gram(static_cast<int>(m), bits);
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = a; b < m; ++b) {
      for (std::size_t k = 0; k < n; ++k) {
        mpfr_fma(gram(a, b), x[a * n + k], x[b * n + k], gram(a, b), MPFR_RNDN);
      }
      mpfr_set(gram(b, a), gram(a, b), MPFR_RNDN);
    }
  }
  LargestEigenvalue(gram, result, bits);
  if (mpfr_sgn(result) < 0) mpfr_set_zero(result, 1);
  mpfr_sqrt(result, result, MPFR_RNDN);
}

double LargestSingularValue(const MpArray& x, std::size_t m, std::size_t n,
                            long bits) {
  MpArray sigma(1, bits);
  LargestSingularValueTo(x, m, n, bits, sigma[0]);
  return mpfr_get_d(sigma[0], MPFR_RNDN);
}

// sigma_max(x) / sigma_max(y), x m x p and y m x q row by row; NaN where
// sigma_max(y) is 0.
double RatioOfSpectralNorms(const MpArray& x, std::size_t p, const MpArray& y,
                            std::size_t q, std::size_t m, long bits) {
  MpArray w(2, bits);
  LargestSingularValueTo(y, m, q, bits, w[1]);
  if (mpfr_zero_p(w[1])) return kNaN;
  LargestSingularValueTo(x, m, p, bits, w[0]);
  mpfr_div(w[0], w[0], w[1], MPFR_RNDN);
  return mpfr_get_d(w[0], MPFR_RNDN);
}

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

// The largest generalized singular value of the pair (x, y) given the
// rows of x (m x p, row J at J * p) and the Gram matrix y y^T in the lower
// part of l (destroyed): with L L^T = y y^T, the largest singular value of
// L^-1 x. +Inf when y y^T is not positive definite at `bits` bits.
// `lost` grows to the number of bits the Cholesky pivots cancelled (a pivot
// against its diagonal entry; all `bits` for a pivot that is not positive):
// the eigenvalues of y y^T can lie further apart than 2^-bits (data scaled
// by 1e150 next to outputs of 1e-150), and then the pivots are noise.
double RatioOverGram(Square& l, const MpArray& num, std::size_t m,
                     std::size_t ops, long bits, long& lost) {
  MpArray w(2, bits);
  mpfr_ptr t = w[0];
  mpfr_ptr product = w[1];
  // Cholesky factor L (lower part of l), row by row.
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b <= a; ++b) {
      const bool diagonal = b == a;
      const bool zero_row = diagonal && mpfr_zero_p(l(a, a));
      const mpfr_exp_t before =
          diagonal && !zero_row ? mpfr_get_exp(l(a, a)) : 0;
      for (std::size_t k = 0; k < b; ++k) {
        mpfr_mul(t, l(a, k), l(b, k), MPFR_RNDN);
        mpfr_sub(l(a, b), l(a, b), t, MPFR_RNDN);
      }
      if (!diagonal) {
        mpfr_div(l(a, b), l(a, b), l(b, b), MPFR_RNDN);
      } else {
        if (mpfr_sgn(l(a, a)) <= 0) {
          // A diagonal entry that is 0 before the elimination is a zero
          // row (a sum of squares of MPFR numbers does not underflow):
          // singular at any precision.
          if (!zero_row) lost = std::max(lost, bits);
          return kInf;
        }
        lost = std::max(lost, static_cast<long>(before - mpfr_get_exp(l(a, a))));
        mpfr_sqrt(l(a, a), l(a, a), MPFR_RNDN);
      }
    }
  }
  // W = L^-1 S, column by column of S (an operation at a time).
  MpArray x(m * ops, bits);
  for (std::size_t k = 0; k < ops; ++k) {
    for (std::size_t a = 0; a < m; ++a) {
      mpfr_set(t, num[a * ops + k], MPFR_RNDN);
      for (std::size_t b = 0; b < a; ++b) {
        mpfr_mul(product, l(a, b), x[b * ops + k], MPFR_RNDN);
        mpfr_sub(t, t, product, MPFR_RNDN);
      }
      mpfr_div(x[a * ops + k], t, l(a, a), MPFR_RNDN);
    }
  }
  return LargestSingularValue(x, m, ops, bits);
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
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b <= a; ++b) {
      for (std::size_t i = 0; i < n; ++i) {
        mpfr_fma(l(a, b), d[a * n + i], d[b * n + i], l(a, b), MPFR_RNDN);
      }
    }
    if (output_rows) {
      if (npick == 4) {
        mpfr_sqr(t, ymax, MPFR_RNDN);
      } else {
        mpfr_sqr(t, v[At(g.outputs[a])], MPFR_RNDN);
      }
      mpfr_add(l(a, a), l(a, a), t, MPFR_RNDN);
    }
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

double PairMeasureAt(const Graph& first, const MpArray& first_nodes,
                     const Graph& second, const MpArray& second_nodes,
                     int npick, long bits, Definition definition,
                     long& lost) {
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
    const MpArray& r = s[den]->rounding;
    const std::size_t q = ops[den];
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = 0; b <= a; ++b) {
        for (std::size_t k = 0; k < q; ++k) {
          mpfr_fma(gram(a, b), r[a * q + k], r[b * q + k], gram(a, b),
                   MPFR_RNDN);
        }
      }
    }
    return RatioOverGram(gram, s[num]->rounding, m, ops[num], bits, lost);
  }
  if (npick < 0 && definition == Definition::kMatrix) {
    // The matrix kinds: the ratio of the spectral norms.
    return RatioOfSpectralNorms(s[num]->rounding, ops[num], s[den]->rounding,
                                ops[den], m, bits);
  }
  // The ratio of the Frobenius norms.
  MpArray sum(2, bits);
  for (int k = 0; k < 2; ++k) {
    const MpArray& r = s[k]->rounding;
    for (std::size_t e = 0; e < r.size(); ++e) {
      mpfr_fma(sum[static_cast<std::size_t>(k)], r[e], r[e],
               sum[static_cast<std::size_t>(k)], MPFR_RNDN);
    }
  }
  if (mpfr_zero_p(sum[static_cast<std::size_t>(den)])) return kNaN;
  mpfr_div(sum[0], sum[static_cast<std::size_t>(num)],
           sum[static_cast<std::size_t>(den)], MPFR_RNDN);
  mpfr_sqrt(sum[0], sum[0], MPFR_RNDN);
  return mpfr_get_d(sum[0], MPFR_RNDN);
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
