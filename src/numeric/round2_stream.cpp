// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ROUND2_SLOTS and ROUND2_STREAM: the streamed comparison of two
// algorithms. The argument tables are in round2_stream.h; the rules of each
// pass are those of ROUND2_FOR, applied to all output columns of an
// operation at once instead of one column at a time.
//
// An operation's slot is taken by its highest user (by the seeding, for an
// output) and given back once the operation is swept, after its operands
// have taken theirs: so the slot an operation reads is never one it writes.
// An operation nothing uses never gets a slot and is passed by. Slots are
// zero when taken (cleared when a sweep starts and by the operation that
// gives one back), so an operand's slot only ever receives additions, as
// ROUND2_FOR's cleared columns do.
#include "numeric/round2_stream.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "numeric/double_double.h"
#include "numeric/fold_factor.h"
#include "numeric/index.h"
#include "numeric/round1.h"
#include "numeric/round2.h"
#include "numeric/round2_stages.h"
#include "numeric/round_failure.h"
#include "numeric/slot_stack.h"

namespace dravik {

int ROUND2_SLOTS(const int& NOPS, const int* NLOP, const int* NOPER,
                 const int* NROP, const int* NDXOUT, const int& NVARY,
                 const int& NFIND, int* IWORK) {
  // The scan of the sweep over the operation-indexed columns as they are (a
  // two-algorithm graph's codes are read unsigned: codes of 0 and below
  // take two operands).
  return CountSlots<Round2TakesRight>(NOPS, NLOP, NOPER, NROP, NVARY, NDXOUT,
                                      NFIND, 0, IWORK);
}

namespace {

// Everything the backward sweep of one algorithm reads and writes.
struct Sweep {
  // The algorithm's columns, operation-indexed, operation 1 first.
  const int* nlop;
  const int* noper;
  const int* nrop;
  const int* ndxout;
  const double* value;
  const double* wgtlft;
  const double* wgtrgt;
  int nvary;
  int nops;
  int capacity;  // slots the work space holds
  int m;         // outputs
  double* adj;    // m doubles per slot
  double* block;  // rows of one block, m per operation
  bool rows;      // whether rows are wanted
  // What a block of rows is folded into.
  double* host;    // host matrix (A or B), or null
  double* factor;  // m x m triangular factor (leading dimension m), or null
  double* tblock;  // work of the fold
  double* sums;    // m sums of squares, or null
  double* comp;    // m compensations
  const Round1Poll* poll;
  // Slot bookkeeping of the sweep.
  int* slot_of;     // operation-indexed, operation 1 first
  int* free_slots;  // stack
  int top;
  int used;
  bool exhausted;
};

// The slot of operand `ref` of operation i (TakeSlot: operation i is its
// highest user when it has none yet); 0 for a constant, a data item (they
// receive nothing) or a reference that is no operation below i.
DRAVIK_DD_INLINE int OperandSlot(Sweep& s, int ref, int i) {
  const int op = ref - s.nvary;
  if (op <= 0 || op >= i) return 0;
  return TakeSlot(s, op);
}

DRAVIK_DD_INLINE double* Slot(const Sweep& s, int slot) {
  return s.adj + (static_cast<std::ptrdiff_t>(slot) - 1) * s.m;
}

// One operation of the sweep (the rules of ROUND2_FOR's backward loop for
// every column): the sensitivities pass on to the operands, and the row is
// the sensitivity times the rounded value (0 for an exact operation). A zero
// sensitivity passes nothing on; with finite partials and value that needs
// no test (adding w * 0 changes nothing but the sign of a zero).
template <int kWidth>
DRAVIK_DD_INLINE void SweepOperation(Sweep& s, int i, double* row) {
  const int m = kWidth > 0 ? kWidth : s.m;
  const int own = s.slot_of[i - 1];
  if (own == 0) {
    // No operation uses operation i and it is no output.
    if (row != nullptr) {
      for (int k = 0; k < m; ++k) row[k] = 0.0;
    }
    return;
  }
  const int code = s.noper[i - 1];
  const bool right_read = Round2TakesRight(code);
  const int ls = OperandSlot(s, s.nlop[i - 1], i);
  const int rs = right_read ? OperandSlot(s, s.nrop[i - 1], i) : 0;
  const double wl = ls != 0 ? s.wgtlft[i - 1] : 0.0;
  const double wr = rs != 0 ? s.wgtrgt[i - 1] : 0.0;
  const bool exact = Round2Exact(code);
  const double v = exact ? 0.0 : Round2RoundedValue(code, s.value[i - 1]);
  double* __restrict d = Slot(s, own);
  if (std::isfinite(wl) && std::isfinite(wr) && std::isfinite(v)) {
    if (m == 1) {
      const double d0 = d[0];
      d[0] = 0.0;
      if (ls != 0) s.adj[ls - 1] += wl * d0;
      if (rs != 0) s.adj[rs - 1] += wr * d0;
      if (row != nullptr) row[0] = exact ? 0.0 : d0 * v;
      GiveSlot(s, own);
      return;
    }
    if (ls != 0) {
      double* __restrict left = Slot(s, ls);
      for (int k = 0; k < m; ++k) left[k] += wl * d[k];
    }
    if (rs != 0) {
      // The left and right operand may be one operation (x * x): this then
      // adds to what the left one added, entry by entry in that order.
      double* __restrict right = Slot(s, rs);
      for (int k = 0; k < m; ++k) right[k] += wr * d[k];
    }
    if (row != nullptr) {
      double* __restrict out = row;
      if (exact) {
        for (int k = 0; k < m; ++k) out[k] = 0.0;
      } else {
        for (int k = 0; k < m; ++k) out[k] = d[k] * v;
      }
    }
  } else {
    double* left = ls != 0 ? Slot(s, ls) : nullptr;
    double* right = rs != 0 ? Slot(s, rs) : nullptr;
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
  // Given back only now: an operand taking a slot above must not get it.
  GiveSlot(s, own);
  for (int k = 0; k < m; ++k) d[k] = 0.0;
}

// The `count` rows of the block are folded into the factor or the sums;
// with the host matrix they are those of operations lo..lo+count-1 (column
// i - lo of the block) and are copied there too.
DRAVIK_DD_INLINE void Flush(const Sweep& s, int lo, int count) {
  const std::ptrdiff_t m = s.m;
  if (s.host != nullptr) {
    std::memcpy(s.host + (static_cast<std::ptrdiff_t>(lo) - 1) * m, s.block,
                sizeof(double) * static_cast<std::size_t>(m * count));
  }
  if (s.sums != nullptr) {
    // Neumaier's compensated summation of the squares (all terms are
    // nonnegative, so the larger of the two is the running sum or the term).
    double* __restrict sums = s.sums;
    double* __restrict comp = s.comp;
    for (int p = 0; p < count; ++p) {
      const double* __restrict row = s.block + p * m;
      for (std::ptrdiff_t k = 0; k < m; ++k) {
        const double x = row[k] * row[k];
        const double a = sums[k];
        const double t = a + x;
        const double big = a > x ? a : x;
        const double small = a > x ? x : a;
        comp[k] += (big - t) + small;
        sums[k] = t;
      }
    }
  }
  if (s.factor != nullptr) {
    FOLD_FACTOR(s.factor, s.m, s.m, s.block, s.m, count, s.tblock);
  }
}

// How a sweep ended.
enum SweepEnd : int { kSweepDone = 0, kSweepStopped = 1, kSweepExhausted = 2 };

// The backward sweep of one algorithm, in blocks of kStreamBlock
// operations.
template <int kWidth>
DRAVIK_DD_INLINE int BackwardOf(Sweep& s) {
  std::memset(s.slot_of, 0, sizeof(int) * static_cast<std::size_t>(s.nops));
  s.top = 0;
  s.used = 0;
  s.exhausted = false;
  for (int k = 0; k < s.m; ++k) {
    const int op = s.ndxout[k];
    if (op >= 1 && op <= s.nops && s.slot_of[op - 1] == 0) {
      s.slot_of[op - 1] = ++s.used;
    }
  }
  if (s.used > s.capacity) return kSweepExhausted;
  std::memset(s.adj, 0,
              sizeof(double) * static_cast<std::size_t>(s.capacity) *
                  static_cast<std::size_t>(s.m));
  for (int k = 0; k < s.m; ++k) {
    const int op = s.ndxout[k];
    if (op >= 1 && op <= s.nops) Slot(s, s.slot_of[op - 1])[k] = 1.0;
  }
  // Without the host matrix the rows are only folded, and the rows of
  // operations the sweep passes by (all zero) are left out of the blocks.
  const bool compact = s.rows && s.host == nullptr;
  int filled = 0;
  for (int hi = s.nops; hi >= 1; hi -= kStreamBlock) {
    const int lo = hi - kStreamBlock + 1 > 1 ? hi - kStreamBlock + 1 : 1;
    for (int i = hi; i >= lo; --i) {
      if (compact && s.slot_of[i - 1] == 0) continue;
      double* row = nullptr;
      if (s.rows) {
        row = s.block +
              static_cast<std::ptrdiff_t>(compact ? filled : i - lo) * s.m;
      }
      SweepOperation<kWidth>(s, i, row);
      if (s.exhausted) return kSweepExhausted;
      if (compact && ++filled == kStreamBlock) {
        Flush(s, lo, filled);
        filled = 0;
      }
    }
    if (s.rows && !compact) Flush(s, lo, hi - lo + 1);
    if (s.poll != nullptr && s.poll->go_on(s.poll->state) == 0) {
      return kSweepStopped;
    }
  }
  if (compact && filled > 0) Flush(s, 1, filled);
  return kSweepDone;
}

// The sweep with the number of outputs fixed where it is small: the loops
// over the outputs then are of one width throughout, so that a slot written
// by one operation is read back by the next at the width it was stored.
DRAVIK_DD_INLINE int BackwardBody(Sweep& s) {
  switch (s.m) {
    case 2: return BackwardOf<2>(s);
    case 3: return BackwardOf<3>(s);
    case 4: return BackwardOf<4>(s);
    case 5: return BackwardOf<5>(s);
    case 6: return BackwardOf<6>(s);
    case 7: return BackwardOf<7>(s);
    case 8: return BackwardOf<8>(s);
    default: return BackwardOf<0>(s);
  }
}

// The sweep compiled for the processor at hand where it has 256-bit
// vectors (the loops over the outputs are element by element and
// vectorise), without fused multiply-add, so that its numbers stay those of
// ROUND2_FOR.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) int BackwardWide(Sweep& s) {
  return BackwardBody(s);
}
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
int BackwardWide(Sweep& s) { return BackwardBody(s); }
bool HasAvx2() { return false; }
#endif

int Backward(Sweep& s) { return HasAvx2() ? BackwardWide(s) : BackwardBody(s); }

}  // namespace

void ROUND2_STREAM(double* VALUE, const double* D, const double* CONS,
                   double& RESULT, const int* NOP, const int* NLOP,
                   const int* NOPER, const int* NROP, const int* NDXOUT,
                   const int& NVARY, const int& NFIND, const int& NPICK,
                   int& NERR, double* WGTLFT, double* WGTRGT,
                   const int* limits, const int& ToCopy, double* A, double* B,
                   const int& NSLOT, int* IWORK, double* WORK,
                   const Round1Poll* POLL) {
  const int rows = NOP[2];
  const int ldn = limits[0];
  const int ldc = limits[1];
  const int ldx = limits[2];
  const int nvary = NVARY;
  const int nfind = NFIND;
  const int npick = NPICK;
  const std::ptrdiff_t m = nfind;
  NERR = 0;

  Round2BlockPoll poll(POLL);
  for (int alg = 1; alg <= 2; ++alg) {
    const std::ptrdiff_t col = static_cast<std::ptrdiff_t>(alg - 1);
    const int failure = Round2Forward(
        VALUE + col * rows, WGTLFT + col * rows, WGTRGT + col * rows, D,
        CONS + col * ldc, NLOP + col * ldn, NOPER + col * ldn,
        NROP + col * ldn, nvary, NOP[alg - 1], poll);
    if (failure != 0) {
      NERR = failure;
      RESULT = 0.0;
      return;
    }
  }

  // The reference compares in the 2-norm only with more than one output.
  const bool omega = (npick == 1 || npick == 2) && nfind > 1;
  const bool geter = npick == -1 || npick == -2 || (npick > 0 && nfind == 1);
  // Failures the reference meets before its triangular reduction; the
  // fold is then skipped.
  bool omega_fails = false;
  for (int alg = 1; alg <= 2 && omega; ++alg) {
    const int nops = NOP[alg - 1];
    if (nops < nfind || (nops > nfind && nfind > kSquareMaxColumns)) {
      omega_fails = true;
    }
  }

  double* adj = WORK;
  double* block = adj + static_cast<std::ptrdiff_t>(NSLOT) * m;
  double* tblock = block + m * kStreamBlock;
  double* factors = tblock + m * kStreamBlock;
  double* sums = factors + 2 * m * m;
  double* comp = sums + m;
  double total[2] = {0.0, 0.0};
  double* host[2] = {A, B};

  for (int alg = 1; alg <= 2; ++alg) {
    const std::ptrdiff_t col = static_cast<std::ptrdiff_t>(alg - 1);
    double* factor = factors + col * m * m;
    if (omega && !omega_fails) {
      for (std::ptrdiff_t e = 0; e < m * m; ++e) factor[e] = 0.0;
    }
    for (int k = 0; k < nfind; ++k) {
      sums[k] = 0.0;
      comp[k] = 0.0;
    }
    Sweep s{};
    s.nlop = NLOP + col * ldn;
    s.noper = NOPER + col * ldn;
    s.nrop = NROP + col * ldn;
    s.ndxout = NDXOUT + col * ldx;
    s.value = VALUE + col * rows;
    s.wgtlft = WGTLFT + col * rows;
    s.wgtrgt = WGTRGT + col * rows;
    s.nvary = nvary;
    s.nops = NOP[alg - 1];
    s.capacity = NSLOT;
    s.m = nfind;
    s.adj = adj;
    s.block = block;
    s.host = ToCopy != 0 ? host[alg - 1] : nullptr;
    s.factor = omega && !omega_fails ? factor : nullptr;
    s.tblock = tblock;
    s.sums = geter ? sums : nullptr;
    s.comp = comp;
    s.poll = POLL;
    s.slot_of = IWORK;
    s.free_slots = IWORK + rows;
    s.rows = s.host != nullptr || s.factor != nullptr || s.sums != nullptr;
    const int end = Backward(s);
    if (end != kSweepDone) {
      NERR = end == kSweepStopped ? kStreamStopped : kStreamSlots;
      RESULT = 0.0;
      return;
    }
    if (geter) {
      // A sum that overflowed keeps its infinity (its compensation is NaN).
      double t = 0.0;
      for (int k = 0; k < nfind; ++k) {
        t += std::isfinite(sums[k]) ? sums[k] + comp[k] : sums[k];
      }
      total[col] = t;
    }
  }

  if (omega) {
    if (omega_fails) {
      RESULT = 0.0;
      NERR = nerr::kOmega;
      return;
    }
    OMEGA2_REDUCED(factors, factors + m * m, NFIND, RESULT, NFIND, NPICK,
                   NERR);
  } else if (geter) {
    GETER2_REDUCED(total[0], total[1], RESULT, NPICK, NERR);
  }
}

}  // namespace dravik
