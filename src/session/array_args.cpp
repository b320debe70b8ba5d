// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/array_args.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "base/exception.h"
#include "base/operator_table.h"

namespace dravik {
namespace {

ArrayArgument DoubleArray(const Arguments& args, int number, const char* role,
                          const char* id) {
  const host::Array* a = args.Get(number, role);
  ArrayArgument v;
  v.number = args.HostNumber(number);
  v.count = host::ElementCount(a);
  if (v.count == 0 && host::IsNumeric(a)) {
    v.rows = host::Rows(a);
    v.cols = host::Columns(a);
    return v;
  }
  // A sparse array stores only its nonzeros, so its data cannot be read in
  // place; a recording call has no reason to send one.
  if (!host::IsDouble(a) || host::IsComplex(a) || host::IsSparse(a)) {
    throw CException::Printf(id,
                             "%s: argument %d (%s) must be a full real double "
                             "array.",
                             args.What(), v.number, role);
  }
  v.data = host::Data(a);
  v.rows = host::Rows(a);
  v.cols = host::Columns(a);
  return v;
}

// Checks every element of v.data as a node number of the arguments' run.
void CheckNodes(const Arguments& args, ArrayArgument& v, const char* role) {
  const CRunTags& tags = args.RunTags();
  v.tag_base = tags.Base();
  for (size_t k = 0; k < v.count; ++k) {
    double x = v.data[k];
    // NaN and infinities fail the comparison; a fraction differs from its
    // truncation.
    if (!(std::fabs(x) < 9007199254740992.0) || std::trunc(x) != x) {
      throw CException::Printf("dravik:badOperand",
                               "%s: element %zu of argument %d (%s) is not a "
                               "node number.",
                               args.What(), k + 1, v.number, role);
    }
    if (!TakesBackQuickly(x, v.tag_base)) {
      TakeBack(x, tags, {args.What(), v.number, role, k + 1});
    }
  }
}

}  // namespace

ArrayArgument NodeArray(const Arguments& args, int number, const char* role) {
  ArrayArgument v = DoubleArray(args, number, role, "dravik:badOperand");
  CheckNodes(args, v, role);
  return v;
}

PackedArgument PackedArray(const Arguments& args, int number,
                           const char* role) {
  const host::Array* a = args.Get(number, role);
  PackedArgument p;
  ArrayArgument& v = p.nodes;
  v.number = args.HostNumber(number);
  v.count = host::ElementCount(a);
  v.rows = host::Rows(a);
  v.cols = host::Columns(a);
  v.tag_base = args.RunTags().Base();
  // The host drops the imaginary parts of an empty array.
  if (v.count == 0 && host::IsNumeric(a)) return p;
  if (!host::IsDouble(a) || !host::IsComplex(a) || host::IsSparse(a)) {
    throw CException::Printf("dravik:badOperand",
                             "%s: argument %d (%s) must be a full complex "
                             "double array (values and node numbers).",
                             args.What(), v.number, role);
  }
  v.data = host::ImagPart(a);
  p.values = host::RealPart(a);
  CheckNodes(args, v, role);
  return p;
}

ArrayArgument ValueArray(const Arguments& args, int number, const char* role,
                         size_t count) {
  ArrayArgument v = DoubleArray(args, number, role, "dravik:badArgument");
  if (v.count != count) {
    throw CException::Printf("dravik:badArgument",
                             "%s: argument %d (%s) has %zu elements, not %zu.",
                             args.What(), v.number, role, v.count, count);
  }
  return v;
}

ArrayArgument ValueArray(const Arguments& args, int number, const char* role) {
  return DoubleArray(args, number, role, "dravik:badArgument");
}

ResultArray::ResultArray(size_t rows, size_t cols)
    : m_pArray(host::CreateMatrix(rows, cols)),
      m_pData(host::MutableData(m_pArray)) {}

ResultArray::ResultArray(const std::vector<size_t>& dims)
    : m_pArray(host::CreateArray(dims.size(), dims.data())),
      m_pData(host::MutableData(m_pArray)) {}

ResultArray::~ResultArray() {
  if (m_pArray != nullptr) host::Destroy(m_pArray);
}

void ResultArray::Deliver(host::Array*& slot) {
  SetResult(slot, m_pArray);
  m_pArray = nullptr;
  m_pData = nullptr;
}

void ResultArray::DeliverNodes(host::Array*& slot, const Arguments& args) {
  HandOutAll(m_pData, host::ElementCount(m_pArray), args.RunTags().Base());
  Deliver(slot);
}

PackedResult::PackedResult(const std::vector<size_t>& dims)
    : m_pArray(host::CreateComplexArray(dims.size(), dims.data())),
      m_pValues(host::MutableData(m_pArray)),
      m_pNodes(host::MutableImagData(m_pArray)) {}

PackedResult::~PackedResult() {
  if (m_pArray != nullptr) host::Destroy(m_pArray);
}

void PackedResult::Deliver(host::Array*& slot, const Arguments& args) {
  HandOutAll(m_pNodes, host::ElementCount(m_pArray), args.RunTags().Base());
  SetResult(slot, m_pArray);
  m_pArray = nullptr;
  m_pValues = nullptr;
  m_pNodes = nullptr;
}

namespace {

[[noreturn]] void ShapeMismatch(const ArrayArgument& left,
                                const ArrayArgument& right, const char* what) {
  throw CException::Printf("dravik:sizeMismatch",
                           "%s: operands of sizes %zux%zu and %zux%zu do not "
                           "conform.",
                           what, left.rows, left.cols, right.rows, right.cols);
}

}  // namespace

void RequireOperatorIn(bool (*member)(int), int32_t op, const char* what,
                       const char* kind) {
  if (member(op)) return;
  // Built only on failure: a list is no work for the calls that pass.
  const std::string codes = OperatorCodeList(member);
  throw CException::Printf("dravik:badOperator",
                           "%s: operator code %d is not %s (%s).", what, op,
                           kind, codes.c_str());
}

void RequireSameShape(const ArrayArgument& left, const ArrayArgument& right,
                      const char* what) {
  if (left.rows != right.rows || left.cols != right.cols) {
    ShapeMismatch(left, right, what);
  }
}

void RequireInnerSize(const ArrayArgument& left, const ArrayArgument& right,
                      const char* what) {
  if (left.cols != right.rows) ShapeMismatch(left, right, what);
}

void ExpandedShape(const ArrayArgument& left, const ArrayArgument& right,
                   const char* what, size_t& rows, size_t& cols) {
  if (left.rows == right.rows && left.cols == right.cols) {
    rows = left.rows;
    cols = left.cols;
  } else if (right.Scalar()) {
    rows = left.rows;
    cols = left.cols;
  } else if (left.Scalar()) {
    rows = right.rows;
    cols = right.cols;
  } else {
    ShapeMismatch(left, right, what);
  }
}

namespace {

std::string ShapeText(const host::Array* a, size_t count) {
  std::string text;
  for (size_t d = 0; d < count; ++d) {
    if (d > 0) text += 'x';
    text += std::to_string(host::Dimension(a, d));
  }
  return text;
}

}  // namespace

void BroadcastShape(const Arguments& args, int left_number, int right_number,
                    std::vector<size_t>& dims) {
  const host::Array* left = args.Get(left_number, "left operands");
  const host::Array* right = args.Get(right_number, "right operands");
  const size_t count =
      std::max(host::DimensionCount(left), host::DimensionCount(right));
  dims.assign(count, 0);
  for (size_t d = 0; d < count; ++d) {
    const size_t a = host::Dimension(left, d);
    const size_t b = host::Dimension(right, d);
    if (a != b && a != 1 && b != 1) {
      throw CException::Printf(
          "dravik:sizeMismatch",
          "%s: operands of sizes %s and %s do not conform.", args.What(),
          ShapeText(left, host::DimensionCount(left)).c_str(),
          ShapeText(right, host::DimensionCount(right)).c_str());
    }
    dims[d] = a == 1 ? b : a;
  }
}

}  // namespace dravik
