// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_arguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "truth_replay.h"

namespace dravik::truth {
namespace {

using host::Array;

// Names are matched exactly and in any order. Fields repeats each one as a literal when it reads
// it, so a change here must also reach kGraphFieldCount and those reads.
const char* const kGraphFields[] = {"constant", "left",   "operator",
                                    "right",    "output", "data_size"};
constexpr int kGraphFieldCount = 6;
// The module's export also carries the guards of the run (the branches it
// took); the replay evaluates the graph at its own point and reads none.
constexpr const char* kOptionalGuardField = "guard";

// Accepts 1 x n, n x 1, a scalar and empty shapes such as 0 x 0; a 2 x 2 matrix or an array of
// three dimensions fails.
bool IsVectorShape(const Array* a) {
  if (host::DimensionCount(a) != 2) return false;
  return host::Rows(a) <= 1 || host::Columns(a) <= 1;
}

// A real double vector (or empty array) as a view of its elements.
FieldView View(const Array* a, const std::string& what) {
  // IsRealDouble goes first because it turns away a null array before IsVectorShape asks for its
  // dimensions.
  if (!IsRealDouble(a) || !IsVectorShape(a)) {
    Refuse("fieldType", what + " must be a real double vector");
  }
  FieldView v;
  v.count = host::ElementCount(a);
  // No element is copied, so the view is usable only while the host array lives.
  v.data = v.count == 0 ? nullptr : host::Data(a);
  return v;
}

bool HasField(const Array* g, const char* name) {
  const int count = host::FieldCount(g);
  for (int f = 0; f < count; ++f) {
    if (std::strcmp(host::FieldName(g, f), name) == 0) return true;
  }
  return false;
}

}  // namespace

// The null test must stay first, since the host queries after it take the pointer. Shape and
// element count are left to the callers.
bool IsRealDouble(const Array* a) {
  return a != nullptr && host::IsDouble(a) && !host::IsComplex(a) &&
         !host::IsSparse(a);
}

// Checks names, types and shapes only; the values in the fields are left to CheckGraph.
GraphFields Fields(const Array* g, std::size_t index, int algorithm) {
  const int count = host::FieldCount(g);
  const int optional = HasField(g, kOptionalGuardField) ? 1 : 0;
  // An exact count together with the presence of all six names leaves no place for a stray field:
  // the six plus an unknown one give 7 against 6, and with guard added 8 against 7.
  bool complete = count == kGraphFieldCount + optional;
  for (int f = 0; complete && f < kGraphFieldCount; ++f) {
    complete = HasField(g, kGraphFields[f]);
  }
  if (!complete) {
    std::string names;
    for (int f = 0; f < count; ++f) {
      names += std::string(f == 0 ? "" : ", ") + host::FieldName(g, f);
    }
    Refuse("fields",
           "a graph struct has exactly the fields constant, left, operator, "
           "right, output, data_size (and perhaps guard); this one has: " +
               (names.empty() ? std::string("none") : names));
  }
  auto field = [&](const char* name) {
    return View(host::GetField(g, index, name), std::string("field \"") + name +
                                                    "\" of algorithm " +
                                                    std::to_string(algorithm));
  };
  GraphFields f;
  f.constant = field("constant");
  f.left = field("left");
  f.oper = field("operator");
  f.right = field("right");
  f.output = field("output");
  f.data_size = field("data_size");
  return f;
}

long Precision(const Array* a) {
  // Must precede the scalar test, which would refuse [] for having no element. A null array is not
  // taken as [] and ends in the refusal.
  if (IsRealDouble(a) && host::ElementCount(a) == 0) return kDefaultBits;
  if (!IsRealDouble(a) || host::ElementCount(a) != 1) {
    Refuse("precision", "the precision must be a real scalar");
  }
  const double bits = host::Scalar(a);
  const long lo = dravik::truth::MinPrecision();
  const long hi = dravik::truth::MaxPrecision();
  // The negated range test also catches NaN, and it runs before the cast so that only values
  // within the limits are converted to long. A fraction such as 256.5 becomes 256, differs and is
  // refused.
  if (!(bits >= static_cast<double>(lo) && bits <= static_cast<double>(hi)) ||
      bits != static_cast<double>(static_cast<long>(bits))) {
    Refuse("precision", "the precision must be an integer number of bits in " +
                            std::to_string(lo) + ".." + std::to_string(hi));
  }
  return static_cast<long>(bits);
}

int MeasureCode(const Array* a, bool pair) {
  if (!IsRealDouble(a) || host::ElementCount(a) != 1) {
    Refuse("measure", "the measure code must be a real scalar");
  }
  const double code = host::Scalar(a);
  const double lo = pair ? -2.0 : -4.0;
  const double hi = pair ? 2.0 : 7.0;
  // NaN fails the negated range test; -1.5 lies in range but floors to -2 and is refused.
  if (!(code >= lo && code <= hi) || code != std::floor(code)) {
    Refuse("measure", std::string("the measure code must be an integer in ") +
                          (pair ? "-2..2 for a compared pair" : "-4..7"));
  }
  return static_cast<int>(code);
}

Definition KindDefinition(const Array* a) {
  // Room for the longest accepted name, the 12 characters of "graph-matrix", and its terminator.
  char name[16] = {0};
  if (!host::IsChar(a) || host::GetString(a, name, sizeof name) != 0) {
    Refuse("kind",
           "the analysis kind must be \"classic\", \"matrix\" or "
           "\"graph-matrix\"");
  }
  std::string kind(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (kind == "classic") return Definition::kClassic;
  if (kind == "matrix" || kind == "graph-matrix") return Definition::kMatrix;
  Refuse("kind", "unknown analysis kind '" + kind +
                     "'; valid ones: classic, matrix, graph-matrix");
}

std::vector<double> FiniteVector(const Array* a, std::size_t count,
                                 const std::string& what) {
  // A count of 0 switches off the length comparison, so emptiness needs its own test.
  if (!IsRealDouble(a) || !IsVectorShape(a) ||
      (count != 0 && host::ElementCount(a) != count) ||
      host::ElementCount(a) == 0) {
    Refuse("searchArgument",
           what + " must be a real double vector" +
               (count != 0 ? " of " + std::to_string(count) + " elements"
                           : std::string()));
  }
  std::vector<double> v(host::Data(a), host::Data(a) + host::ElementCount(a));
  for (double e : v) {
    if (!std::isfinite(e)) Refuse("searchArgument", what + " must be finite");
  }
  return v;
}

int WholeNumber(const Array* a, double lo, double hi, const std::string& what) {
  // Anything but a real scalar becomes NaN, which fails the range test below, so one message
  // covers wrong type, size and value.
  const double v = IsRealDouble(a) && host::ElementCount(a) == 1
                       ? host::Scalar(a)
                       : std::nan("");
  if (!(v >= lo && v <= hi) || v != std::floor(v)) {
    Refuse("searchArgument", what + " must be a whole number in " +
                                 std::to_string(static_cast<long long>(lo)) +
                                 ".." +
                                 std::to_string(static_cast<long long>(hi)));
  }
  // The cast relies on the caller passing lo and hi within the range of int.
  return static_cast<int>(v);
}

}  // namespace dravik::truth
