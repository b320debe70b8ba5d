// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the array arguments of the array recording calls, and the arrays
// they answer with.
//
// A running algorithm is outside input: a node number array may hold a NaN,
// a fraction or a number of another run, and a value array may have the
// wrong size or class. Everything is checked before it is used; a bad
// element is reported by its argument and its (1-based) position.
#ifndef DRAVIK_SESSION_ARRAY_ARGS_H
#define DRAVIK_SESSION_ARRAY_ARGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/args.h"
#include "host/host.h"

namespace dravik {

// A real double array read in place, with its two-dimensional shape (the
// columns of an array of more dimensions are the product of its trailing
// sizes, as the host counts them).
struct ArrayArgument {
  const double* data = nullptr;
  size_t rows = 0;
  size_t cols = 0;
  size_t count = 0;
  int number = 0;  // argument number as the host numbers it
  double tag_base = 0.0;  // of the run whose node numbers it holds
  bool Scalar() const { return count == 1; }
};

// Node numbers: every element a whole number, plain (32 bits) or of the
// present run of the arguments' run tags, else "dravik:badOperand",
// "dravik:staleValue" or "dravik:foreignValue" naming the element.
ArrayArgument NodeArray(const Arguments& args, int number, const char* role);

// A packed array of recorded values: a complex double array whose real
// parts are the values and whose imaginary parts the node numbers (checked
// as NodeArray checks them). An empty numeric array of any class is an
// empty packed array; anything else (a real array among them) is refused
// with "dravik:badOperand".
struct PackedArgument {
  ArrayArgument nodes;
  const double* values = nullptr;
};
PackedArgument PackedArray(const Arguments& args, int number, const char* role);

// Doubles: a real double array with exactly `count` elements, else
// "dravik:badArgument".
ArrayArgument ValueArray(const Arguments& args, int number, const char* role,
                         size_t count);
// Doubles of any size.
ArrayArgument ValueArray(const Arguments& args, int number, const char* role);

// Element k (0-based) of a node array already checked by NodeArray.
inline int32_t NodeAt(const ArrayArgument& a, size_t k) {
  return Untag(a.data[k], a.tag_base);
}

// A result matrix being filled. It is destroyed unless handed to a result
// slot with Deliver, so that a failure part way through leaks nothing.
class ResultArray {
 public:
  ResultArray(size_t rows, size_t cols);
  // An array of dims.size() dimensions (at least two).
  explicit ResultArray(const std::vector<size_t>& dims);
  ResultArray(const ResultArray&) = delete;
  ResultArray& operator=(const ResultArray&) = delete;
  ~ResultArray();
  double* data() { return m_pData; }
  // Puts the array into `slot` (whatever the slot held is destroyed).
  void Deliver(host::Array*& slot);
  // The same for an array of node numbers or columns: each is handed out
  // with the tag of the arguments' run first.
  void DeliverNodes(host::Array*& slot, const Arguments& args);

 private:
  host::Array* m_pArray;
  double* m_pData;
};

// A packed result of the sizes `dims` (at least two) being filled: values
// and node numbers. Destroyed unless delivered, as ResultArray.
class PackedResult {
 public:
  explicit PackedResult(const std::vector<size_t>& dims);
  PackedResult(const PackedResult&) = delete;
  PackedResult& operator=(const PackedResult&) = delete;
  ~PackedResult();
  double* values() { return m_pValues; }
  double* nodes() { return m_pNodes; }
  // Puts the array into `slot`, each node number handed out with the tag of
  // the arguments' run first.
  void Deliver(host::Array*& slot, const Arguments& args);

 private:
  host::Array* m_pArray;
  double* m_pValues;
  double* m_pNodes;
};

// Shape of the elementwise result of two operands with scalar expansion:
// equal shapes, or one operand with a single element; else
// "dravik:sizeMismatch" naming both shapes.
void ExpandedShape(const ArrayArgument& left, const ArrayArgument& right,
                   const char* what, size_t& rows, size_t& cols);

// The host's expansion of singleton dimensions for an elementwise operation
// of the arrays `left` and `right` (arguments `left_number` and
// `right_number`): along every dimension the sizes agree or one of them is
// 1, and the result has the other; `dims` gets the result's sizes (at least
// two). Else "dravik:sizeMismatch" naming both shapes.
void BroadcastShape(const Arguments& args, int left_number, int right_number,
                    std::vector<size_t>& dims);

// Equal shapes, else "dravik:sizeMismatch".
// Fails with "dravik:badOperator" ("<what>: operator code <op> is not
// <kind> (<codes>).", the codes listed from the operator table) unless
// member(op).
void RequireOperatorIn(bool (*member)(int), int32_t op, const char* what,
                       const char* kind);

void RequireSameShape(const ArrayArgument& left, const ArrayArgument& right,
                      const char* what);

// An m x p and a p x r operand of a matrix product, else
// "dravik:sizeMismatch".
void RequireInnerSize(const ArrayArgument& left, const ArrayArgument& right,
                      const char* what);

}  // namespace dravik

#endif  // DRAVIK_SESSION_ARRAY_ARGS_H
