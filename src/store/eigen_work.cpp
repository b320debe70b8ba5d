// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/eigen_work.h"

#include <cmath>
#include <utility>

#include "base/exception.h"
#include "base/memory.h"
#include "store/lapack_packed.h"

namespace dravik {

// Reduces the packed matrices N and D to one number, the square root of an eigenvalue or of a
// ratio of two. PackedEigenMeasure picks the route by code, and each route ends in
// LargestEigenvalue, which calls Ensure before using the shared work arrays.
void CEigenWork::Ensure(int32_t m) {
  if (m_nWorkCap >= m) return;
  size_t c = static_cast<size_t>(m);
  HostArray<double> d(c);
  HostArray<double> e(c);
  HostArray<double> tau(c * c);
  HostArray<double> work(50 * c);
  HostArray<double> w(c);
  HostArray<int32_t> iwork(50 * c);
  HostArray<int32_t> isuppz(2 * c);
  m_D = std::move(d);
  m_E = std::move(e);
  m_Tau = std::move(tau);
  m_Work = std::move(work);
  m_W = std::move(w);
  m_IWork = std::move(iwork);
  m_Isuppz = std::move(isuppz);
  // Set last, so a failed allocation above leaves the capacity matching the old arrays.
  m_nWorkCap = m;
}

int64_t CEigenWork::BytesFor(int32_t c) {
  // Widened first, as the square may exceed 32 bits; c = 10 gives 800 + 6320 = 7120 bytes.
  int64_t n = c;
  // d, e, w: 8 each; work 400; iwork 200; isuppz 8; tau 8c.
  return 8 * n * n + 632 * n;
}

double CEigenWork::LargestEigenvalue(int32_t m, double* ap) {
  Ensure(m);
  TRIDIAGON(m, ap, m_D.get(), m_E.get(), m_Tau.get());
  int32_t found = 0;
  EIGEN(m, m_D.get(), m_E.get(), found, m_W.get(), m_Tau.get(), m_Work.get(),
        50 * m, m_IWork.get(), 25 * m, m_Isuppz.get());
  Require(found == m, "EIGEN: not every eigenvalue was found");
  return m_W.get()[m - 1];
}

void RequireRatioDenominator(double lambda) {
  // A NaN fails this comparison too and so throws.
  if (lambda > 0.0) return;
  throw CException::Detailed(kGeterFailure,
                             "No output depends on the data at this point: "
                             "the measure's denominator is 0.");
}

double PackedEigenMeasure(int32_t m, int32_t code, double* n_packed,
                          double* d_packed, CEigenWork& work) {
  Require(m >= 1 && code != 0, "PackedEigenMeasure: no outputs or no code");
  double lambda;
  if (code >= 1 && code <= 5) {
    // The order matters: GENEIG reads the Cholesky factor of D that this step leaves in d_packed.
    CHOLESKY(m, d_packed);
    GENEIG(m, n_packed, d_packed);
    lambda = work.LargestEigenvalue(m, n_packed);
  } else {
    lambda = work.LargestEigenvalue(m, d_packed);
    if (code < 0) {
      RequireRatioDenominator(lambda);
      // Eigenvalues 8 of N and 2 of D give 4, so the result is 2.
      lambda = work.LargestEigenvalue(m, n_packed) / lambda;
    }
  }
  // A negative lambda gives NaN; nothing checks it.
  return std::sqrt(lambda);
}

}  // namespace dravik
