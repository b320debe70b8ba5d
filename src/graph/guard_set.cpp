// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graph/guard_set.h"

#include <cmath>
#include <string>

#include "base/elementary.h"
#include "base/exception.h"
#include "base/operator_table.h"

namespace dravik {
namespace {

constexpr int32_t kRelations[] = {
#define DRAVIK_GUARD_CODE(field, name, number) number,
    DRAVIK_GUARD_RELATIONS(DRAVIK_GUARD_CODE)
#undef DRAVIK_GUARD_CODE
};

// How messages write each relation, in the protocol table's order.
constexpr const char* kRelationSymbols[] = {"<",  "<=", ">",     ">=",
                                            "==", "!=", "isnan", "isinf"};
static_assert(sizeof kRelationSymbols / sizeof kRelationSymbols[0] ==
                  sizeof kRelations / sizeof kRelations[0],
              "one symbol for every guard relation");

constexpr bool RelationsAreDense() {
  for (size_t k = 0; k < sizeof kRelations / sizeof kRelations[0]; ++k) {
    if (kRelations[k] != kRelations[0] + static_cast<int32_t>(k)) return false;
  }
  return true;
}
static_assert(RelationsAreDense(), "the guard relations are numbered densely");
int32_t OperationIndex(int32_t node, int32_t nvary) { return node - nvary - 1; }

}  // namespace

bool IsGuardRelation(int32_t relation) {
  for (int32_t code : kRelations) {
    if (code == relation) return true;
  }
  return false;
}

void RequireGuardRelation(int32_t relation, const char* call) {
  if (IsGuardRelation(relation)) return;
  // "1-8 (<, <=, ...)": the codes are dense from the first one.
  const size_t count = sizeof kRelations / sizeof kRelations[0];
  std::string list = std::to_string(kRelations[0]) + "-" +
                     std::to_string(kRelations[count - 1]) + " (";
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) list += ", ";
    list += kRelationSymbols[k];
  }
  list += ")";
  throw CException::Printf("dravik:badArgument",
                           "%s: relation %d is not one of %s.", call, relation,
                           list.c_str());
}

bool GuardReadsRight(int32_t relation) {
  return IsGuardRelation(relation) && relation != kGuardIsNan &&
         relation != kGuardIsInf;
}

bool GuardRelationHolds(int32_t relation, double x, double y) {
  switch (relation) {
    case kGuardLess:
      return x < y;
    case kGuardLessEqual:
      return x <= y;
    case kGuardGreater:
      return x > y;
    case kGuardGreaterEqual:
      return x >= y;
    case kGuardEqual:
      return x == y;
    case kGuardNotEqual:
      return x != y;
    case kGuardIsNan:
      return std::isnan(x);
    case kGuardIsInf:
      return std::isinf(x);
    default:
      return false;
  }
}

void CGuardSet::MarkOperands(int32_t nvary, int32_t* mark) const {
  for (const Guard& g : m_guards) {
    if (g.left > nvary) mark[OperationIndex(g.left, nvary)] = 1;
    if (g.right > nvary) mark[OperationIndex(g.right, nvary)] = 1;
  }
}

void CGuardSet::Renumber(int32_t nvary, const int32_t* mark) {
  for (Guard& g : m_guards) {
    if (g.left > nvary) g.left = nvary + mark[OperationIndex(g.left, nvary)];
    if (g.right > nvary) g.right = nvary + mark[OperationIndex(g.right, nvary)];
  }
}

bool CGuardSet::Hold(const double* value, const double* cons) const {
  auto operand = [&](int32_t node) {
    return node < 0 ? cons[-node - 1] : value[node - 1];
  };
  for (const Guard& g : m_guards) {
    const double x = operand(g.left);
    const double y = GuardReadsRight(g.relation) ? operand(g.right) : 0.0;
    if (GuardRelationHolds(g.relation, x, y) != g.outcome) return false;
  }
  return true;
}

bool EvaluateGraphValues(const double* data, int32_t nvary, const double* cons,
                         const int32_t* left, const int32_t* oper,
                         const int32_t* right, int32_t operations,
                         double* value) {
  for (int32_t j = 0; j < nvary; ++j) value[j] = data[j];
  auto operand = [&](int32_t node) {
    return node < 0 ? cons[-node - 1] : value[node - 1];
  };
  for (int32_t i = 0; i < operations; ++i) {
    const int32_t code = oper[i];
    const double x = operand(left[i]);
    const double y = ReadsRightOperand(code) ? operand(right[i]) : 0.0;
    const long long magnitude = OperatorMagnitude(code);
    double z = 0.0;
    if (IsElementary(magnitude)) {
      double dx = 0.0;
      double dy = 0.0;
      if (EvaluateElementary(magnitude, x, y, z, dx, dy) !=
          ElementaryStatus::kOk) {
        return false;
      }
    } else {
      // Outside its domain the host's value differs from ours (a complex
      // square root) or the analysis fails there: the run decides.
      if (CheckOperands(code, x, y) != OperandCheck::kInDomain) return false;
      z = OperatorValue(code, x, y);
    }
    value[nvary + i] = z;
  }
  return true;
}

}  // namespace dravik
