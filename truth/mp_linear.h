// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dense linear algebra of the recomputed measures, in MPFR at a given
// precision: Gram matrices of row blocks, the largest eigenvalue of a
// symmetric matrix by cyclic Jacobi rotations, and the largest (generalized)
// singular values and the ratios built from them. No routine of the module
// is used, so that the recomputation checks the module's own.
//
// A row block x of m rows and p columns holds row J at J * p.
#ifndef DRAVIK_TRUTH_MP_LINEAR_H
#define DRAVIK_TRUTH_MP_LINEAR_H

#include <mpfr.h>

#include <cstddef>

#include "mp_array.h"

namespace dravik::truth {

// A dense m x m matrix of MPFR numbers, 0-based, every entry +0 at first.
class Square {
 public:
  Square(int m, long bits)
      : m_(static_cast<std::size_t>(m)), v_(m_ * m_, bits) {}
  mpfr_ptr operator()(std::size_t i, std::size_t j) { return v_[j * m_ + i]; }
  std::size_t Order() const { return m_; }

 private:
  std::size_t m_;
  MpArray v_;
};

// Adds the Gram matrix x x^T of the m x p row block x into the lower part
// of l (diagonal included).
void AddGramLower(const MpArray& x, std::size_t m, std::size_t p, Square& l);

// The largest eigenvalue of the symmetric matrix a (destroyed) into result:
// cyclic Jacobi rotations, each annihilating one off-diagonal pair, until
// the off-diagonal part is below 2^-bits of the whole.
void LargestEigenvalue(Square& a, mpfr_ptr result, long bits);

// The largest singular value of the m x n row block x into result: the root
// of the largest eigenvalue of x x^T.
void LargestSingularValueTo(const MpArray& x, std::size_t m, std::size_t n,
                            long bits, mpfr_ptr result);

// The same rounded to double.
double LargestSingularValue(const MpArray& x, std::size_t m, std::size_t n,
                            long bits);

// sigma_max(x) / sigma_max(y), x m x p and y m x q row blocks; NaN where
// sigma_max(y) is 0.
double RatioOfSpectralNorms(const MpArray& x, std::size_t p, const MpArray& y,
                            std::size_t q, std::size_t m, long bits);

// The largest generalized singular value of the pair (x, y) given the m x
// ops row block x and the Gram matrix y y^T in the lower part of l
// (destroyed): with L L^T = y y^T, the largest singular value of L^-1 x.
// +Inf when y y^T is not positive definite at `bits` bits. `lost` grows to
// the number of bits the Cholesky pivots cancelled (a pivot against its
// diagonal entry; all `bits` for a pivot that is not positive): the
// eigenvalues of y y^T can lie further apart than 2^-bits (data scaled by
// 1e150 next to outputs of 1e-150), and then the pivots are noise.
double RatioOverGram(Square& l, const MpArray& x, std::size_t m,
                     std::size_t ops, long bits, long& lost);

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_MP_LINEAR_H
