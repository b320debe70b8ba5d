// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/run_tags.h"

#include "base/exception.h"

namespace dravik {
namespace {

// Tags 1 .. kTagLimit - 1; 0 is never a tag, so a plain number never
// matches a run.
constexpr uint32_t kTagLimit = 1u << 22;
uint32_t g_nLastTag = 0;

uint32_t NextTag() {
  g_nLastTag = g_nLastTag + 1 < kTagLimit ? g_nLastTag + 1 : 1;
  return g_nLastTag;
}

[[noreturn]] void Refuse(const char* id, const ValueSource& source,
                         const char* why) {
  if (source.element > 0) {
    throw CException::Printf(id, "%s: element %zu of argument %d (%s) %s",
                             source.what, source.element, source.argument,
                             source.role, why);
  }
  throw CException::Printf(id, "%s: argument %d (%s) %s", source.what,
                           source.argument, source.role, why);
}

}  // namespace

void CRunTags::Begin() { Enter(NextTag()); }

void CRunTags::Adopt(const CRunTags& other) {
  if (other.m_nCurrent != 0) Enter(other.m_nCurrent);
}

void CRunTags::Enter(uint32_t tag) {
  m_nCurrent = tag;
  m_dBase = static_cast<double>(tag) * kNodeTagUnit;
  if (m_nRanges > 0 && m_Last[m_nNewest] + 1 == tag) {
    m_Last[m_nNewest] = tag;
    return;
  }
  m_nNewest = (m_nNewest + 1) % kRemembered;
  m_First[m_nNewest] = tag;
  m_Last[m_nNewest] = tag;
  if (m_nRanges < kRemembered) ++m_nRanges;
}

bool CRunTags::Remembers(uint32_t tag) const {
  for (int k = 0; k < m_nRanges; ++k) {
    if (m_First[k] <= tag && tag <= m_Last[k]) return true;
  }
  return false;
}

void HandOutAll(double* numbers, size_t count, double base) {
  for (size_t k = 0; k < count; ++k) {
    numbers[k] = HandOut(static_cast<int32_t>(numbers[k]), base);
  }
}

int32_t TakeBack(double x, const CRunTags& tags, const ValueSource& source) {
  if (TakesBackQuickly(x, tags.Base())) return Untag(x, tags.Base());
  const double m = std::fabs(x);
  // Beyond 2^53 (or NaN, or a fraction) a double names no tagged value.
  if (!(m < 9007199254740992.0) || std::trunc(m) != m) {
    Refuse("dravik:badOperand", source, "is not a node number.");
  }
  const double tag = std::floor(m / kNodeTagUnit);
  if (m - tag * kNodeTagUnit == 0.0 || tag >= static_cast<double>(kTagLimit)) {
    Refuse("dravik:badOperand", source, "is not a node number.");
  }
  if (tags.Remembers(static_cast<uint32_t>(tag))) {
    Refuse("dravik:staleValue", source,
           "is a value of an earlier run; a recorded value can be used only "
           "in the run that made it.");
  }
  Refuse("dravik:foreignValue", source,
         "is a value of another context (or of a run too long ago to be "
         "known); a recorded value can be used only in the run of the "
         "context that made it.");
}

}  // namespace dravik
