// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The eigenproblem that turns the outputs' matrices into the error-measuring
// number, and the persistent work arrays it runs in.
#ifndef DRAVIK_STORE_EIGEN_WORK_H
#define DRAVIK_STORE_EIGEN_WORK_H

#include <cstdint>

#include "base/memory.h"

namespace dravik {

// Work arrays of the tridiagonal reduction and the eigenvalue routine, for
// matrices up to order m_nWorkCap. They only grow, and are owned here.
class CEigenWork {
 public:
  CEigenWork() = default;
  CEigenWork(const CEigenWork&) = delete;
  CEigenWork& operator=(const CEigenWork&) = delete;

  // Makes the arrays for order m when they are smaller: all new arrays are
  // made before the old ones are released (a failure in between releases
  // the new ones and keeps the old).
  void Ensure(int32_t m);
  int32_t Capacity() const { return m_nWorkCap; }
  // 8 c^2 + 632 c bytes for capacity c.
  static int64_t BytesFor(int32_t c);

  // Largest eigenvalue of the packed tridiagonalized matrix `ap` (order m,
  // overwritten).
  double LargestEigenvalue(int32_t m, double* ap);

 private:
  HostArray<double> m_D;         // diagonal, c
  HostArray<double> m_E;         // off-diagonal, c
  HostArray<double> m_Tau;       // reflector factors, c*c; also the
                                 // unreferenced eigenvector array
  HostArray<double> m_Work;      // 50 c
  HostArray<double> m_W;         // eigenvalues ascending, c
  HostArray<int32_t> m_IWork;    // 50 c
  HostArray<int32_t> m_Isuppz;   // 2 c
  int32_t m_nWorkCap = 0;
};

// The error-measuring number of the packed m x m matrices N and D (both
// overwritten), m >= 1, for a nonzero measure code:
// - codes 1-5: sqrt of the largest lambda of N u = lambda D u;
// - negative codes: sqrt(largest eigenvalue of N / that of D);
// - codes 6 and above: sqrt of the largest eigenvalue of D.
// Failures: 6-9 from the LAPACK steps, 2 for a ratio whose denominator is
// not positive (RequireRatioDenominator).
double PackedEigenMeasure(int32_t m, int32_t code, double* n_packed,
                          double* d_packed, CEigenWork& work);

// The denominator of a ratio measure (the negative codes), the largest
// eigenvalue of D: when it is not positive no output depends on the data (or
// on an output perturbation), the ratio has no number, and this fails with
// the failure of the classic kind's sums of absolute values in the same
// case (GETER failure).
void RequireRatioDenominator(double lambda);

}  // namespace dravik

#endif  // DRAVIK_STORE_EIGEN_WORK_H
