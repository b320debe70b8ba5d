// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// 1-based views of plain column-major arrays.
//
// The numerical routines are written in the index convention of the
// algorithms they implement: rows and columns start at 1 and every matrix has
// an explicit leading dimension. These views translate such an index pair into
// an element of the caller's array; they own nothing and allocate nothing.
#ifndef DRAVIK_NUMERIC_INDEX_H
#define DRAVIK_NUMERIC_INDEX_H

#include <cstddef>

namespace dravik {

// Element (i, j), both 1-based, of a column-major matrix whose first element
// is `first` and whose columns are `ld` elements apart.
template <typename T>
class Matrix1 {
 public:
  Matrix1(T* first, int ld) : first_(first), ld_(ld) {}
  T& operator()(int i, int j) const {
    return first_[(static_cast<std::ptrdiff_t>(j) - 1) * ld_ + (i - 1)];
  }
  // Address of element (i, j): the first element of a sub-block. An empty
  // array may come as a null pointer (a graph without constants); its
  // sub-blocks are empty too, and no element of it is formed.
  T* At(int i, int j) const {
    if (first_ == nullptr) return nullptr;
    return first_ + ((static_cast<std::ptrdiff_t>(j) - 1) * ld_ + (i - 1));
  }

 private:
  T* first_;
  std::ptrdiff_t ld_;
};

// Element i, 1-based, of a vector whose first element is `first`.
template <typename T>
class Vector1 {
 public:
  explicit Vector1(T* first) : first_(first) {}
  T& operator()(int i) const { return first_[i - 1]; }

 private:
  T* first_;
};

}  // namespace dravik

#endif  // DRAVIK_NUMERIC_INDEX_H
