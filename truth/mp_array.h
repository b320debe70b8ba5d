// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MpArray: a block of MPFR numbers of one precision, owned by the object
// and cleared when it goes away. The replay and the measures keep their
// node values, partials and matrices in such blocks.
#ifndef DRAVIK_TRUTH_MP_ARRAY_H
#define DRAVIK_TRUTH_MP_ARRAY_H

#include <mpfr.h>

#include <cstddef>
#include <vector>

namespace dravik::truth {

class MpArray {
 public:
  // `count` numbers of `bits` bits, each set to +0.
  MpArray(std::size_t count, long bits) : v_(count) {
    for (auto& e : v_) {
      mpfr_init2(&e, static_cast<mpfr_prec_t>(bits));
      mpfr_set_zero(&e, 1);
    }
  }
  ~MpArray() {
    for (auto& e : v_) mpfr_clear(&e);
  }
  MpArray(const MpArray&) = delete;
  MpArray& operator=(const MpArray&) = delete;
  mpfr_ptr operator[](std::size_t i) { return &v_[i]; }
  mpfr_srcptr operator[](std::size_t i) const { return &v_[i]; }
  std::size_t size() const { return v_.size(); }

 private:
  std::vector<__mpfr_struct> v_;
};

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_MP_ARRAY_H
