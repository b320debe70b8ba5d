// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CBrennikA: the matrix analysis of one of two compared algorithms.
//
// Only the rounding-error matrix A is kept (the store is in single-matrix
// mode): the comparison measures A of one algorithm against A of the other,
// so B, the output perturbation and the normalization have no part in it.
// CBrennik is a virtual base, so that the graph-driven variant can share one
// CBrennik part with the graph replay.
#ifndef DRAVIK_STORE_BRENNIK_A_H
#define DRAVIK_STORE_BRENNIK_A_H

#include "store/brennik.h"

namespace dravik {

class CBrennikA : public virtual CBrennik {
 public:
  // Made with measure code 0: the comparison itself reads the code.
  CBrennikA(double* data, int32_t n);
  CBrennikA(const CBrennikA& other) = default;

  HostPtr<CBrennik> Clone() const override;
  // Fills a_out from A; b_out is not touched.
  void GetMatrices(double* a_out, double* b_out) override;
  void AddOutputPerturbation() override {}
  void NormalizeByOutputs() override {}
  double* GetPackedB() const override { return nullptr; }
  void update(int32_t k, int32_t i, double ci, double v, int32_t j,
              double cj) override;
};

}  // namespace dravik

#endif  // DRAVIK_STORE_BRENNIK_A_H
