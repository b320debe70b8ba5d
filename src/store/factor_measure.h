// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The error-measuring number of the matrix analysis from the factors of
// its matrices (the square-root form, store/factor_store.h).
//
// The outputs' rounding and data functionals (or the rounding functionals
// of two compared algorithms) are gathered each in units of its own (a
// power of two; the generalized problem does not change when an output's
// two functionals are scaled alike, the ratio measures when each side is),
// reduced by QR factorizations in
// double-double to m x m triangular factors V and U, with A = V^T V and
// B = U^T U over the outputs; the generalized eigenvalue is then the
// largest eigenvalue of X^T X with X = V U^-1, and the ratio measures take
// the largest eigenvalues of V^T V and U^T U. No Gram matrix of the
// functionals is formed, and no Cholesky factor of a cancelled one: the
// number fails only when the data functionals of the outputs are dependent
// (U singular: the number does not exist), with the Cholesky failure.
#ifndef DRAVIK_STORE_FACTOR_MEASURE_H
#define DRAVIK_STORE_FACTOR_MEASURE_H

#include <cstdint>

#include "base/memory.h"
#include "store/eigen_work.h"
#include "store/factor_store.h"

namespace dravik {

// One side of the measure: the functionals of m outputs in a factor store.
struct FactorSide {
  const CFactorStore* store;
  const int32_t* slots;      // column of output o at slots[o-1]
  bool data;                 // the data functionals, else the rounding ones
  const double* extra;       // null, or an exact deviation per output that
                             // adds a direction of its own (the output
                             // perturbation of "WKE" and "WKL")
};

// Work arrays of the reduction, kept between evaluations (they only grow).
class CFactorWork {
 public:
  CFactorWork() = default;
  CFactorWork(const CFactorWork&) = delete;
  CFactorWork& operator=(const CFactorWork&) = delete;

  // The per-output arrays of a run with m outputs: columns and values of
  // algorithm a (1 or 2).
  void EnsureOutputs(int32_t m);
  int32_t* Slots(int32_t a) const { return m_Slots[a - 1].get(); }
  double* Values(int32_t a) const { return m_Values[a - 1].get(); }
  double* Extra() const { return m_Extra.get(); }

  // The number sqrt(lambda), lambda the largest eigenvalue of the measure
  // `code` (codes 1-5: the generalized problem of N over D; negative codes:
  // the ratio of the largest eigenvalues), and its estimated relative
  // error in `accuracy`. Failure 6 when D's functionals are dependent.
  double Number(int32_t m, int32_t code, const FactorSide& n,
                const FactorSide& d, CEigenWork& eigen, double& accuracy);

  // The condition numbers (codes 6 and 7) from the outputs' data
  // functionals `data` (no extra direction): the largest singular value of
  // the matrix whose row o is output o's data functional over divisor[o]
  // (nonzero), with the estimated relative error of it in `accuracy`.
  double Condition(int32_t m, const FactorSide& data, const double* divisor,
                   CEigenWork& eigen, double& accuracy);

  // The m x m Gram matrix of one side's functionals (extra directions
  // included) into `out`, entry (o, p) at (o-1) m + (p-1), summed in
  // double-double and rounded.
  void Gram(int32_t m, const FactorSide& side, double* out);

  int64_t AllocatedBytes() const;

 private:
  // Rows of one side's gathered columns.
  static int32_t RowsOf(int32_t m, const FactorSide& side);
  // Copies the m output columns of one side into (h, l) with `rows` rows,
  // each column o in units 2^Units(which)[o] of its own that bring its
  // entries (extra direction included) to order 1; its length and error
  // bound in those units go to Length(which) and Error(which).
  void Gather(int32_t m, const FactorSide& side, int32_t rows, double* h,
              double* l, int which);
  // Multiplies column o (of `rows`) of (h, l) by 2^shift[o], its error
  // bound and length alike (which: the side's arrays).
  void ShiftColumns(int32_t m, int32_t rows, const int32_t* shift, double* h,
                    double* l, int which);
  int32_t* Units(int which) const { return m_Units[which].get(); }
  double* Length(int which) const { return m_Length[which].get(); }
  double* Error(int which) const { return m_Error[which].get(); }
  void EnsureMatrices(std::ptrdiff_t n_size, std::ptrdiff_t d_size,
                      int32_t m);
  // After the generalized eigenvalue lambda of codes 1-5, from the Gram
  // matrix of X kept in m_G2 and the data side's triangular factor in m_UH
  // (drows rows), with the error bounds of both sides' gathered columns:
  // the first-order bound on the relative error of sqrt(lambda) along the
  // maximizing combination of the outputs (doubled), or infinity when it
  // cannot be formed.
  double AlongEigenvector(int32_t m, int32_t drows, double lambda);
  // A bound on max |E u| over the combinations u of the outputs with
  // |T u| = 1, E the error of one side's gathered functionals (which: its
  // arrays), from their error columns and slacks (factor_store.h). T is
  // the data side's triangular factor U in m_UH (drows rows) when
  // `triangular`, else the identity. With `divisor`, output o's functional
  // is taken over divisor[o] and in units 2^top (as Condition scales it).
  double ErrorAcross(int32_t m, const FactorSide& side, int which,
                     bool triangular, int32_t drows,
                     const double* divisor = nullptr, int32_t top = 0);

  HostArray<int32_t> m_Slots[2];
  // Per output of the two sides gathered (0: N, 1: D): units, length and
  // error bound; and the shifts of a rescaling.
  HostArray<int32_t> m_Units[2], m_Shift;
  HostArray<double> m_Length[2], m_Error[2];
  HostArray<double> m_Values[2], m_Extra;
  int32_t m_nOutputs = 0;
  HostArray<double> m_VH, m_VL, m_UH, m_UL;  // the two sides' columns
  HostArray<double> m_G, m_G2, m_Work;       // packed Gram matrices, work
  HostArray<double> m_Dense, m_Vector;       // m x m and m: the eigenvector
  std::ptrdiff_t m_nVSize = 0, m_nUSize = 0;
  int32_t m_nGramOrder = 0;
};

}  // namespace dravik

#endif  // DRAVIK_STORE_FACTOR_MEASURE_H
