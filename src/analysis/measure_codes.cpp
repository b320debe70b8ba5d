// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/measure_codes.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "base/exception.h"

namespace dravik {
namespace {

struct Measure {
  int32_t code;
  const char* name;
  const char* kind = nullptr;  // what a run of unnamed codes is, for lists
};

// The measures of one algorithm; 6 and 7 are condition numbers, -2 and -4
// the sums of absolute values with the outputs perturbed as well.
constexpr Measure kSingle[] = {
    {1, "JWE"},  {2, "WKE"},  {3, "JWL"},
    {4, "WKL"},  {5, "EXP"},  {6, nullptr, "condition numbers"},
    {7, nullptr, "condition numbers"},
    {-1, "ERE"}, {-2, nullptr}, {-3, "ERL"},
    {-4, nullptr}};
// The comparisons of two algorithms.
constexpr Measure kPair[] = {
    {1, "JW1/2"}, {2, "JW2/1"}, {-1, "ER1/2"}, {-2, "ER2/1"}};

template <size_t N>
bool Listed(const Measure (&table)[N], int32_t code) {
  for (const Measure& m : table) {
    if (m.code == code) return true;
  }
  return false;
}

}  // namespace

bool IsMeasureCode(int32_t code, int algorithms) {
  if (code == 0) return true;
  return algorithms == 2 ? Listed(kPair, code) : Listed(kSingle, code);
}

std::string MeasureCodeList(int algorithms) {
  const Measure* table = algorithms == 2 ? kPair : kSingle;
  const size_t count = algorithms == 2 ? std::size(kPair) : std::size(kSingle);
  std::string list = "0 (no number)";
  for (size_t i = 0; i < count; ++i) {
    const Measure& m = table[i];
    list += ", " + std::to_string(m.code);
    if (m.name != nullptr) {
      list += " ";
      list += m.name;
    } else if (m.kind != nullptr) {
      // "6 and 7 (condition numbers)": the codes of one kind together.
      size_t last = i;
      while (last + 1 < count && table[last + 1].name == nullptr &&
             table[last + 1].kind != nullptr &&
             std::string(table[last + 1].kind) == m.kind) {
        ++last;
      }
      for (size_t k = i + 1; k <= last; ++k) {
        list += k == last ? " and " : ", ";
        list += std::to_string(table[k].code);
      }
      list += " (" + std::string(m.kind) + ")";
      i = last;
    }
  }
  return list;
}

const char* MeasureName(int32_t code, char* buf, int size) {
  for (const Measure& m : kSingle) {
    if (m.code == code && m.name != nullptr) return m.name;
  }
  std::snprintf(buf, static_cast<size_t>(size), "measure %d",
                static_cast<int>(code));
  return buf;
}

void RequireDataForOutputs(int32_t measure, int32_t outputs, int32_t inputs,
                           bool matrix, int32_t failure) {
  const bool data_alone = measure == 1 || measure == 3 || (matrix && measure == 5);
  if (!data_alone || outputs <= inputs) return;
  char buf[32];
  throw CException::Detailed(
      failure,
      "%s compares the rounding errors with perturbations of the data "
      "alone; with %d outputs and only %d data item(s) those perturbations "
      "cannot reach every combination of the outputs, and the number is not "
      "defined: pick WKE or WKL (they perturb the outputs as well), ERE or "
      "ERL, or declare at most %d output(s)",
      MeasureName(measure, buf, sizeof buf), static_cast<int>(outputs),
      static_cast<int>(inputs), static_cast<int>(inputs));
}

}  // namespace dravik
