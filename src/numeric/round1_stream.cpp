// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND1_SLOTS and ROUND1_STREAM: the streamed evaluation of one algorithm.
// The argument tables are in round1_stream.h; the rules of every pass are
// those of ROUND1_FOR (plain) and ROUND1_ACC (double-double), applied to
// all output columns of a node at once instead of one column at a time.
//
// A node's slot is taken by its highest user (by the seeding, for an
// output) and given back once the node is swept, after its operands have
// taken theirs: so the slot a node reads is never one it writes, and the
// loops over the outputs need no care for overlap. A node nothing uses
// never gets a slot and is passed by. Slots are zero when taken (cleared
// when a pass starts and by the node that gives one back).
#include "numeric/round1_stream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/operator_table.h"
#include "numeric/double_double.h"
#include "numeric/elementary_pairs.h"
#include "numeric/fold_factor.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round1_stages.h"
#include "numeric/round_failure.h"
#include "numeric/slot_stack.h"

namespace dravik {

int ROUND1_SLOTS(const int& NODES, const int* NLOP, const int* NOPER,
                 const int* NROP, const int* NDXOUT, const int& NVARY,
                 const int& NFIND, int* IWORK) {
  // The scan of the first pass (a second pass holds a subset of its
  // slots): the data items hold slots 1..NVARY throughout, the operations
  // (nodes NVARY+1..NODES) take and give back the others.
  const int nvary = NVARY;
  return nvary + CountSlots<ReadsRightOperand>(
                     NODES - nvary, NLOP + nvary, NOPER + nvary, NROP + nvary,
                     nvary, NDXOUT, NFIND, nvary, IWORK);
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

// Everything one backward pass reads and writes. The slots are handed out
// while sweeping: slot_of(i) is node i's slot (0: none yet), taken by its
// highest user (by the seeding, for an output) and given back to the stack
// of free slots once node i is swept.
struct Sweep {
  const int* nlop;
  const int* noper;
  const int* nrop;
  const int* ndxout;
  const double* cons;    // constants, constant k at cons[k - 1]
  const double* value;   // 1-based
  // The local partials in double: node-indexed when `stored`, else those
  // of the elementary operations only, in node order (the arithmetic
  // operations' partials are then formed again from the values).
  const double* wgtlft;
  const double* wgtrgt;
  bool stored;
  bool elementary_pairs;  // the elementary partials' low parts formed too
  int elem;  // kept elementary partials above the node being swept
  int nelem;
  // The partials in double-double, four per node, node 1 first, or null
  // (then formed again from the values).
  const double* partials;
  const double* value_lo;  // low parts of the values, or null
  int nvary;
  int nodes;
  int capacity;  // slots the work space holds
  int m;  // outputs
  int ntop;
  double* adj;  // m (plain) or 2m (double-double) doubles per slot
  double* block;  // rows of one block, m per node
  bool rows;      // whether rows are wanted
  // What a block of rows is folded into.
  double* A;       // host matrix A, or null
  double* factor;  // triangular factor, or null
  int ldf;
  double* tblock;  // the block transposed, m per node
  double* sums;   // m, or null
  double* comp;   // m
  const Round1Poll* poll;
  // Slot bookkeeping of the pass.
  int* slot_of;     // node-indexed, node 1 first
  int* free_slots;  // stack
  int top;
  int used;         // slots handed out so far (numbers 1..used)
  bool exhausted;   // more slots needed than the capacity
};

// The slot of operand `ref` of node i (TakeSlot: node i is its highest
// user when it has none yet); 0 for a constant (and for a reference that
// is no node below node i). `fresh` is set when the slot is taken here (it
// then holds zeros).
DRAVIK_DD_INLINE int OperandSlot(Sweep& s, int ref, int i, bool& fresh) {
  fresh = false;
  if (ref <= 0 || ref >= i) return 0;
  fresh = s.slot_of[ref - 1] == 0;
  return TakeSlot(s, ref);
}

DRAVIK_DD_INLINE int OperandSlot(Sweep& s, int ref, int i) {
  bool fresh = false;
  return OperandSlot(s, ref, i, fresh);
}

DRAVIK_DD_INLINE double* SlotPlain(const Sweep& s, int slot) {
  return s.adj + (static_cast<std::ptrdiff_t>(slot) - 1) * s.m;
}
DRAVIK_DD_INLINE double* SlotPairs(const Sweep& s, int slot) {
  return s.adj + (static_cast<std::ptrdiff_t>(slot) - 1) * 2 * s.m;
}

// The value of operand `ref`: a node (ref > 0) or a constant (ref < 0).
DRAVIK_DD_INLINE double Operand(const double* value, const double* cons,
                                int ref) {
  return ref < 0 ? cons[-ref - 1] : value[ref - 1];
}

// The two-operand arithmetic rows (add, subtract, multiply, divide in
// today's table) as a bit set of magnitudes: for them the forward pass and
// the sweep form every such row's expression and keep the one of the
// node's code by masks, without a branch on the code (on a graph mixing
// the four, a branch on the code is mispredicted at most nodes).
constexpr std::uint64_t BinaryArithmeticSet() {
  std::uint64_t set = 0;
#define DRAVIK_STREAM_SET(e, c, name, arity, ...) \
  if (arity == 2 && c < 64) set |= std::uint64_t{1} << c;
  DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_SET)
#undef DRAVIK_STREAM_SET
  return set;
}
inline constexpr std::uint64_t kBinaryArithmetic = BinaryArithmeticSet();

DRAVIK_DD_INLINE bool IsBinaryArithmetic(long long magnitude) {
  return magnitude >= 0 && magnitude < 64 &&
         ((kBinaryArithmetic >> magnitude) & 1U) != 0;
}

DRAVIK_DD_INLINE std::uint64_t Bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
DRAVIK_DD_INLINE double FromBits(std::uint64_t b) {
  double x = 0.0;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
// All ones where `on`, else 0.
DRAVIK_DD_INLINE std::uint64_t Mask(bool on) {
  return std::uint64_t{0} - static_cast<std::uint64_t>(on);
}

// The local partials of an arithmetic node of magnitude `magnitude`, from
// its row's expressions at the operands (x, y; y = 0 for one operand) and
// the value z, in double (ArithmeticPartials) and in double-double as
// ROUND1_ACC forms them (ArithmeticPairs: the row's low-part columns give
// a quotient's correction). The right partial of a one-operand node is 0;
// a code outside the table has the partials 1 and 0.
#define DRAVIK_PARTIAL_QUOTIENT(n, d) QuotientLow(n, d, (n) / (d), 1.0 / (d))
#define DRAVIK_PARTIAL_PLAIN 0.0
#define DRAVIK_STREAM_ROW_VARS \
  const double x = xl;         \
  const double y = xr;         \
  const double z = zv;         \
  (void)x;                     \
  (void)y;                     \
  (void)z;

DRAVIK_DD_INLINE void ArithmeticPartials(long long magnitude, double xl,
                                         double xr, double zv, double& wl,
                                         double& wr) {
  if (IsBinaryArithmetic(magnitude)) {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
#define DRAVIK_STREAM_BLEND(e, c, name, arity, rounding, multiple, domain, v, \
                            d_dx, d_dy, ...)                                  \
  if (arity == 2) {                                                           \
    DRAVIK_STREAM_ROW_VARS                                                    \
    const std::uint64_t mask = Mask(magnitude == c);                          \
    left |= Bits(d_dx) & mask;                                                \
    right |= Bits(d_dy) & mask;                                               \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_BLEND)
#undef DRAVIK_STREAM_BLEND
    wl = FromBits(left);
    wr = FromBits(right);
    return;
  }
  switch (magnitude) {
#define DRAVIK_STREAM_CASE(e, c, name, arity, rounding, multiple, domain, v,  \
                           d_dx, d_dy, ...)                                   \
  case c: {                                                                   \
    DRAVIK_STREAM_ROW_VARS                                                    \
    wl = d_dx;                                                                \
    wr = arity == 2 ? d_dy : 0.0;                                             \
    return;                                                                   \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_CASE)
#undef DRAVIK_STREAM_CASE
    default:
      wl = 1.0;
      wr = 0.0;
      return;
  }
}

DRAVIK_DD_INLINE void ArithmeticPairs(long long magnitude, double xl,
                                      double xr, double zv, double* p) {
  if (IsBinaryArithmetic(magnitude)) {
    std::uint64_t bits[4] = {0, 0, 0, 0};
#define DRAVIK_STREAM_BLEND(e, c, name, arity, rounding, multiple, domain, v, \
                            d_dx, d_dy, zero_left, one_left, zero_right,      \
                            one_right, lo_dx, lo_dy)                          \
  if (arity == 2) {                                                           \
    DRAVIK_STREAM_ROW_VARS                                                    \
    const bool mine = magnitude == c;                                         \
    const std::uint64_t mask = Mask(mine);                                    \
    bits[0] |= Bits(d_dx) & mask;                                             \
    bits[1] |= Bits(lo_dx) & mask;                                            \
    bits[2] |= Bits(d_dy) & mask;                                             \
    bits[3] |= Bits(lo_dy) & mask;                                            \
  }
    // A quotient's correction (a further division) is formed for the node's
    // own row only; the high parts and the plain rows stay masked.
#undef DRAVIK_PARTIAL_QUOTIENT
#define DRAVIK_PARTIAL_QUOTIENT(n, d) \
  (mine ? QuotientLow(n, d, (n) / (d), 1.0 / (d)) : 0.0)
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_BLEND)
#undef DRAVIK_PARTIAL_QUOTIENT
#define DRAVIK_PARTIAL_QUOTIENT(n, d) QuotientLow(n, d, (n) / (d), 1.0 / (d))
#undef DRAVIK_STREAM_BLEND
    for (int k = 0; k < 4; ++k) p[k] = FromBits(bits[k]);
    return;
  }
  switch (magnitude) {
#define DRAVIK_STREAM_CASE(e, c, name, arity, rounding, multiple, domain, v,  \
                           d_dx, d_dy, zero_left, one_left, zero_right,       \
                           one_right, lo_dx, lo_dy)                           \
  case c: {                                                                   \
    DRAVIK_STREAM_ROW_VARS                                                    \
    p[0] = d_dx;                                                              \
    p[1] = lo_dx;                                                             \
    p[2] = arity == 2 ? d_dy : 0.0;                                           \
    p[3] = arity == 2 ? lo_dy : 0.0;                                          \
    return;                                                                   \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_CASE)
#undef DRAVIK_STREAM_CASE
    default:
      p[0] = 1.0;
      p[1] = 0.0;
      p[2] = 0.0;
      p[3] = 0.0;
      return;
  }
}
// The low parts of the local partials of an arithmetic node whose rounded
// partials l and r the forward pass kept, formed again from them by the
// row's low-part columns: a quotient partial q = n / d has the low part
// QuotientLow(n, d, q, 1 / d), the same number ROUND1_ACC's forward pass
// forms, with one division (of 1 by d) instead of two, and only for the
// node's own row (a division masked out at every node was measured to cost
// 15 % on a one-output sweep of a graph without dead operations).
DRAVIK_DD_INLINE void PartialLows(long long magnitude, double xl, double xr,
                                  double zv, double l, double r, double& lo_l,
                                  double& lo_r) {
#undef DRAVIK_PARTIAL_QUOTIENT
#define DRAVIK_PARTIAL_QUOTIENT(n, d) \
  (mine ? QuotientLow(n, d, q, 1.0 / (d)) : 0.0)
  if (IsBinaryArithmetic(magnitude)) {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
#define DRAVIK_STREAM_LOWS(e, c, name, arity, rounding, multiple, domain, v, \
                           d_dx, d_dy, zero_left, one_left, zero_right,      \
                           one_right, lo_dx, lo_dy)                          \
  if (arity == 2) {                                                          \
    DRAVIK_STREAM_ROW_VARS                                                   \
    const bool mine = magnitude == c;                                        \
    const std::uint64_t mask = Mask(mine);                                   \
    {                                                                        \
      const double q = l;                                                    \
      (void)q;                                                               \
      left |= Bits(lo_dx) & mask;                                            \
    }                                                                        \
    {                                                                        \
      const double q = r;                                                    \
      (void)q;                                                               \
      right |= Bits(lo_dy) & mask;                                           \
    }                                                                        \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_LOWS)
#undef DRAVIK_STREAM_LOWS
    lo_l = FromBits(left);
    lo_r = FromBits(right);
    return;
  }
  switch (magnitude) {
#define DRAVIK_STREAM_CASE(e, c, name, arity, rounding, multiple, domain, v,  \
                           d_dx, d_dy, zero_left, one_left, zero_right,       \
                           one_right, lo_dx, lo_dy)                           \
  case c: {                                                                   \
    DRAVIK_STREAM_ROW_VARS                                                    \
    const bool mine = true;                                                   \
    (void)mine;                                                               \
    {                                                                         \
      const double q = l;                                                     \
      (void)q;                                                                \
      lo_l = lo_dx;                                                           \
    }                                                                         \
    {                                                                         \
      const double q = r;                                                     \
      (void)q;                                                                \
      lo_r = arity == 2 ? lo_dy : 0.0;                                        \
    }                                                                         \
    return;                                                                   \
  }
    DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_CASE)
#undef DRAVIK_STREAM_CASE
    default:
      lo_l = 0.0;
      lo_r = 0.0;
      return;
  }
}
#undef DRAVIK_STREAM_ROW_VARS
#undef DRAVIK_PARTIAL_QUOTIENT
#undef DRAVIK_PARTIAL_PLAIN

// The forward pass of the streamed evaluation: the values of nodes
// nvary+1..nodes, each by its row of the operator table (as Round1Forward
// computes them, with the same failures at the same failing node), and,
// as `kStore` says, the local partials:
//   kStorePlain   in double, wl[i - 1] and wr[i - 1] (node-indexed; the
//                 double-double stage forms the low parts again from them);
//   kStoreNone    those of the elementary nodes only, in wl / wr in node
//                 order (*nelem receives their number): the sweep forms the
//                 arithmetic ones again from the values (the same
//                 expressions, so the same numbers) where it needs them.
enum PartialStore : int { kStoreNone = 0, kStorePlain = 1 };

#define DRAVIK_STREAM_VALUE(e, c, name, arity, rounding, multiple, domain, v, \
                            ...)                                              \
  if (arity == 2) {                                                           \
    const double x = xl;                                                      \
    const double y = xr;                                                      \
    const bool mine = magnitude == c;                                         \
    bits |= Bits(v) & Mask(mine);                                             \
    outside |= mine & (CheckDomain(Domain::domain, x, y) !=                   \
                       OperandCheck::kInDomain);                              \
  }
#define DRAVIK_STREAM_VALUE_CASE(e, c, name, arity, rounding, multiple,       \
                                 domain, v, ...)                              \
  case c: {                                                                   \
    const double x = xl;                                                      \
    const double y = xr;                                                      \
    (void)y;                                                                  \
    const int failure =                                                       \
        nerr::OperandFailure(CheckDomain(Domain::domain, x, y));              \
    if (failure != 0) return failure;                                         \
    z = v;                                                                    \
    break;                                                                    \
  }

#if defined(__SSE2__)
// The forward pass blends a node's value together with its left partial in
// one vector register (SSE2, which every x86-64 processor has): the value
// stays in the floating-point registers on its way to the nodes that use
// it. Blended by masks on its bits in integer registers, it crossed
// between the two register files twice per node, on the chain from one
// node's value to the next; and written as selections of doubles, the
// compiler turned the masks back into branches on the code.
DRAVIK_DD_INLINE __m128d LaneMask(bool on) {
  return _mm_castsi128_pd(_mm_set1_epi64x(-static_cast<long long>(on)));
}

#define DRAVIK_STREAM_LANES(e, c, name, arity, rounding, multiple, domain, v, \
                            d_dx, ...)                                        \
  if (arity == 2) {                                                           \
    const double x = xl;                                                      \
    const double y = xr;                                                      \
    /* A left partial is formed before z (no two-operand row reads it). */  \
    const double z = 0.0;                                                     \
    (void)z;                                                                  \
    const bool mine = magnitude == c;                                         \
    lanes = _mm_or_pd(lanes, _mm_and_pd(_mm_set_pd(d_dx, v), LaneMask(mine))); \
    outside |= mine & (CheckDomain(Domain::domain, x, y) !=                   \
                       OperandCheck::kInDomain);                              \
  }
#define DRAVIK_STREAM_RIGHT(e, c, name, arity, rounding, multiple, domain, v, \
                            d_dx, d_dy, ...)                                  \
  if (arity == 2) {                                                           \
    const double x = xl;                                                      \
    const double y = xr;                                                      \
    (void)x;                                                                  \
    (void)y;                                                                  \
    right = _mm_or_pd(right,                                                  \
                      _mm_and_pd(_mm_set_sd(d_dy), LaneMask(magnitude == c))); \
  }

// The value z and the local partials of a two-operand arithmetic node by
// the row of its magnitude, every such row's expressions formed and the
// node's own kept by masks (the numbers of ArithmeticPartials). Returns
// false where the operands are outside the row's domain (nothing written).
DRAVIK_DD_INLINE bool BinaryForward(long long magnitude, double xl, double xr,
                                    double& zv, double& wl, double& wr) {
  __m128d lanes = _mm_setzero_pd();
  bool outside = false;
  DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_LANES)
  if (outside) return false;
  const double z = _mm_cvtsd_f64(lanes);
  __m128d right = _mm_setzero_pd();
  DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_RIGHT)
  zv = z;
  wl = _mm_cvtsd_f64(_mm_unpackhi_pd(lanes, lanes));
  wr = _mm_cvtsd_f64(right);
  return true;
}
#undef DRAVIK_STREAM_LANES
#undef DRAVIK_STREAM_RIGHT
#define DRAVIK_STREAM_HAS_LANES 1
#endif

template <int kStore>
int StreamForward(double* value, const double* cons, const int* nlop,
                  const int* noper, const int* nrop, int nvary, int nodes,
                  double* wl, double* wr, int* nelem) {
  int n = 0;
  for (int i = nvary + 1; i <= nodes; ++i) {
    const int code = noper[i - 1];
    const long long magnitude = OperatorMagnitude(code);
    const bool binary = ReadsRightOperand(code);
    const double xl = Operand(value, cons, nlop[i - 1]);
    const double xr = binary ? Operand(value, cons, nrop[i - 1]) : 0.0;
    double z = 0.0;
    bool done = false;
#ifdef DRAVIK_STREAM_HAS_LANES
    if (kStore == kStorePlain && IsBinaryArithmetic(magnitude) &&
        BinaryForward(magnitude, xl, xr, z, wl[i - 1], wr[i - 1])) {
      value[i - 1] = z;
      continue;
    }
#endif
    if (IsBinaryArithmetic(magnitude)) {
      std::uint64_t bits = 0;
      bool outside = false;
      DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_VALUE)
      // Outside the row's domain, the switch below names the failure.
      z = FromBits(bits);
      done = !outside;
    }
    if (!done && IsElementary(magnitude)) {
      double dl = 0.0;
      double dr = 0.0;
      const int failure = nerr::ElementaryFailure(
          EvaluateElementary(magnitude, xl, xr, value[i - 1], dl, dr));
      if (failure != 0) return failure;
      if (!binary) dr = 0.0;
      const std::ptrdiff_t at = kStore == kStorePlain ? i - 1 : n;
      wl[at] = dl;
      wr[at] = dr;
      ++n;
      continue;
    }
    if (!done) {
      switch (magnitude) {
        DRAVIK_ARITHMETIC_OPERATORS(DRAVIK_STREAM_VALUE_CASE)
        default:  // every code outside the table, and 7
          z = xl + xr;
          break;
      }
    }
    value[i - 1] = z;
    if (kStore == kStorePlain) {
      ArithmeticPartials(magnitude, xl, xr, z, wl[i - 1], wr[i - 1]);
    }
  }
  *nelem = n;
  return 0;
}
#undef DRAVIK_STREAM_VALUE
#undef DRAVIK_STREAM_VALUE_CASE

// The local partials of node i where the sweep needs them: stored by the
// forward pass, or formed again from the values (an elementary node's from
// the kept ones, s.elem already counting it).
DRAVIK_DD_INLINE void PlainPartials(const Sweep& s, int i, int code,
                                    double& wl, double& wr) {
  if (s.stored) {
    wl = s.wgtlft[i - 1];
    wr = s.wgtrgt[i - 1];
    return;
  }
  const long long magnitude = OperatorMagnitude(code);
  if (IsElementary(magnitude)) {
    wl = s.wgtlft[s.elem];
    wr = s.wgtrgt[s.elem];
    return;
  }
  const double xl = Operand(s.value, s.cons, s.nlop[i - 1]);
  const double xr =
      ReadsRightOperand(code) ? Operand(s.value, s.cons, s.nrop[i - 1]) : 0.0;
  ArithmeticPartials(magnitude, xl, xr, s.value[i - 1], wl, wr);
}

DRAVIK_DD_INLINE void PairPartials(const Sweep& s, int i, int code,
                                   DoubleDouble& wl, DoubleDouble& wr) {
  double p[4];
  const double* q = p;
  if (s.partials != nullptr) {
    q = s.partials + 4 * static_cast<std::ptrdiff_t>(i - 1);
  } else if (s.stored) {
    // The rounded partials kept by the forward pass; an arithmetic node's
    // low parts formed again from them.
    const long long magnitude = OperatorMagnitude(code);
    p[0] = s.wgtlft[i - 1];
    p[2] = s.wgtrgt[i - 1];
    p[1] = 0.0;
    p[3] = 0.0;
    const double xl = Operand(s.value, s.cons, s.nlop[i - 1]);
    const double xr =
        ReadsRightOperand(code) ? Operand(s.value, s.cons, s.nrop[i - 1]) : 0.0;
    if (!IsElementary(magnitude)) {
      PartialLows(magnitude, xl, xr, s.value[i - 1], p[0], p[2], p[1], p[3]);
    } else if (s.elementary_pairs) {
      // Formed at the node's own row (elementary_pairs.h).
      ElementaryPartialLows(magnitude, xl, xr, s.value[i - 1], p[0],
                            ReadsRightOperand(code) ? p[2] : 0.0, p[1], p[3]);
    }
  } else {
    const long long magnitude = OperatorMagnitude(code);
    if (IsElementary(magnitude)) {
      p[0] = s.wgtlft[s.elem];
      p[1] = 0.0;
      p[2] = s.wgtrgt[s.elem];
      p[3] = 0.0;
      if (s.elementary_pairs) {
        const double xl = Operand(s.value, s.cons, s.nlop[i - 1]);
        const double xr = ReadsRightOperand(code)
                              ? Operand(s.value, s.cons, s.nrop[i - 1])
                              : 0.0;
        ElementaryPartialLows(magnitude, xl, xr, s.value[i - 1], p[0],
                              ReadsRightOperand(code) ? p[2] : 0.0, p[1],
                              p[3]);
      }
    } else {
      const double xl = Operand(s.value, s.cons, s.nlop[i - 1]);
      const double xr = ReadsRightOperand(code)
                            ? Operand(s.value, s.cons, s.nrop[i - 1])
                            : 0.0;
      ArithmeticPairs(magnitude, xl, xr, s.value[i - 1], p);
    }
  }
  wl = DoubleDouble{q[0], q[1]};
  wr = DoubleDouble{q[2], q[3]};
}

// The `count` rows of the block are folded into the factor or the sums;
// with the host matrix they are those of nodes lo..lo+count-1 (column
// i - lo of the block) and are copied there too.
void Flush(const Sweep& s, int lo, int count) {
  const std::ptrdiff_t m = s.m;
  if (s.A != nullptr) {
    std::memcpy(s.A + (static_cast<std::ptrdiff_t>(lo) - s.nvary - 1) * m,
                s.block, sizeof(double) * static_cast<std::size_t>(m * count));
  }
  if (s.sums != nullptr) {
    FOLD_ABS_SUMS(s.sums, s.comp, s.m, s.block, s.m, count);
  }
  // The block's transposed copy is FOLD_FACTOR's work space.
  static_assert(FoldFactorWork(1, kStreamBlock) == kStreamBlock,
                "a block of rows must be a multiple of four long");
  if (s.factor != nullptr) {
    FOLD_FACTOR(s.factor, s.ldf, s.m, s.block, s.m, count, s.tblock);
  }
}

// Every slot is zero when a node takes it: all slots are cleared when a
// pass starts and a node clears its own slot once it is swept. So an
// operand's slot only ever receives additions (0 + w * d, as in ROUND1_FOR's
// cleared columns), and the sweep makes no choice per operand.
DRAVIK_DD_INLINE void Clear(double* __restrict p, int width) {
  for (int k = 0; k < width; ++k) p[k] = 0.0;
}

// One node of the first pass in double (the rules of ROUND1_FOR's
// BackwardNode for every column): the sensitivities d pass on to the
// operands, and the row is d times the node's rounded value (0 for an exact
// operation). A zero sensitivity passes nothing on; when the partials and
// the value are finite that needs no test (adding w * 0 changes nothing but
// the sign of a zero).
DRAVIK_DD_INLINE void FirstNodePlain(Sweep& s, int i, double* row) {
  const int m = s.m;
  const int own = s.slot_of[i - 1];
  if (own == 0) {
    // No node uses node i and it is no output: its sensitivities are 0.
    if (row != nullptr) Clear(row, m);
    return;
  }
  const int code = s.noper[i - 1];
  int link[3] = {own, OperandSlot(s, s.nlop[i - 1], i),
                 ReadsRightOperand(code) ? OperandSlot(s, s.nrop[i - 1], i) : 0};
  double wl = 0.0;
  double wr = 0.0;
  PlainPartials(s, i, code, wl, wr);
  if (link[2] == 0) wr = 0.0;
  const bool exact = IsExactOperation(code);
  const double v = exact ? 0.0 : RoundedValue(code, s.value[i - 1]);
  double* __restrict d = SlotPlain(s, link[0]);
  GiveSlot(s, own);
  if (std::isfinite(wl) && std::isfinite(wr) && std::isfinite(v)) {
    if (m == 1) {
      const double d0 = d[0];
      d[0] = 0.0;
      if (link[1] != 0) s.adj[link[1] - 1] += wl * d0;
      if (link[2] != 0) s.adj[link[2] - 1] += wr * d0;
      if (row != nullptr) row[0] = exact ? 0.0 : d0 * v;
      return;
    }
    if (link[1] != 0) {
      double* __restrict left = SlotPlain(s, link[1]);
      for (int k = 0; k < m; ++k) left[k] += wl * d[k];
    }
    if (link[2] != 0) {
      // The left and right operand may be one node (x * x): then this adds
      // to what the left one added, entry by entry in the same order.
      double* right = SlotPlain(s, link[2]);
      for (int k = 0; k < m; ++k) right[k] += wr * d[k];
    }
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = exact ? 0.0 : d[k] * v;
    }
    Clear(d, m);
    return;
  }
  // Partials or values that are not finite: a zero sensitivity passes
  // nothing on, as in ROUND1_FOR.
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
  Clear(d, m);
}

// One node of the second pass of a composed graph in double (ROUND1_FOR's
// rules): a rounded operation keeps its sensitivity as its row and passes
// nothing on; an error-free one passes it on to operands at or above the
// split and has the row 0; below the split the row is the sensitivity
// itself (the seed of an output there).
DRAVIK_DD_INLINE void SecondNodePlain(Sweep& s, int i, double* row) {
  const int m = s.m;
  const int own = s.slot_of[i - 1];
  if (own == 0) {
    if (row != nullptr) Clear(row, m);
    return;
  }
  double* __restrict d = SlotPlain(s, own);
  const int code = s.noper[i - 1];
  if (i < s.ntop) {
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = d[k];
    }
  } else if (code > 0) {
    if (row != nullptr) {
      const double v = RoundedValue(code, s.value[i - 1]);
      if (std::isfinite(v)) {
        for (int k = 0; k < m; ++k) row[k] = d[k] * v;
      } else {
        // Column k is swept from its output node down only.
        for (int k = 0; k < m; ++k) {
          row[k] = i <= s.ndxout[k] ? d[k] * v : 0.0;
        }
      }
    }
  } else {
    // Operands below the split (data items among them) receive nothing.
    const int l = s.nlop[i - 1];
    const int r = ReadsRightOperand(code) ? s.nrop[i - 1] : 0;
    const int ls = l >= s.ntop ? OperandSlot(s, l, i) : 0;
    const int rs = r >= s.ntop ? OperandSlot(s, r, i) : 0;
    double* left = ls != 0 ? SlotPlain(s, ls) : nullptr;
    double* right = rs != 0 ? SlotPlain(s, rs) : nullptr;
    double wl = 0.0;
    double wr = 0.0;
    PlainPartials(s, i, code, wl, wr);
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
  // Given back only now: an operand taking a slot above must not get it.
  GiveSlot(s, own);
  Clear(d, m);
}

// The same two nodes in double-double (ROUND1_ACC's FirstPassNode and
// SecondPassColumn for every column); the row receives the sensitivities
// rounded to double. A slot holds the m high parts, then the m low parts,
// so that the loops over the outputs are element by element; each entry is
// an accumulating pair (double_double.h), added to by PairSum and
// PairProduct as ROUND1_ACC adds to its column. With finite partials and
// value a zero sensitivity needs no test: its products are zero pairs,
// and adding a zero pair leaves a pair as it is.
DRAVIK_DD_INLINE void AddProducts(double* to_hi, double* to_lo,
                                  const double* d_hi, const double* d_lo,
                                  DoubleDouble w, int m) {
  for (int k = 0; k < m; ++k) {
    const DoubleDouble t = PairSum(
        {to_hi[k], to_lo[k]}, PairProduct(DoubleDouble{d_hi[k], d_lo[k]}, w));
    to_hi[k] = t.hi;
    to_lo[k] = t.lo;
  }
}

// The same into a slot just taken (all zeros): the product itself, which
// is what adding it to a zero pair gives (up to the sign of a zero).
DRAVIK_DD_INLINE void SetProducts(double* to_hi, double* to_lo,
                                  const double* d_hi, const double* d_lo,
                                  DoubleDouble w, int m) {
  for (int k = 0; k < m; ++k) {
    const DoubleDouble t = PairProduct(DoubleDouble{d_hi[k], d_lo[k]}, w);
    to_hi[k] = t.hi;
    to_lo[k] = t.lo;
  }
}

DRAVIK_DD_INLINE void AddProduct(double* to, int k, int m, DoubleDouble dk,
                                 DoubleDouble w) {
  const DoubleDouble t = PairSum({to[k], to[m + k]}, PairProduct(dk, w));
  to[k] = t.hi;
  to[m + k] = t.lo;
}

// Whether an accumulating pair is zero (its high part alone may be 0 after
// a cancellation).
DRAVIK_DD_INLINE bool IsZeroPair(DoubleDouble d) {
  return d.hi == 0.0 && d.lo == 0.0;
}

// A node's complete sensitivities made ready in their slot before they are
// passed on (PairReady, entry by entry as ROUND1_ACC does). Most are ready
// as they are: the test runs over all outputs first, so that the sweep
// waits for no renormalisation unless one is due.
DRAVIK_DD_INLINE void MakeReady(double* d, int m) {
  int due = 0;
  for (int k = 0; k < m; ++k) due |= PairDue({d[k], d[m + k]}) ? 1 : 0;
  if (due == 0) return;
  for (int k = 0; k < m; ++k) {
    const DoubleDouble t = PairReady({d[k], d[m + k]});
    d[k] = t.hi;
    d[m + k] = t.lo;
  }
}

DRAVIK_DD_INLINE void FirstNodeDD(Sweep& s, int i, double* row) {
  const int m = s.m;
  const int own = s.slot_of[i - 1];
  if (own == 0) {
    if (row != nullptr) Clear(row, m);
    return;
  }
  const int code = s.noper[i - 1];
  bool lfresh = false;
  bool rfresh = false;
  const int ls = OperandSlot(s, s.nlop[i - 1], i, lfresh);
  const int rs =
      ReadsRightOperand(code) ? OperandSlot(s, s.nrop[i - 1], i, rfresh) : 0;
  GiveSlot(s, own);
  double* d = SlotPairs(s, own);
  double* left = ls != 0 ? SlotPairs(s, ls) : nullptr;
  double* right = rs != 0 ? SlotPairs(s, rs) : nullptr;
  const bool negate = OperatorMagnitude(code) == kOpNegate;
  DoubleDouble wl{0.0, 0.0};
  DoubleDouble wr{0.0, 0.0};
  PairPartials(s, i, code, wl, wr);
  const DoubleDouble v{s.value[i - 1],
                       s.value_lo != nullptr ? s.value_lo[i - 1] : 0.0};
  const long long magnitude = OperatorMagnitude(code);
  const bool elementary = IsElementary(magnitude);
  const double multiple = elementary ? RoundingMultiple(magnitude) : 1.0;
  const bool finite = std::isfinite(wl.hi) && std::isfinite(wr.hi) &&
                      std::isfinite(v.hi) && std::isfinite(multiple);
  if (m == 1 && finite) {
    // One output: the same operations without loops.
    const DoubleDouble d0 = PairReady({d[0], d[1]});
    d[0] = 0.0;
    d[1] = 0.0;
    if (left != nullptr) {
      const DoubleDouble t = PairProduct(d0, wl);
      const DoubleDouble u = lfresh ? t : PairSum({left[0], left[1]}, t);
      left[0] = u.hi;
      left[1] = u.lo;
    }
    if (right != nullptr) {
      const DoubleDouble t = PairProduct(d0, wr);
      const DoubleDouble u = rfresh ? t : PairSum({right[0], right[1]}, t);
      right[0] = u.hi;
      right[1] = u.lo;
    }
    if (row != nullptr) {
      row[0] = negate       ? 0.0
               : elementary ? Product(Product(d0, v), multiple).hi
                            : Product(d0, v).hi;
    }
    return;
  }
  MakeReady(d, m);
  if (finite) {
    if (left != nullptr) {
      if (lfresh) {
        SetProducts(left, left + m, d, d + m, wl, m);
      } else {
        AddProducts(left, left + m, d, d + m, wl, m);
      }
    }
    if (right != nullptr) {
      if (rfresh) {
        SetProducts(right, right + m, d, d + m, wr, m);
      } else {
        AddProducts(right, right + m, d, d + m, wr, m);
      }
    }
    if (row != nullptr) {
      if (negate) {
        for (int k = 0; k < m; ++k) row[k] = 0.0;
      } else if (elementary) {
        for (int k = 0; k < m; ++k) {
          row[k] =
              Product(Product(DoubleDouble{d[k], d[m + k]}, v), multiple).hi;
        }
      } else {
        for (int k = 0; k < m; ++k) {
          row[k] = Product(DoubleDouble{d[k], d[m + k]}, v).hi;
        }
      }
    }
    Clear(d, 2 * m);
    return;
  }
  for (int k = 0; k < m; ++k) {
    const DoubleDouble dk{d[k], d[m + k]};
    if (IsZeroPair(dk)) {
      if (row != nullptr) row[k] = 0.0;
      continue;
    }
    if (left != nullptr) AddProduct(left, k, m, dk, wl);
    if (right != nullptr) AddProduct(right, k, m, dk, wr);
    if (row != nullptr) row[k] = negate ? 0.0 : RoundedDD(dk, code, v).hi;
  }
  Clear(d, 2 * m);
}

DRAVIK_DD_INLINE void SecondNodeDD(Sweep& s, int i, double* row) {
  const int m = s.m;
  const int own = s.slot_of[i - 1];
  if (own == 0) {
    if (row != nullptr) Clear(row, m);
    return;
  }
  double* d = SlotPairs(s, own);
  MakeReady(d, m);
  const int code = s.noper[i - 1];
  if (i < s.ntop) {
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = PairValue({d[k], d[m + k]});
    }
  } else if (code > 0) {
    if (row != nullptr) {
      const DoubleDouble v{s.value[i - 1],
                           s.value_lo != nullptr ? s.value_lo[i - 1] : 0.0};
      const bool finite = std::isfinite(v.hi);
      for (int k = 0; k < m; ++k) {
        row[k] = finite || i <= s.ndxout[k]
                     ? RoundedDD({d[k], d[m + k]}, code, v).hi
                     : 0.0;
      }
    }
  } else {
    const int l = s.nlop[i - 1];
    const int r = ReadsRightOperand(code) ? s.nrop[i - 1] : 0;
    const int ls = l >= s.ntop ? OperandSlot(s, l, i) : 0;
    const int rs = r >= s.ntop ? OperandSlot(s, r, i) : 0;
    double* left = ls != 0 ? SlotPairs(s, ls) : nullptr;
    double* right = rs != 0 ? SlotPairs(s, rs) : nullptr;
    DoubleDouble wl{0.0, 0.0};
    DoubleDouble wr{0.0, 0.0};
    PairPartials(s, i, code, wl, wr);
    for (int k = 0; k < m; ++k) {
      const DoubleDouble dk{d[k], d[m + k]};
      if (IsZeroPair(dk)) continue;
      if (left != nullptr) AddProduct(left, k, m, dk, wl);
      if (right != nullptr) AddProduct(right, k, m, dk, wr);
    }
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = 0.0;
    }
  }
  // Given back only now: an operand taking a slot above must not get it.
  GiveSlot(s, own);
  Clear(d, 2 * m);
}

// Starts a pass: no operation has a slot, data item i has slot i, and every
// output takes a slot seeded with 1 in its own column (`width` doubles per
// slot, the high parts first). The slots are cleared, all of them in the
// first pass and all but the data slots (which keep the first pass's
// derivatives) in the second. Returns false when the outputs alone need
// more slots than the capacity.
bool Seed(Sweep& s, int width, bool second) {
  for (int i = 1; i <= s.nodes; ++i) s.slot_of[i - 1] = i <= s.nvary ? i : 0;
  s.top = 0;
  s.elem = s.nelem;
  s.used = s.nvary;
  s.exhausted = false;
  for (int j = 0; j < s.m; ++j) {
    const int k = s.ndxout[j];
    if (k > s.nvary && s.slot_of[k - 1] == 0) s.slot_of[k - 1] = ++s.used;
  }
  if (s.used > s.capacity) return false;
  const std::ptrdiff_t from = second ? s.nvary : 0;
  std::memset(s.adj + from * width, 0,
              sizeof(double) * static_cast<std::size_t>(s.capacity - from) *
                  static_cast<std::size_t>(width));
  for (int j = 0; j < s.m; ++j) {
    const int slot = s.slot_of[s.ndxout[j] - 1];
    s.adj[(static_cast<std::ptrdiff_t>(slot) - 1) * width + j] = 1.0;
  }
  return true;
}

// How a pass ended.
enum PassEnd : int { kPassDone = 0, kPassStopped = 1, kPassExhausted = 2 };

// One backward pass, first (second = false) or second, in blocks of
// kStreamBlock nodes; `emit` says whether its rows are the ones wanted.
template <bool kDoubleDouble>
DRAVIK_DD_INLINE int Pass(Sweep& s, bool second, bool emit) {
  if (!Seed(s, kDoubleDouble ? 2 * s.m : s.m, second)) return kPassExhausted;
  const bool rows = emit && s.rows;
  // Without the host matrix the rows are only folded, and the rows of nodes
  // the sweep passes by (all zero) are left out of the blocks.
  const bool compact = rows && s.A == nullptr;
  int filled = 0;
  for (int hi = s.nodes; hi > s.nvary; hi -= kStreamBlock) {
    const int lo = hi - kStreamBlock + 1 > s.nvary ? hi - kStreamBlock + 1
                                                   : s.nvary + 1;
    for (int i = hi; i >= lo; --i) {
      // The kept partials of an elementary node are counted off whether the
      // node is swept or passed by.
      if (s.nelem > 0 && !s.stored && s.partials == nullptr &&
          IsElementary(OperatorMagnitude(s.noper[i - 1]))) {
        --s.elem;
      }
      if (compact && s.slot_of[i - 1] == 0) continue;
      double* row = nullptr;
      if (rows) {
        row = s.block +
              static_cast<std::ptrdiff_t>(compact ? filled : i - lo) * s.m;
      }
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
      if (s.exhausted) return kPassExhausted;
      if (compact && ++filled == kStreamBlock) {
        Flush(s, lo, filled);
        filled = 0;
      }
    }
    if (rows && !compact) Flush(s, lo, hi - lo + 1);
    if (s.poll != nullptr && s.poll->go_on(s.poll->state) == 0) {
      return kPassStopped;
    }
  }
  if (compact && filled > 0) Flush(s, s.nvary + 1, filled);
  return kPassDone;
}

// Both passes the graph needs. Compiled for the processor at hand where it
// has 256-bit vectors (and for double-double a fused multiply-add): the
// loops over the outputs are element by element and vectorise. The plain
// stage is compiled without fused multiply-add, so that its numbers stay
// those of ROUND1_FOR.
template <bool kDoubleDouble>
DRAVIK_DD_INLINE int SweepBody(Sweep& s) {
  if (s.ntop == kNoSplit) return Pass<kDoubleDouble>(s, false, true);
  const int first = Pass<kDoubleDouble>(s, false, false);
  if (first != kPassDone || s.ntop == kNoRoundedOperation) return first;
  return Pass<kDoubleDouble>(s, true, true);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2,fma"))) int SweepDDWide(Sweep& s) {
  return SweepBody<true>(s);
}
__attribute__((target("fma"))) int SweepDDFma(Sweep& s) {
  return SweepBody<true>(s);
}
__attribute__((target("avx2"))) int SweepPlainWide(Sweep& s) {
  return SweepBody<false>(s);
}
bool HasFma() {
  static const bool has = __builtin_cpu_supports("fma");
  return has;
}
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
int SweepDDWide(Sweep& s) { return SweepBody<true>(s); }
int SweepDDFma(Sweep& s) { return SweepBody<true>(s); }
int SweepPlainWide(Sweep& s) { return SweepBody<false>(s); }
bool HasFma() { return false; }
bool HasAvx2() { return false; }
#endif

int SweepDD(Sweep& s) { return SweepBody<true>(s); }
int SweepPlain(Sweep& s) { return SweepBody<false>(s); }

constexpr int kExperimentalCode = 5;
constexpr int kFirstConditionCode = 6;

}  // namespace

void ROUND1_STREAM(double* VALUE, const double* CONS, double& RESULT,
                   const int& NODES, const int* NLOP, const int* NOPER,
                   const int* NROP, const int* NDXOUT, const int& NVARY,
                   const int& NFIND, const int& NPICK, const int& NTOP,
                   int& NERR, double* WGTLFT, double* WGTRGT, int* NDCOL,
                   const int& ToCopy, double* A, double* B, const int& NSLOT,
                   int* IWORK, double* D, const int& LDD, double* WORK,
                   const int& MODE, const Round1Poll* POLL) {
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int nodes = NODES;
  const int npick = NPICK;
  const int mode = Round1StreamStage(MODE);
  const std::ptrdiff_t m = nfind;
  const bool dd = mode != kStreamPlain;
  NERR = 0;

  double* adj = WORK;
  double* block = adj + (dd ? 2 : 1) * static_cast<std::ptrdiff_t>(NSLOT) * m;
  double* tblock = block + m * kStreamBlock;
  double* sums = tblock + m * kStreamBlock;
  double* comp = sums + m;
  const bool exact_data = mode == kStreamExactData;
  const bool keep = Round1StreamKeepsPartials(MODE);
  const bool pairs = dd && (MODE & kStreamElementaryPairs) != 0;
  double* partials = exact_data ? comp + m : nullptr;
  double* value_lo =
      exact_data ? partials + 4 * static_cast<std::ptrdiff_t>(nodes) : nullptr;

  int failure = 0;
  int nelem = 0;
  if (exact_data) {
    failure = Round1ExactForward(
        Vector1<double>(VALUE), value_lo, Vector1<const double>(CONS),
        Vector1<const int>(NLOP), Vector1<const int>(NOPER),
        Vector1<const int>(NROP), Vector1<double>(WGTLFT),
        Vector1<double>(WGTRGT), partials, nvary, nodes);
  } else if (!keep) {
    failure = StreamForward<kStoreNone>(VALUE, CONS, NLOP, NOPER, NROP, nvary,
                                        nodes, WGTLFT, WGTRGT, &nelem);
  } else {
    failure = StreamForward<kStorePlain>(VALUE, CONS, NLOP, NOPER, NROP,
                                         nvary, nodes, WGTLFT, WGTRGT, &nelem);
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
  const bool copy_a = ToCopy != 0 && A != nullptr && npick < kFirstConditionCode;
  const Matrix1<double> d(D, LDD);
  for (int j = 1; j <= nfind; ++j) {
    for (int i = nvary + 1; i <= nvary + nfind; ++i) d(i, j) = 0.0;
  }
  for (int k = 0; k < nfind; ++k) {
    sums[k] = 0.0;
    comp[k] = 0.0;
  }
  Sweep s{};
  s.nlop = NLOP;
  s.noper = NOPER;
  s.nrop = NROP;
  s.ndxout = NDXOUT;
  s.cons = CONS;
  s.value = VALUE;
  s.wgtlft = WGTLFT;
  s.wgtrgt = WGTRGT;
  s.stored = keep && !exact_data;
  s.elementary_pairs = pairs;
  s.nelem = nelem;
  s.partials = partials;
  s.value_lo = value_lo;
  s.nvary = nvary;
  s.nodes = nodes;
  s.capacity = NSLOT;
  s.slot_of = IWORK;
  s.free_slots = IWORK + nodes;
  s.m = nfind;
  s.ntop = NTOP;
  s.adj = adj;
  s.block = block;
  s.A = copy_a ? A : nullptr;
  s.factor = omega && !omega_fails ? d.At(nvary + 1, 1) : nullptr;
  s.ldf = LDD;
  s.tblock = tblock;
  s.sums = npick < 0 ? sums : nullptr;
  s.comp = comp;
  s.poll = POLL;
  s.rows = s.A != nullptr || s.factor != nullptr || s.sums != nullptr;

  int end = kPassDone;
  if (!dd) {
    end = HasAvx2() ? SweepPlainWide(s) : SweepPlain(s);
  } else if (HasFma()) {
    end = HasAvx2() ? SweepDDWide(s) : SweepDDFma(s);
  } else {
    end = SweepDD(s);
  }
  if (end != kPassDone) {
    NERR = end == kPassStopped ? kStreamStopped : kStreamSlots;
    RESULT = 0.0;
    return;
  }

  // Data derivatives from the data slots (in double-double the pairs
  // rounded to double).
  const std::ptrdiff_t width = dd ? 2 * m : m;
  for (int j = 1; j <= nfind; ++j) {
    for (int i = 1; i <= nvary; ++i) {
      const double* slot = adj + (static_cast<std::ptrdiff_t>(i) - 1) * width;
      d(i, j) = dd ? PairValue({slot[j - 1], slot[m + j - 1]}) : slot[j - 1];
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
