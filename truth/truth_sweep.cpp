// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_sweep.h"

#include <mpfr.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "base/elementary.h"
#include "base/operator_table.h"

namespace dravik::truth {
namespace {

// The multiple of the unit roundoff that an operation's relative rounding
// error is measured in: the rule's for an elementary code, 1 otherwise.
double Multiple(int code) {
  const long long magnitude = OperatorMagnitude(code);
  return IsElementary(magnitude) ? RoundingMultiple(magnitude) : 1.0;
}

// The sensitivity of output row j to the rounding error of operation node
// `node`.
mpfr_ptr Sensitivity(const Graph& g, Sensitivities& s, std::size_t j,
                     int node) {
  return s.rounding[j * static_cast<std::size_t>(g.operations) +
                    static_cast<std::size_t>(node - g.nvary - 1)];
}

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
      e = std::max(e, Rounded(mpfr_add(t_[0], t_[0], t_[1], MPFR_RNDN), t_[0]));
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
    const long r =
        Rounded(mpfr_add(adj_[k], adj_[k], t_[0], MPFR_RNDN), adj_[k]);
    err_[k] = std::max({err_[k], e, r});
  }

  MpArray adj_;
  MpArray t_;
  std::vector<long> err_;
  long bits_;
};

// The first sweep from output `k` (row j): every operation's sensitivity,
// the exact negation's 0, then the data derivatives.
void RoundingPass(const Graph& g, const MpArray& v, const LocalPartials& p,
                  Sensitivities& s, std::size_t j, Adjoints& adj, mpfr_ptr t,
                  long& lost) {
  const int n = g.nvary;
  const int k = g.outputs[j];
  adj.Clear();
  mpfr_set_ui(adj[At(k)], 1, MPFR_RNDN);
  for (int i = k; i > n; --i) {
    mpfr_srcptr d = adj[At(i)];
    if (mpfr_zero_p(d)) continue;
    const int code = g.oper[At(i)];
    const int right = ReadsRightOperand(code) ? g.right[At(i)] : 0;
    adj.PassOn(At(i), g.left[At(i)], right, p.Left(i), p.Right(i));
    if (IsExactOperation(code)) continue;
    lost = std::max(lost, adj.Lost(At(i)));
    mpfr_mul(t, d, v[At(i)], MPFR_RNDN);
    mpfr_mul_d(Sensitivity(g, s, j, i), t, Multiple(code), MPFR_RNDN);
  }
  for (int i = 1; i <= n; ++i) {
    lost = std::max(lost, adj.Lost(At(i)));
    mpfr_set(s.data[j * static_cast<std::size_t>(n) + At(i)], adj[At(i)],
             MPFR_RNDN);
  }
}

// The second sweep of a composed graph from output `k` (row j): each
// rounded operation's sensitivity through the error-free operations alone;
// nodes below the split take none.
void ErrorFreePass(const Graph& g, const MpArray& v, const LocalPartials& p,
                   Sensitivities& s, std::size_t j, Adjoints& adj, mpfr_ptr t,
                   long& lost) {
  const int n = g.nvary;
  const int k = g.outputs[j];
  for (int i = n + 1; i <= k; ++i) mpfr_set_zero(Sensitivity(g, s, j, i), 1);
  if (g.split < 0) return;
  adj.Clear();
  mpfr_set_ui(adj[At(k)], 1, MPFR_RNDN);
  for (int i = k; i >= g.split; --i) {
    mpfr_srcptr d = adj[At(i)];
    const int code = g.oper[At(i)];
    if (code > 0) {
      lost = std::max(lost, adj.Lost(At(i)));
      mpfr_mul(t, d, v[At(i)], MPFR_RNDN);
      mpfr_mul_d(Sensitivity(g, s, j, i), t, Multiple(code), MPFR_RNDN);
      continue;
    }
    if (mpfr_zero_p(d)) continue;
    const int left = g.left[At(i)];
    const int right = ReadsRightOperand(code) ? g.right[At(i)] : 0;
    adj.PassOn(At(i), left >= g.split ? left : 0, right >= g.split ? right : 0,
               p.Left(i), p.Right(i));
  }
}

}  // namespace

void Sweep(const Graph& g, const MpArray& v, const LocalPartials& p,
           Sensitivities& s, long bits, long& lost) {
  Adjoints adj(static_cast<std::size_t>(g.nvary + g.operations), bits);
  MpArray t(1, bits);
  for (std::size_t j = 0; j < g.outputs.size(); ++j) {
    RoundingPass(g, v, p, s, j, adj, t[0], lost);
    if (g.split != 0) ErrorFreePass(g, v, p, s, j, adj, t[0], lost);
  }
}

}  // namespace dravik::truth
