// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/args.h"

#include <cmath>

#include "base/exception.h"
#include "base/memory.h"

namespace dravik {

bool TruncateToInt32(double value, int32_t& result) {
  if (!std::isfinite(value)) return false;
  double t = std::trunc(value);
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  result = static_cast<int32_t>(t);
  return true;
}

bool ScalarOf(const host::Array* a, double& value) {
  if (!host::IsDouble(a) || host::IsComplex(a) || host::ElementCount(a) != 1) {
    return false;
  }
  value = host::Scalar(a);
  return true;
}

namespace {

// What an argument is, for a message that says why it was refused.
const char* Describe(const host::Array* a) {
  if (host::IsComplex(a)) return "complex";
  if (host::IsChar(a)) return "text";
  if (host::IsStruct(a)) return "a struct";
  if (host::IsDouble(a)) return "a real double array";
  if (host::IsNumeric(a)) return "of a numeric class other than double";
  return "of another class";
}

}  // namespace

Arguments::~Arguments() = default;

bool CodeOf(const host::Array* a, int32_t& code) {
  double value = 0.0;
  return ScalarOf(a, value) && TruncateToInt32(value, code);
}

void SetResult(host::Array*& slot, host::Array* value) {
  if (slot != nullptr) host::Destroy(slot);
  slot = value;
}

const host::Array* Arguments::Get(int number, const char* role) const {
  if (!Has(number) || m_ppArgs[number - 1] == nullptr) {
    throw CException::Printf("dravik:missingArgument",
                             "%s: argument %d (%s) is missing.", m_pWhat,
                             number + m_nShift, role);
  }
  return m_ppArgs[number - 1];
}

double Arguments::Scalar(int number, const char* role) const {
  const host::Array* a = Get(number, role);
  double value = 0.0;
  if (!ScalarOf(a, value)) {
    if (host::IsDouble(a) && !host::IsComplex(a)) {
      throw CException::Printf(
          "dravik:badArgument",
          "%s: argument %d (%s) must be a real number (one double), not %zu "
          "elements.",
          m_pWhat, number + m_nShift, role, host::ElementCount(a));
    }
    throw CException::Printf(
        "dravik:badArgument",
        "%s: argument %d (%s) must be a real number (one double), not %s.",
        m_pWhat, number + m_nShift, role, Describe(a));
  }
  return value;
}

int32_t Arguments::Integer(int number, const char* role, const char* id) const {
  double value = Scalar(number, role);
  int32_t result = 0;
  if (!TruncateToInt32(value, result)) {
    throw CException::Printf(
        id, "%s: argument %d (%s) must be a finite 32-bit integer.", m_pWhat,
        number + m_nShift, role);
  }
  return result;
}

const CRunTags& Arguments::RunTags() const {
  static const CRunTags kNoRun;
  return m_pTags != nullptr ? *m_pTags : kNoRun;
}

int32_t Arguments::Node(int number, const char* role, const char* id) const {
  const double value = Scalar(number, role);
  if (!std::isfinite(value)) {
    throw CException::Printf(id, "%s: argument %d (%s) is not a node number.",
                             m_pWhat, number + m_nShift, role);
  }
  const double whole = std::trunc(value);
  const CRunTags& tags = RunTags();
  if (TakesBackQuickly(whole, tags.Base())) return Untag(whole, tags.Base());
  return TakeBack(whole, tags, {m_pWhat, number + m_nShift, role, 0});
}

DoubleVector Arguments::Vector(int number, const char* role) const {
  const host::Array* a = Get(number, role);
  DoubleVector v;
  size_t n = host::ElementCount(a);
  if (n == 0 && (host::IsNumeric(a) || host::IsChar(a))) return v;
  if (!host::IsDouble(a) || host::IsComplex(a)) {
    throw CException::Printf(
        "dravik:badArgument",
        "%s: argument %d (%s) must be a real double array, not %s.", m_pWhat,
        number + m_nShift, role, Describe(a));
  }
  if (n > 2147483647u) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument %d (%s) is too long.", m_pWhat,
                             number + m_nShift, role);
  }
  if (host::IsSparse(a)) {
    HostArray<double>* slot = nullptr;
    for (HostArray<double>& full : m_full) {
      if (full.get() == nullptr && slot == nullptr) slot = &full;
    }
    Require(slot != nullptr, "Arguments: too many sparse arrays in one call");
    slot->Reset(n);
    host::FullData(a, slot->get());
    v.data = slot->get();
  } else {
    v.data = host::Data(a);
  }
  v.length = static_cast<int32_t>(n);
  return v;
}

void Arguments::RequireFinite(const DoubleVector& v, int number,
                              const char* role) const {
  for (int32_t i = 0; i < v.length; ++i) {
    if (!std::isfinite(v.data[i])) {
      throw CException::Printf(
          "dravik:notFinite",
          "%s: argument %d (%s) must be finite; element %d is %s.", m_pWhat,
          number + m_nShift, role, i + 1,
          std::isnan(v.data[i]) ? "NaN" : (v.data[i] > 0 ? "Inf" : "-Inf"));
    }
  }
}

}  // namespace dravik
