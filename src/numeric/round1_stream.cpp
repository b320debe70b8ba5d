// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_SLOTS and ROUND1_STREAM: the streamed evaluation of one algorithm.
// The argument tables are in round1_stream.h; the rules of every pass are
// those of ROUND1_FOR (plain) and ROUND1_ACC (double-double), applied to
// all output columns of a node at once instead of one column at a time.
//
// A slot is started (set to zero) by the highest user of its node, so no
// pass clears the whole work space; a node's own slot is taken before its
// operands' slots are given back, so the slot a node reads never is one it
// writes, and the loops over the outputs need no care for overlap.
#include "numeric/round1_stream.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/operator_table.h"
#include "numeric/double_double.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round1_stages.h"
#include "numeric/round_failure.h"

namespace dravik {

int ROUND1_SLOTS(const int& NODES, const int* NLOP, const int* NOPER,
                 const int* NROP, const int* NDXOUT, const int& NVARY,
                 const int& NFIND, int* LINK, int* IWORK) {
  const int nodes = NODES;
  const int nvary = NVARY;
  // One scan from the last node down, in the order of the sweep: an
  // operand met for the first time meets its highest user and takes a slot
  // there; a node gives its slot back once it is swept itself (after its
  // operands have taken theirs, so never to one of them).
  int* slot_of = IWORK;                 // slot of node i at slot_of[i - 1]
  int* free_slots = IWORK + nodes;      // stack of slots given back
  for (int i = 1; i <= nodes; ++i) slot_of[i - 1] = i <= nvary ? i : 0;
  int nslot = nvary;
  int top = 0;
  // Outputs are seeded before the sweep starts: their slots stay theirs.
  for (int j = 0; j < NFIND; ++j) {
    const int k = NDXOUT[j];
    if (k > nvary && k <= nodes && slot_of[k - 1] == 0) slot_of[k - 1] = ++nslot;
  }
  for (int i = 1; i <= nvary && i <= nodes; ++i) {
    LINK[3 * (i - 1)] = i;
    LINK[3 * (i - 1) + 1] = 0;
    LINK[3 * (i - 1) + 2] = 0;
  }
  for (int i = nodes; i > nvary; --i) {
    int* link = LINK + 3 * static_cast<std::ptrdiff_t>(i - 1);
    int own = slot_of[i - 1];
    const bool unused = own == 0;
    if (unused) own = top > 0 ? free_slots[--top] : ++nslot;
    link[0] = unused ? -own : own;
    const int left = NLOP[i - 1];
    const int right = ReadsRightOperand(NOPER[i - 1]) ? NROP[i - 1] : 0;
    const int refs[2] = {left, right};
    for (int q = 0; q < 2; ++q) {
      const int ref = refs[q];
      if (ref <= 0 || ref >= i) {
        link[1 + q] = 0;
      } else if (ref <= nvary) {
        link[1 + q] = ref;
      } else if (slot_of[ref - 1] == 0) {
        const int slot = top > 0 ? free_slots[--top] : ++nslot;
        slot_of[ref - 1] = slot;
        link[1 + q] = -slot;
      } else {
        link[1 + q] = slot_of[ref - 1];
      }
    }
    free_slots[top++] = own;
  }
  return nslot;
}

namespace {

// d times a node's value, times the rounding multiple of an elementary code
// (the rule of ROUND1_ACC).
DRAVIK_DD_INLINE DoubleDouble RoundedDD(DoubleDouble d, int code,
                                        DoubleDouble value) {
  const long long magnitude = OperatorMagnitude(code);
  const DoubleDouble dv = Product(d, value);
  return IsElementary(magnitude) ? Product(dv, RoundingMultiple(magnitude))
                                 : dv;
}

// Everything one backward pass reads and writes.
struct Sweep {
  const int* link;
  const int* nlop;
  const int* noper;
  const int* nrop;
  const int* ndxout;
  const double* value;   // 1-based
  const double* wgtlft;  // 1-based
  const double* wgtrgt;  // 1-based
  const double* partials;  // four per node, node 1 first (double-double)
  const double* value_lo;  // low parts of the values, or null
  int nvary;
  int nodes;
  int m;  // outputs
  int ntop;
  double* adj;  // m (plain) or 2m (double-double) doubles per slot
  double* block;  // rows of one block, m per node
  bool rows;      // whether rows are wanted
  // What a block of rows is folded into.
  double* A;       // host matrix A, or null
  double* factor;  // triangular factor, or null
  int ldf;
  double* hwork;  // m
  double* sums;   // m, or null
  double* comp;   // m
  const Round1Poll* poll;
};

DRAVIK_DD_INLINE double* SlotPlain(const Sweep& s, int slot) {
  return s.adj + (static_cast<std::ptrdiff_t>(std::abs(slot)) - 1) * s.m;
}
DRAVIK_DD_INLINE double* SlotPairs(const Sweep& s, int slot) {
  return s.adj + (static_cast<std::ptrdiff_t>(std::abs(slot)) - 1) * 2 * s.m;
}

// Householder update of the m x m upper triangular factor R (R(k, j) at
// r[k + j * ldr], 0-based) by `count` further rows, held as the columns of
// w (m entries each): afterwards R' R' = R'R + W W' and w is destroyed.
// Column k is reflected onto R(k, k) by the reflector of (R(k, k), row k of
// the block); a column whose block entries are all zero is left alone.
void FoldFactor(double* r, int ldr, int m, double* w, int count,
                double* work) {
  const std::ptrdiff_t ld = m;
  for (int k = 0; k < m; ++k) {
    double scale = 0.0;
    for (int p = 0; p < count; ++p) {
      const double a = std::fabs(w[k + p * ld]);
      if (a > scale) scale = a;
    }
    if (scale == 0.0) continue;
    double& rkk = r[k + static_cast<std::ptrdiff_t>(k) * ldr];
    const double alpha = rkk;
    scale = std::fmax(scale, std::fabs(alpha));
    if (!std::isfinite(scale)) {
      // An overflowed sensitivity: the column's norm is infinite (NaN for
      // a NaN entry) and no reflector exists; the number is then not finite.
      double sum = alpha * alpha;
      for (int p = 0; p < count; ++p) sum += w[k + p * ld] * w[k + p * ld];
      rkk = std::sqrt(sum);
      continue;
    }
    double ss = (alpha / scale) * (alpha / scale);
    for (int p = 0; p < count; ++p) {
      const double t = w[k + p * ld] / scale;
      ss += t * t;
    }
    const double norm = scale * std::sqrt(ss);
    const double beta = alpha >= 0.0 ? -norm : norm;
    const double tau = (beta - alpha) / beta;
    const double f = 1.0 / (alpha - beta);
    for (int p = 0; p < count; ++p) w[k + p * ld] *= f;
    rkk = beta;
    if (k + 1 == m) continue;
    for (int j = k + 1; j < m; ++j) work[j] = r[k + static_cast<std::ptrdiff_t>(j) * ldr];
    for (int p = 0; p < count; ++p) {
      const double v = w[k + p * ld];
      const double* col = w + p * ld;
      for (int j = k + 1; j < m; ++j) work[j] += v * col[j];
    }
    for (int j = k + 1; j < m; ++j) {
      work[j] *= tau;
      r[k + static_cast<std::ptrdiff_t>(j) * ldr] -= work[j];
    }
    for (int p = 0; p < count; ++p) {
      const double v = w[k + p * ld];
      double* col = w + p * ld;
      for (int j = k + 1; j < m; ++j) col[j] -= v * work[j];
    }
  }
}

// The rows of nodes lo..lo+count-1 (column i - lo of the block) go to the
// host matrix and are folded into the factor or the sums.
void Flush(const Sweep& s, int lo, int count) {
  const std::ptrdiff_t m = s.m;
  if (s.A != nullptr) {
    std::memcpy(s.A + (static_cast<std::ptrdiff_t>(lo) - s.nvary - 1) * m,
                s.block, sizeof(double) * static_cast<std::size_t>(m * count));
  }
  if (s.sums != nullptr) {
    // Neumaier's compensated summation of the absolute values.
    for (int p = 0; p < count; ++p) {
      const double* row = s.block + p * m;
      for (std::ptrdiff_t k = 0; k < m; ++k) {
        const double x = std::fabs(row[k]);
        const double t = s.sums[k] + x;
        s.comp[k] += std::fabs(s.sums[k]) >= x ? (s.sums[k] - t) + x
                                               : (x - t) + s.sums[k];
        s.sums[k] = t;
      }
    }
  }
  if (s.factor != nullptr) {
    FoldFactor(s.factor, s.ldf, s.m, s.block, count, s.hwork);
  }
}

// Starts the slots node i's link marks: its own when no node uses it, and
// those of the operands whose highest user it is.
DRAVIK_DD_INLINE void StartSlots(const Sweep& s, const int* link, int width) {
  for (int q = 0; q < 3; ++q) {
    if (link[q] >= 0) continue;
    double* p = s.adj + (static_cast<std::ptrdiff_t>(-link[q]) - 1) * width;
    for (int k = 0; k < width; ++k) p[k] = 0.0;
  }
}

// One node of the first pass in double (the rules of ROUND1_FOR's
// BackwardNode for every column): the sensitivities d pass on to the
// operands, and the row is d times the node's rounded value (0 for an exact
// operation). A zero sensitivity passes nothing on; when the partials and
// the value are finite that needs no test (adding w * 0 changes nothing but
// the sign of a zero).
DRAVIK_DD_INLINE void FirstNodePlain(const Sweep& s, int i, double* row) {
  const int* link = s.link + 3 * static_cast<std::ptrdiff_t>(i - 1);
  const int m = s.m;
  const int code = s.noper[i - 1];
  const double wl = s.wgtlft[i - 1];
  const double wr = link[2] != 0 ? s.wgtrgt[i - 1] : 0.0;
  const bool exact = IsExactOperation(code);
  const double v = exact ? 0.0 : RoundedValue(code, s.value[i - 1]);
  if (link[0] > 0 && std::isfinite(wl) && std::isfinite(wr) &&
      std::isfinite(v)) {
    // A slot that starts here takes w * d at once (0 + w * d is w * d).
    const double* __restrict d = SlotPlain(s, link[0]);
    if (m == 1) {
      const double d0 = d[0];
      if (link[1] != 0) {
        double* left = SlotPlain(s, link[1]);
        left[0] = link[1] < 0 ? wl * d0 : left[0] + wl * d0;
      }
      if (link[2] != 0) {
        double* right = SlotPlain(s, link[2]);
        right[0] = link[2] < 0 ? wr * d0 : right[0] + wr * d0;
      }
      if (row != nullptr) row[0] = exact ? 0.0 : d0 * v;
      return;
    }
    if (link[1] < 0) {
      double* __restrict left = SlotPlain(s, link[1]);
      for (int k = 0; k < m; ++k) left[k] = wl * d[k];
    } else if (link[1] > 0) {
      double* __restrict left = SlotPlain(s, link[1]);
      for (int k = 0; k < m; ++k) left[k] += wl * d[k];
    }
    if (link[2] < 0) {
      double* __restrict right = SlotPlain(s, link[2]);
      for (int k = 0; k < m; ++k) right[k] = wr * d[k];
    } else if (link[2] > 0) {
      double* __restrict right = SlotPlain(s, link[2]);
      for (int k = 0; k < m; ++k) right[k] += wr * d[k];
    }
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = exact ? 0.0 : d[k] * v;
    }
    return;
  }
  // Unused nodes, and partials or values that are not finite: a zero
  // sensitivity passes nothing on, as in ROUND1_FOR.
  StartSlots(s, link, m);
  const double* d = SlotPlain(s, link[0]);
  double* left = link[1] != 0 ? SlotPlain(s, link[1]) : nullptr;
  double* right = link[2] != 0 ? SlotPlain(s, link[2]) : nullptr;
  for (int k = 0; k < m; ++k) {
    const double dk = d[k];
    if (dk == 0.0) {
      if (row != nullptr) row[k] = 0.0;
      continue;
    }
    if (left != nullptr) left[k] += wl * dk;
    if (right != nullptr) right[k] += wr * dk;
    if (row != nullptr) row[k] = exact ? 0.0 : dk * v;
  }
}

// One node of the second pass of a composed graph in double (ROUND1_FOR's
// rules): a rounded operation keeps its sensitivity as its row and passes
// nothing on; an error-free one passes it on to operands at or above the
// split and has the row 0; below the split the row is the sensitivity
// itself (the seed of an output there).
DRAVIK_DD_INLINE void SecondNodePlain(const Sweep& s, int i, double* row) {
  const int* link = s.link + 3 * static_cast<std::ptrdiff_t>(i - 1);
  StartSlots(s, link, s.m);
  const int m = s.m;
  const double* __restrict d = SlotPlain(s, link[0]);
  const int code = s.noper[i - 1];
  if (i < s.ntop) {
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = d[k];
    }
    return;
  }
  if (code > 0) {
    if (row == nullptr) return;
    const double v = RoundedValue(code, s.value[i - 1]);
    if (std::isfinite(v)) {
      for (int k = 0; k < m; ++k) row[k] = d[k] * v;
    } else {
      // Column k is swept from its output node down only.
      for (int k = 0; k < m; ++k) row[k] = i <= s.ndxout[k] ? d[k] * v : 0.0;
    }
    return;
  }
  double* left = link[1] != 0 && s.nlop[i - 1] >= s.ntop ? SlotPlain(s, link[1])
                                                          : nullptr;
  double* right = link[2] != 0 && s.nrop[i - 1] >= s.ntop
                      ? SlotPlain(s, link[2])
                      : nullptr;
  const double wl = s.wgtlft[i - 1];
  const double wr = s.wgtrgt[i - 1];
  for (int k = 0; k < m; ++k) {
    const double dk = d[k];
    if (dk == 0.0) continue;
    if (left != nullptr) left[k] += wl * dk;
    if (right != nullptr) right[k] += wr * dk;
  }
  if (row != nullptr) {
    for (int k = 0; k < m; ++k) row[k] = 0.0;
  }
}

// The same two nodes in double-double (ROUND1_ACC's FirstPassNode and
// SecondPassColumn for every column); the row receives the rounded high
// parts.
DRAVIK_DD_INLINE void FirstNodeDD(const Sweep& s, int i, double* row) {
  const int* link = s.link + 3 * static_cast<std::ptrdiff_t>(i - 1);
  StartSlots(s, link, 2 * s.m);
  const int m = s.m;
  const double* __restrict d = SlotPairs(s, link[0]);
  double* left = link[1] != 0 ? SlotPairs(s, link[1]) : nullptr;
  double* right = link[2] != 0 ? SlotPairs(s, link[2]) : nullptr;
  const int code = s.noper[i - 1];
  const bool negate = OperatorMagnitude(code) == kOpNegate;
  const double* p = s.partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
  const DoubleDouble wl{p[0], p[1]};
  const DoubleDouble wr{p[2], p[3]};
  const DoubleDouble v{s.value[i - 1],
                       s.value_lo != nullptr ? s.value_lo[i - 1] : 0.0};
  for (int k = 0; k < m; ++k) {
    const DoubleDouble dk{d[2 * k], d[2 * k + 1]};
    if (dk.hi == 0.0) {
      if (row != nullptr) row[k] = 0.0;
      continue;
    }
    if (left != nullptr) {
      const DoubleDouble t =
          Sum({left[2 * k], left[2 * k + 1]}, Product(dk, wl));
      left[2 * k] = t.hi;
      left[2 * k + 1] = t.lo;
    }
    if (right != nullptr) {
      const DoubleDouble t =
          Sum({right[2 * k], right[2 * k + 1]}, Product(dk, wr));
      right[2 * k] = t.hi;
      right[2 * k + 1] = t.lo;
    }
    if (row != nullptr) row[k] = negate ? 0.0 : RoundedDD(dk, code, v).hi;
  }
}

DRAVIK_DD_INLINE void SecondNodeDD(const Sweep& s, int i, double* row) {
  const int* link = s.link + 3 * static_cast<std::ptrdiff_t>(i - 1);
  StartSlots(s, link, 2 * s.m);
  const int m = s.m;
  const double* __restrict d = SlotPairs(s, link[0]);
  const int code = s.noper[i - 1];
  if (i < s.ntop) {
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = d[2 * k];
    }
    return;
  }
  if (code > 0) {
    if (row == nullptr) return;
    const DoubleDouble v{s.value[i - 1],
                         s.value_lo != nullptr ? s.value_lo[i - 1] : 0.0};
    const bool finite = std::isfinite(v.hi);
    for (int k = 0; k < m; ++k) {
      row[k] = finite || i <= s.ndxout[k]
                   ? RoundedDD({d[2 * k], d[2 * k + 1]}, code, v).hi
                   : 0.0;
    }
    return;
  }
  double* left = link[1] != 0 && s.nlop[i - 1] >= s.ntop ? SlotPairs(s, link[1])
                                                          : nullptr;
  double* right = link[2] != 0 && s.nrop[i - 1] >= s.ntop
                      ? SlotPairs(s, link[2])
                      : nullptr;
  const double* p = s.partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
  const DoubleDouble wl{p[0], p[1]};
  const DoubleDouble wr{p[2], p[3]};
  for (int k = 0; k < m; ++k) {
    const DoubleDouble dk{d[2 * k], d[2 * k + 1]};
    if (dk.hi == 0.0) continue;
    if (left != nullptr) {
      const DoubleDouble t =
          Sum({left[2 * k], left[2 * k + 1]}, Product(dk, wl));
      left[2 * k] = t.hi;
      left[2 * k + 1] = t.lo;
    }
    if (right != nullptr) {
      const DoubleDouble t =
          Sum({right[2 * k], right[2 * k + 1]}, Product(dk, wr));
      right[2 * k] = t.hi;
      right[2 * k + 1] = t.lo;
    }
  }
  if (row != nullptr) {
    for (int k = 0; k < m; ++k) row[k] = 0.0;
  }
}

// Seeds every output's slot: 1 in its own column, 0 elsewhere (`width`
// doubles per slot, the high part first).
void Seed(const Sweep& s, int width) {
  for (int j = 0; j < s.m; ++j) {
    const int slot = std::abs(s.link[3 * (s.ndxout[j] - 1)]);
    std::memset(s.adj + (static_cast<std::ptrdiff_t>(slot) - 1) * width, 0,
                sizeof(double) * static_cast<std::size_t>(width));
  }
  const int per = width / s.m;
  for (int j = 0; j < s.m; ++j) {
    const int slot = std::abs(s.link[3 * (s.ndxout[j] - 1)]);
    s.adj[(static_cast<std::ptrdiff_t>(slot) - 1) * width +
          static_cast<std::ptrdiff_t>(j) * per] = 1.0;
  }
}

// One backward pass, first (second = false) or second, in blocks of
// kStreamBlock nodes; `emit` says whether its rows are the ones wanted.
// Returns false when the poll stopped it.
template <bool kDoubleDouble>
bool Pass(const Sweep& s, bool second, bool emit) {
  const int width = kDoubleDouble ? 2 * s.m : s.m;
  if (!second) {
    std::memset(s.adj, 0,
                sizeof(double) * static_cast<std::size_t>(s.nvary) *
                    static_cast<std::size_t>(width));
  }
  Seed(s, width);
  const bool rows = emit && s.rows;
  for (int hi = s.nodes; hi > s.nvary; hi -= kStreamBlock) {
    const int lo = hi - kStreamBlock + 1 > s.nvary ? hi - kStreamBlock + 1
                                                   : s.nvary + 1;
    for (int i = hi; i >= lo; --i) {
      double* row =
          rows ? s.block + static_cast<std::ptrdiff_t>(i - lo) * s.m : nullptr;
      if (kDoubleDouble) {
        if (second) {
          SecondNodeDD(s, i, row);
        } else {
          FirstNodeDD(s, i, row);
        }
      } else if (second) {
        SecondNodePlain(s, i, row);
      } else {
        FirstNodePlain(s, i, row);
      }
    }
    if (rows) Flush(s, lo, hi - lo + 1);
    if (s.poll != nullptr && s.poll->go_on(s.poll->state) == 0) return false;
  }
  return true;
}

// Both passes the graph needs. Compiled twice for double-double: once for
// processors with a fused multiply-add instruction and once for the rest.
template <bool kDoubleDouble>
DRAVIK_DD_INLINE bool SweepBody(const Sweep& s) {
  if (s.ntop == kNoSplit) return Pass<kDoubleDouble>(s, false, true);
  if (!Pass<kDoubleDouble>(s, false, false)) return false;
  if (s.ntop == kNoRoundedOperation) return true;
  return Pass<kDoubleDouble>(s, true, true);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("fma"))) bool SweepFma(const Sweep& s) {
  return SweepBody<true>(s);
}
bool HasFma() {
  static const bool has = __builtin_cpu_supports("fma");
  return has;
}
#else
bool SweepFma(const Sweep& s) { return SweepBody<true>(s); }
bool HasFma() { return false; }
#endif

bool SweepDD(const Sweep& s) { return SweepBody<true>(s); }
bool SweepPlain(const Sweep& s) { return SweepBody<false>(s); }

constexpr int kExperimentalCode = 5;
constexpr int kFirstConditionCode = 6;

}  // namespace

void ROUND1_STREAM(double* VALUE, const double* CONS, double& RESULT,
                   const int& NODES, const int* NLOP, const int* NOPER,
                   const int* NROP, const int* NDXOUT, const int& NVARY,
                   const int& NFIND, const int& NPICK, const int& NTOP,
                   int& NERR, double* WGTLFT, double* WGTRGT, int* NDCOL,
                   const int& ToCopy, double* A, double* B, const int* LINK,
                   const int& NSLOT, double* D, const int& LDD, double* WORK,
                   const int& MODE, const Round1Poll* POLL) {
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int nodes = NODES;
  const int npick = NPICK;
  const int mode = MODE;
  const std::ptrdiff_t m = nfind;
  const bool dd = mode != kStreamPlain;
  NERR = 0;

  double* adj = WORK;
  double* block = adj + (dd ? 2 : 1) * static_cast<std::ptrdiff_t>(NSLOT) * m;
  double* hwork = block + m * kStreamBlock;
  double* sums = hwork + m;
  double* comp = sums + m;
  double* partials = comp + m;
  double* value_lo =
      mode == kStreamExactData ? partials + 4 * static_cast<std::ptrdiff_t>(nodes)
                               : nullptr;

  int failure = 0;
  if (mode == kStreamExactData) {
    failure = Round1ExactForward(
        Vector1<double>(VALUE), value_lo, Vector1<const double>(CONS),
        Vector1<const int>(NLOP), Vector1<const int>(NOPER),
        Vector1<const int>(NROP), Vector1<double>(WGTLFT),
        Vector1<double>(WGTRGT), partials, nvary, nodes);
  } else {
    failure = Round1Forward(Vector1<double>(VALUE), Vector1<const double>(CONS),
                            Vector1<const int>(NLOP), Vector1<const int>(NOPER),
                            Vector1<const int>(NROP), Vector1<double>(WGTLFT),
                            Vector1<double>(WGTRGT), nvary, nodes,
                            dd ? partials : nullptr);
  }
  if (failure != 0) {
    NERR = failure;
    RESULT = 0.0;
    return;
  }

  const int nops = nodes - nvary;
  const bool omega = npick >= 1 && npick <= 4;
  // The reference fails these before its measure; the reduction is skipped.
  const bool omega_fails =
      omega && (nops < nfind || (nfind < nops && nfind > kSquareMaxColumns));
  const bool copy_a = ToCopy != 0 && npick < kFirstConditionCode;
  const Matrix1<double> d(D, LDD);
  for (int j = 1; j <= nfind; ++j) {
    for (int i = nvary + 1; i <= nvary + nfind; ++i) d(i, j) = 0.0;
  }
  for (int k = 0; k < nfind; ++k) {
    sums[k] = 0.0;
    comp[k] = 0.0;
  }
  Sweep s{};
  s.link = LINK;
  s.nlop = NLOP;
  s.noper = NOPER;
  s.nrop = NROP;
  s.ndxout = NDXOUT;
  s.value = VALUE;
  s.wgtlft = WGTLFT;
  s.wgtrgt = WGTRGT;
  s.partials = partials;
  s.value_lo = value_lo;
  s.nvary = nvary;
  s.nodes = nodes;
  s.m = nfind;
  s.ntop = NTOP;
  s.adj = adj;
  s.block = block;
  s.A = copy_a ? A : nullptr;
  s.factor = omega && !omega_fails ? d.At(nvary + 1, 1) : nullptr;
  s.ldf = LDD;
  s.hwork = hwork;
  s.sums = npick < 0 ? sums : nullptr;
  s.comp = comp;
  s.poll = POLL;
  s.rows = s.A != nullptr || s.factor != nullptr || s.sums != nullptr;

  bool done = false;
  if (!dd) {
    done = SweepPlain(s);
  } else if (HasFma()) {
    done = SweepFma(s);
  } else {
    done = SweepDD(s);
  }
  if (!done) {
    NERR = kStreamStopped;
    RESULT = 0.0;
    return;
  }

  // Data derivatives from the data slots (the high parts).
  const int per = dd ? 2 : 1;
  for (int j = 1; j <= nfind; ++j) {
    for (int i = 1; i <= nvary; ++i) {
      d(i, j) = adj[((static_cast<std::ptrdiff_t>(i) - 1) * m + (j - 1)) * per];
    }
  }
  if (ToCopy != 0) {
    const Matrix1<double> b(B, nfind);
    for (int j = 1; j <= nfind; ++j) {
      for (int i = 1; i <= nvary; ++i) b(j, i) = d(i, j);
    }
    if (copy_a && NTOP == kNoRoundedOperation) {
      for (std::ptrdiff_t e = 0; e < m * nops; ++e) A[e] = 0.0;
    }
  }

  if (npick == kExperimentalCode) {
    const int nop[2] = {nodes, LDD};
    RESULT = XPRMNT(D, VALUE, VALUE + nvary, NDXOUT, NVARY, nop, NFIND);
  } else if (omega) {
    if (omega_fails) {
      RESULT = 0.0;
      NERR = nerr::kOmega;
      return;
    }
    OMEGA1_REDUCED(VALUE, D, RESULT, NDXOUT, NVARY, LDD, NFIND, NPICK, NERR,
                   NDCOL);
  } else if (npick >= kFirstConditionCode) {
    CONDIT(VALUE, D, RESULT, NDXOUT, NVARY, LDD, NFIND, NPICK, NERR, NDCOL);
  } else if (npick < 0) {
    double num = 0.0;
    for (int k = 0; k < nfind; ++k) {
      const double total = sums[k] + comp[k];
      if (total > num) num = total;
    }
    GETER1_REDUCED(VALUE, D, RESULT, NDXOUT, NVARY, LDD, NFIND, NPICK, NERR,
                   num);
  }
}

}  // namespace dravik
