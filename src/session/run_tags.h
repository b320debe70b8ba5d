// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recorded values that know their run.
//
// A running algorithm is handed node numbers (graph mode) and store columns
// (matrix mode) as doubles, and passes them back in later calls. Each one the
// module hands out carries the tag of the run that made it:
//
//   handed = sign (n) * (tag * 2^31 + |n|),   1 <= |n| < 2^31,
//
// exact in a double because tags stay below 2^22 (so |handed| < 2^53). Tags
// come from one module-wide counter, so no two runs of any two contexts share
// one (until the counter wraps after about four million runs). The module
// takes a value back only in the run whose tag it carries: a value of another
// context's run, or of an earlier run of the same context, would otherwise
// name whatever node of the present run has the same number.
//
// A plain number (|x| < 2^31, no tag) is taken as it is, as the graph format
// numbers nodes: a raw caller may build node numbers itself. Zero ("no
// operand") is never tagged.
#ifndef DRAVIK_SESSION_RUN_TAGS_H
#define DRAVIK_SESSION_RUN_TAGS_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/protocol.h"

namespace dravik {

// The tags of one context's runs: the present one and the last few earlier
// ones (to say "earlier run" rather than "another context" when a value is
// refused).
class CRunTags {
 public:
  // The present run's tag (0 before the first run) and tag * 2^31.
  uint32_t Current() const { return m_nCurrent; }
  double Base() const { return m_dBase; }
  // A new run begins: takes the next module-wide tag.
  void Begin();
  // The context continues a run another context began (recording call 16).
  void Adopt(const CRunTags& other);
  // Whether `tag` is one of the remembered runs of this context.
  bool Remembers(uint32_t tag) const;

 private:
  void Enter(uint32_t tag);

  static constexpr int kRemembered = 32;
  uint32_t m_nCurrent = 0;
  double m_dBase = 0.0;
  // Earlier tags as ranges first..last of consecutive tags, a ring.
  uint32_t m_First[kRemembered] = {};
  uint32_t m_Last[kRemembered] = {};
  int m_nRanges = 0;
  int m_nNewest = -1;
};

// A node number or column as the running algorithm is handed it.
inline double HandOut(int32_t number, double base) {
  if (number == 0) return 0.0;
  return number > 0 ? base + number : -(base - static_cast<double>(number));
}

// Tags every element of a filled result array of node numbers.
void HandOutAll(double* numbers, size_t count, double base);

// Where a value being taken back came from, for the message of a refusal.
struct ValueSource {
  const char* what;  // the call, "Recording call 4"
  int argument;      // as the host numbers it
  const char* role;  // "left operand"
  size_t element;    // 1-based in an array argument, 0 for a scalar
};

// The node number or column that `x` names in the present run of `tags`.
// `x` must be a whole number (the scalar calls truncate first). A plain
// number comes back as it is; a tagged one of another run fails with
// "dravik:staleValue" (an earlier run of this context) or
// "dravik:foreignValue" (another context, or a run too long ago to be
// remembered), and anything else that is no node number with
// "dravik:badOperand".
int32_t TakeBack(double x, const CRunTags& tags, const ValueSource& source);

// The fast test of TakeBack: whether `x` is a plain 32-bit number or carries
// exactly `base`. TakeBack answers the rest.
inline bool TakesBackQuickly(double x, double base) {
  double m = std::fabs(x);
  if (m >= kNodeTagUnit) m -= base;
  return m >= 0.0 && m < kNodeTagUnit && (m > 0.0 || x == 0.0);
}

// Strips a tag already checked by TakesBackQuickly or TakeBack.
inline int32_t Untag(double x, double base) {
  double m = std::fabs(x);
  if (m >= kNodeTagUnit) m -= base;
  return static_cast<int32_t>(x < 0.0 ? -m : m);
}

}  // namespace dravik

#endif  // DRAVIK_SESSION_RUN_TAGS_H
