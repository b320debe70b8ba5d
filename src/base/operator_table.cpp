// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/operator_table.h"

#include <vector>

namespace dravik {

std::string OperatorCodeList(const std::function<bool(int)>& member,
                             const char* last, const char* range) {
  std::vector<std::string> items;
  int code = 1;
  while (code <= kLastOperatorCode) {
    if (!member(code)) {
      ++code;
      continue;
    }
    // A run ends before a code outside the set and where the elementary
    // codes begin, so that messages keep the two groups apart ("1-7 and
    // 8-30").
    int end = code;
    while (end + 1 <= kLastOperatorCode && member(end + 1) &&
           IsElementary(end + 1) == IsElementary(code)) {
      ++end;
    }
    if (end - code >= 2) {
      items.push_back(std::to_string(code) + range + std::to_string(end));
    } else {
      for (int k = code; k <= end; ++k) items.push_back(std::to_string(k));
    }
    code = end + 1;
  }
  std::string text;
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) {
      text += k + 1 == items.size() ? std::string(" ") + last + " " : ", ";
    }
    text += items[k];
  }
  return text;
}

std::string OperatorCodesOfArity(int arity) {
  return OperatorCodeList([arity](int code) {
    const OperatorRule* rule = FindOperator(code);
    return rule != nullptr && rule->arity == arity;
  });
}

}  // namespace dravik
