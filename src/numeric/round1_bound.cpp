// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_BOUND: the argument and the sweep are described in round1_bound.h.
#include "numeric/round1_bound.h"

#include <cmath>
#include <cstddef>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/elementary_pairs.h"
#include "numeric/round1_stages.h"

namespace dravik {
namespace {

constexpr double kUnit = 0x1p-53;

#if defined(__GNUC__) || defined(__clang__)
#define DRAVIK_BOUND_INLINE inline __attribute__((always_inline))
#else
#define DRAVIK_BOUND_INLINE inline
#endif

// The relative errors of one derivative stage: a rounded quotient partial
// (1 / y, -(z / y), 0.5 / z), a product of a sensitivity by a partial, and
// one addition into a sum. In double each is one rounding. In double-double
// a quotient's pair is within 2 u^2 (QuotientLow), an accumulating pair's
// product within 28 u^2 and an addition within a few u^2 of the sum of the
// magnitudes (double_double.h); taken here with room.
struct StageErrors {
  double quotient;
  double product;
  double addition;
  bool pairs;  // the elementary partials in double-double
};

StageErrors ErrorsOf(int stage) {
  if (stage == kBoundPlain) return {kUnit, kUnit, kUnit, false};
  return {4.0 * kUnit * kUnit, 32.0 * kUnit * kUnit, 4.0 * kUnit * kUnit,
          stage == kBoundPairs || stage == kBoundExact};
}

// Whether each partial of an arithmetic row is a rounded quotient, read
// from the row's low-part columns.
void RoundedQuotients(long long magnitude, bool& left, bool& right) {
  left = false;
  right = false;
#define DRAVIK_PARTIAL_QUOTIENT(n, d) true
#define DRAVIK_PARTIAL_PLAIN false
#define DRAVIK_BOUND_CASE(e, c, name, arity, rounding, multiple, domain, v,   \
                          d_dx, d_dy, zero_left, one_left, zero_right,        \
                          one_right, lo_dx, lo_dy)                            \
  case c:                                                                     \
    left = lo_dx;                                                             \
    right = lo_dy;                                                            \
    return;
  switch (magnitude) {
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_BOUND_CASE)
    default:
      return;
  }
#undef DRAVIK_BOUND_CASE
#undef DRAVIK_PARTIAL_PLAIN
#undef DRAVIK_PARTIAL_QUOTIENT
}

double Operand(const double* value, const double* cons, int ref) {
  return ref < 0 ? cons[-ref - 1] : value[ref - 1];
}

// The graph, its values and the local partials the evaluation kept.
struct Graph {
  const double* dv;  // bounds on the values' errors (exact data), or null
  const double* value;
  const double* cons;
  const double* wgtlft;
  const double* wgtrgt;
  const int* nlop;
  const int* noper;
  const int* nrop;
};

// Bounds al, ar on how far an elementary node's partials move when its
// operands move by ex, ey (plus the unit of the double-double value that
// an elementary function, evaluated at the high part, drops): the slopes
// of the table's partials from central differences, twice.
void ValueSlopes(long long magnitude, double x, double y, double ex,
                 double ey, double& al, double& ar) {
  const OperatorRule* rule = OperatorRow(magnitude);
  al = 0.0;
  ar = 0.0;
  if (rule == nullptr) return;
  const bool binary = rule->arity == 2;
  auto partials = [&](double a, double b, double& dl, double& dr) {
    rule->partials(a, b, rule->value(a, b), dl, dr);
  };
  const double dx = ex + kUnit * std::fabs(x);
  const double dy = binary ? ey + kUnit * std::fabs(y) : 0.0;
  for (int k = 0; k < (binary ? 2 : 1); ++k) {
    const double at = k == 0 ? x : y;
    const double h = std::fmax(std::fabs(at) * 0x1p-20, 0x1p-1000);
    double l1 = 0.0, r1 = 0.0, l2 = 0.0, r2 = 0.0;
    if (k == 0) {
      partials(x + h, y, l1, r1);
      partials(x - h, y, l2, r2);
    } else {
      partials(x, y + h, l1, r1);
      partials(x, y - h, l2, r2);
    }
    const double move = k == 0 ? dx : dy;
    const double sl = std::fabs(l1 - l2) / h * move;
    const double sr = std::fabs(r1 - r2) / h * move;
    al += std::isfinite(sl) ? sl : HUGE_VAL;
    ar += binary ? (std::isfinite(sr) ? sr : HUGE_VAL) : 0.0;
  }
}

// Bounds dv(i) on |computed - exact| of every value at the exact data: the
// data and constants exact, each double-double operation within 8 u^2 of
// its operands' magnitudes, an elementary function (in double, at the high
// part of its operand) within its multiple of u, and the operands' errors
// carried on through the partials (of first order; a divisor or radicand
// its error may reach gives Inf).
void ValueErrors(const Graph& g, int nodes, int nvary, double* dv) {
  for (int i = 0; i < nvary; ++i) dv[i] = 0.0;
  const double u2 = kUnit * kUnit;
  for (int i = nvary + 1; i <= nodes; ++i) {
    const int code = g.noper[i - 1];
    const long long magnitude = OperatorMagnitude(code);
    const bool binary = ReadsRightOperand(code);
    const int lref = g.nlop[i - 1];
    const int rref = binary ? g.nrop[i - 1] : 0;
    const double ex = lref > 0 ? dv[lref - 1] : 0.0;
    const double ey = rref > 0 ? dv[rref - 1] : 0.0;
    const double x = std::fabs(Operand(g.value, g.cons, lref));
    const double y = binary ? std::fabs(Operand(g.value, g.cons, rref)) : 0.0;
    const double z = std::fabs(g.value[i - 1]);
    double d = 0.0;
    switch (magnitude) {
      case kOpAdd:
      case kOpSubtract:
        d = ex + ey + 8.0 * u2 * (x + y);
        break;
      case kOpMultiply:
        d = y * ex + x * ey + ex * ey + 8.0 * u2 * x * y;
        break;
      case kOpDivide:
        d = ey < y ? (ex + z * ey) / (y - ey) + 8.0 * u2 * z : HUGE_VAL;
        break;
      case kOpSqrt:
        d = ex < x ? ex / (std::sqrt(x - ex) + std::sqrt(x)) + 8.0 * u2 * z
                   : std::sqrt(x + ex);
        break;
      case kOpNegate:
        d = ex;
        break;
      default:
        if (IsElementary(magnitude)) {
          const double pl = std::fabs(g.wgtlft[i - 1]);
          const double pr = binary ? std::fabs(g.wgtrgt[i - 1]) : 0.0;
          d = pl * (ex + kUnit * x) + pr * (ey + kUnit * y) +
              RoundingMultiple(magnitude) * kUnit * z;
        } else {
          d = ex;
        }
        break;
    }
    dv[i - 1] = std::isfinite(d) ? d : HUGE_VAL;
  }
}

// One node's partials (absolute values) and their relative errors.
struct NodePartials {
  int left;   // operand nodes (0: a constant or none)
  int right;
  double pl, pr;
  double el, er;  // absolute error bounds of the partials
};

DRAVIK_BOUND_INLINE NodePartials PartialsOf(const Graph& g, int i,
                                            const StageErrors& stage) {
  const double* value = g.value;
  const double* cons = g.cons;
  const double* wgtlft = g.wgtlft;
  const double* wgtrgt = g.wgtrgt;
  const int* nlop = g.nlop;
  const int* noper = g.noper;
  const int* nrop = g.nrop;
  NodePartials n{0, 0, 1.0, 0.0, 0.0, 0.0};
  const double* dv = g.dv;
  const int code = noper[i - 1];
  const long long magnitude = OperatorMagnitude(code);
  const bool binary = ReadsRightOperand(code);
  const int lref = nlop[i - 1];
  const int rref = binary ? nrop[i - 1] : 0;
  n.left = lref > 0 && lref < i ? lref : 0;
  n.right = rref > 0 && rref < i ? rref : 0;
  if (OperatorRow(magnitude) == nullptr) {
    return n;  // the evaluators add 0 to the left operand
  }
  const double x = Operand(value, cons, lref);
  const double y = binary ? Operand(value, cons, rref) : 0.0;
  const double dl = wgtlft[i - 1];
  const double dr = binary ? wgtrgt[i - 1] : 0.0;
  n.pl = std::fabs(dl);
  n.pr = binary ? std::fabs(dr) : 0.0;
  if (IsElementary(magnitude)) {
    n.el = stage.pairs ? ElementaryPairError(magnitude, x, y, value[i - 1],
                                             dl, dr)
                       : ElementaryPartialError(magnitude, x, y);
    n.er = n.el;
  } else {
    bool ql = false;
    bool qr = false;
    RoundedQuotients(magnitude, ql, qr);
    n.el = ql ? stage.quotient : 0.0;
    n.er = qr ? stage.quotient : 0.0;
  }
  n.el *= n.pl;
  n.er *= n.pr;
  if (dv != nullptr) {
    // At the exact data the operands and the value carry errors of their
    // own, and the partials formed from them with them.
    const double ex = lref > 0 ? dv[lref - 1] : 0.0;
    const double ey = rref > 0 ? dv[rref - 1] : 0.0;
    const double ez = dv[i - 1];
    double al = 0.0;
    double ar = 0.0;
    if (IsElementary(magnitude)) {
      ValueSlopes(magnitude, x, y, ex, ey, al, ar);
    } else {
      const double z = std::fabs(value[i - 1]);
      const double ay = std::fabs(y);
      switch (magnitude) {
        case kOpMultiply:
          al = ey;
          ar = ex;
          break;
        case kOpDivide:
          al = ey < ay ? ey / (ay * (ay - ey)) : HUGE_VAL;
          ar = ey < ay ? (ez * ay + z * ey) / (ay * (ay - ey)) : HUGE_VAL;
          break;
        case kOpSqrt:
          al = ez < z ? 0.5 * ez / (z * (z - ez)) : HUGE_VAL;
          break;
        default:
          break;
      }
    }
    n.el += al;
    n.er += ar;
  }
  return n;
}

// The contribution of node i (bounds si, ei) to operand l.
DRAVIK_BOUND_INLINE void PassOn(double* S, double* E, int l, double p, double e, double si,
                   double ei, const StageErrors& stage) {
  S[l - 1] += p * si;
  E[l - 1] += p * ei + (e + p * stage.product) * si + stage.addition * S[l - 1];
}

// The bound of a rounding row: node i's sensitivity bounds times its
// rounded value (its own rounding to double included), and the value's own
// error dvi (exact data) times the sensitivity.
inline double RowError(int code, double value, double dvi, double si,
                       double ei) {
  if (IsExactOperation(code)) return 0.0;
  const double m = std::fabs(RoundedValue(code, 1.0));
  return (ei + 2.0 * kUnit * si) * std::fabs(RoundedValue(code, value)) +
         si * dvi * m;
}

struct RowBounds {
  double sum = 0.0;     // sum of the rows' bounds
  double squares = 0.0; // sum of their squares
  void Add(double r) {
    sum += r;
    squares += r * r;
  }
};

// Both passes of the bound with output weights w; fills E(1..NVARY) with
// the data derivatives' bounds (S and E are the first 2 NODES doubles of
// work) and returns the bounds of the rounding rows.
RowBounds Sweep(const Graph& g, int nodes, const int* ndxout, int nvary,
                int nfind, int ntop, const double* w,
                const StageErrors& stage, double* S, double* E) {
  const double* value = g.value;
  const int* noper = g.noper;
  for (int i = 0; i < nodes; ++i) {
    S[i] = 0.0;
    E[i] = 0.0;
  }
  for (int j = 0; j < nfind; ++j) S[ndxout[j] - 1] += w[j];
  RowBounds rows;
  for (int i = nodes; i > nvary; --i) {
    const double si = S[i - 1];
    const double ei = E[i - 1];
    if (si == 0.0 && ei == 0.0) continue;
    const NodePartials n = PartialsOf(g, i, stage);
    if (n.left > 0) PassOn(S, E, n.left, n.pl, n.el, si, ei, stage);
    if (n.right > 0) PassOn(S, E, n.right, n.pr, n.er, si, ei, stage);
    if (ntop == kNoSplit) {
      rows.Add(RowError(noper[i - 1], value[i - 1],
                        g.dv != nullptr ? g.dv[i - 1] : 0.0, si, ei));
    }
  }
  if (ntop == kNoSplit || ntop == kNoRoundedOperation) return rows;
  // The second pass of a composed graph: sensitivities through error-free
  // operations only, from the outputs down to NTOP; a rounded operation
  // keeps its row and passes nothing on.
  for (int i = ntop; i <= nodes; ++i) {
    S[i - 1] = 0.0;
    E[i - 1] = 0.0;
  }
  for (int j = 0; j < nfind; ++j) {
    if (ndxout[j] >= ntop) S[ndxout[j] - 1] += w[j];
  }
  for (int i = nodes; i >= ntop && i > nvary; --i) {
    const double si = S[i - 1];
    const double ei = E[i - 1];
    if (si == 0.0 && ei == 0.0) continue;
    const int code = noper[i - 1];
    if (code > 0) {
      rows.Add(RowError(code, value[i - 1],
                        g.dv != nullptr ? g.dv[i - 1] : 0.0, si, ei));
      continue;
    }
    const NodePartials n = PartialsOf(g, i, stage);
    if (n.left >= ntop) PassOn(S, E, n.left, n.pl, n.el, si, ei, stage);
    if (n.right >= ntop) PassOn(S, E, n.right, n.pr, n.er, si, ei, stage);
  }
  return rows;
}

// The smallest singular value of the NR x N matrix M (column-major, leading
// dimension NR) by one-sided Jacobi rotations, which orthogonalise its
// columns; M is overwritten. Accurate to a few units of u times ||M||.
double SmallestSingularValue(double* M, int nr, int n) {
  auto col = [&](int j) { return M + static_cast<std::ptrdiff_t>(j) * nr; };
  for (int sweep = 0; sweep < 40; ++sweep) {
    bool rotated = false;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        double a = 0.0;
        double b = 0.0;
        double g = 0.0;
        const double* mp = col(p);
        const double* mq = col(q);
        for (int k = 0; k < nr; ++k) {
          a += mp[k] * mp[k];
          b += mq[k] * mq[k];
          g += mp[k] * mq[k];
        }
        if (g == 0.0 || std::fabs(g) <= 4.0 * kUnit * std::sqrt(a * b)) {
          continue;
        }
        rotated = true;
        const double zeta = (b - a) / (2.0 * g);
        const double t = std::copysign(1.0, zeta) /
                         (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double c = 1.0 / std::sqrt(1.0 + t * t);
        const double s = c * t;
        double* up = col(p);
        double* uq = col(q);
        for (int k = 0; k < nr; ++k) {
          const double u = up[k];
          const double v = uq[k];
          up[k] = c * u - s * v;
          uq[k] = s * u + c * v;
        }
      }
    }
    if (!rotated) break;
  }
  double smallest = HUGE_VAL;
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    for (int k = 0; k < nr; ++k) s += col(j)[k] * col(j)[k];
    smallest = std::fmin(smallest, std::sqrt(s));
  }
  return smallest;
}

// a / b for nonnegative bounds, 0 / 0 being 0.
double Ratio(double a, double b) {
  if (a == 0.0) return 0.0;
  return b > 0.0 ? a / b : HUGE_VAL;
}

}  // namespace

bool Round1HasLibraryPartials(const int& NODES, const int* NOPER,
                              const int& NVARY) {
  for (int i = NVARY; i < NODES; ++i) {
    const long long magnitude = OperatorMagnitude(NOPER[i]);
    if (IsElementary(magnitude) && magnitude != kOpAbs) return true;
  }
  return false;
}

double ROUND1_BOUND(const double* VALUE, const double* CONS, const int& NODES,
                    const int* NLOP, const int* NOPER, const int* NROP,
                    const int* NDXOUT, const int& NVARY, const int& NFIND,
                    const int& NPICK, const int& NTOP, const double& RESULT,
                    const double* B, const double* WGTLFT,
                    const double* WGTRGT, const int& STAGE, double* WORK) {
  if (NPICK == 0 || NPICK == 5) return 0.0;
  // At the exact data: the values' own errors first, in the third block of
  // work.
  double* dv = nullptr;
  if (STAGE == kBoundExact) {
    dv = WORK + 2 * static_cast<std::ptrdiff_t>(NODES);
    const Graph values{nullptr, VALUE, CONS, WGTLFT, WGTRGT, NLOP, NOPER, NROP};
    ValueErrors(values, NODES, NVARY, dv);
  }
  const Graph graph{dv, VALUE, CONS, WGTLFT, WGTRGT, NLOP, NOPER, NROP};
  // The outputs' own errors, relative: the measures divide by them.
  double output_error = 0.0;
  if (dv != nullptr) {
    for (int j = 0; j < NFIND; ++j) {
      const double y = std::fabs(VALUE[NDXOUT[j] - 1]);
      const double e = dv[NDXOUT[j] - 1];
      output_error = std::fmax(output_error, e == 0.0 ? 0.0 : (y > 0.0 ? e / y : HUGE_VAL));
    }
  }
  const int nodes = NODES;
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int npick = NPICK;
  const StageErrors stage = ErrorsOf(STAGE);
  double* S = WORK;
  double* E = WORK + nodes;
  double* M = WORK + 3 * static_cast<std::ptrdiff_t>(nodes);
  const int nr = (npick == 2 || npick == 4) ? nvary + nfind : nvary;
  double* w = M + static_cast<std::ptrdiff_t>(nvary + nfind) * nfind;
  auto deriv = [&](int i, int j) {  // dy_j / dx_i, both 0-based
    return B[static_cast<std::ptrdiff_t>(i) * nfind + j];
  };
  double xmax = 0.0;
  double ymax = 0.0;
  for (int i = 0; i < nvary; ++i) xmax = std::fmax(xmax, std::fabs(VALUE[i]));
  for (int j = 0; j < nfind; ++j) {
    ymax = std::fmax(ymax, std::fabs(VALUE[NDXOUT[j] - 1]));
  }
  // The factor of data item i in the measure's data block.
  const bool by_largest = npick == 3 || npick == 4 || npick == 7 ||
                          npick == -3 || npick == -4;
  auto scale = [&](int i) {
    return by_largest ? xmax : std::fabs(VALUE[i]);
  };
  // The data derivatives' bounds, E(i) after the sweep, with their
  // rounding to double once (u |B(J, I)| weighted); then sum_i (scale_i
  // E_i)^2, doubled for the bound's own rounding.
  auto rounded = [&]() {
    for (int i = 0; i < nvary; ++i) {
      double r = 0.0;
      for (int j = 0; j < nfind; ++j) r += w[j] * std::fabs(deriv(i, j));
      E[i] += kUnit * r;
    }
  };
  auto data_norm = [&]() {
    double s = 0.0;
    for (int i = 0; i < nvary; ++i) s += (scale(i) * E[i]) * (scale(i) * E[i]);
    return 2.0 * std::sqrt(s);
  };

  if (npick >= 6) {
    for (int j = 0; j < nfind; ++j) {
      const double y = std::fabs(VALUE[NDXOUT[j] - 1]);
      if (npick == 7) {
        w[j] = 1.0;
      } else {
        if (y == 0.0) return 0.0;  // the measure fails on the value itself
        w[j] = 1.0 / y;
      }
    }
    Sweep(graph, nodes, NDXOUT, nvary, nfind, NTOP, w, stage, S, E);
    rounded();
    double dj = data_norm();
    if (npick == 7) {
      if (ymax == 0.0) return 0.0;
      dj = dj / ymax;
    }
    return output_error + Ratio(dj, std::fabs(RESULT));
  }

  if (npick >= 1) {
    // The scaled data block with its output perturbations, columns scaled
    // to unit length.
    for (int j = 0; j < nfind; ++j) {
      double* m = M + static_cast<std::ptrdiff_t>(j) * nr;
      for (int i = 0; i < nvary; ++i) m[i] = scale(i) * deriv(i, j);
      for (int i = nvary; i < nr; ++i) m[i] = 0.0;
      if (nr > nvary) {
        m[nvary + j] =
            npick == 4 ? ymax : std::fabs(VALUE[NDXOUT[j] - 1]);
      }
      double amax = 0.0;
      for (int i = 0; i < nr; ++i) amax = std::fmax(amax, std::fabs(m[i]));
      double s = 0.0;
      for (int i = 0; i < nr; ++i) s += (m[i] / amax) * (m[i] / amax);
      const double norm = amax * std::sqrt(s);
      w[j] = norm > 0.0 && std::isfinite(norm) ? 1.0 / norm : 0.0;
      for (int i = 0; i < nr; ++i) m[i] *= w[j];
    }
    bool zero_column = false;
    for (int j = 0; j < nfind; ++j) zero_column = zero_column || w[j] == 0.0;
    // A zero column: weigh it as the others, the data block is singular.
    for (int j = 0; j < nfind; ++j) {
      if (w[j] == 0.0) w[j] = 1.0;
    }
    double smin = 0.0;
    if (!zero_column && nr >= nfind) {
      const double s = SmallestSingularValue(M, nr, nfind);
      smin = s - 16.0 * nfind * kUnit * std::sqrt(static_cast<double>(nfind));
    }
    const RowBounds rows =
        Sweep(graph, nodes, NDXOUT, nvary, nfind, NTOP, w, stage, S, E);
    rounded();
    const double dd = data_norm();
    const double dr = 2.0 * std::sqrt(rows.squares);
    if (dd == 0.0 && dr == 0.0) return output_error;
    if (!(smin > 0.0)) return HUGE_VAL;
    const double d = dd / smin;
    if (!(d < 1.0)) return HUGE_VAL;
    return output_error + (d + Ratio(dr, std::fabs(RESULT) * smin)) / (1.0 - d);
  }

  // Sums of absolute values (GETER1): NUM = RESULT * DEN.
  const long long m = -static_cast<long long>(npick);
  double den = 0.0;
  for (int j = 0; j < nfind; ++j) {
    double s = 0.0;
    for (int i = 0; i < nvary; ++i) s += std::fabs(deriv(i, j)) * scale(i);
    if (m == 2) s += std::fabs(VALUE[NDXOUT[j] - 1]);
    den = std::fmax(den, s);
    w[j] = 1.0;
  }
  if (m == 4) den += ymax;
  const RowBounds rows =
      Sweep(graph, nodes, NDXOUT, nvary, nfind, NTOP, w, stage, S, E);
  rounded();
  double dden = 0.0;
  for (int i = 0; i < nvary; ++i) dden += scale(i) * E[i];
  dden *= 2.0;
  const double dnum = 2.0 * rows.sum;
  const double q = Ratio(dden, den);
  if (q == 0.0 && dnum == 0.0) return output_error;
  if (!(q < 1.0)) return HUGE_VAL;
  return output_error + (Ratio(dnum, std::fabs(RESULT) * den) + q) / (1.0 - q);
}

}  // namespace dravik
