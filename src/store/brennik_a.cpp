// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/brennik_a.h"

#include "base/memory.h"

namespace dravik {

CBrennikA::CBrennikA(double* data, int32_t n) : CBrennik(data, n, 0) {
  // Set in the body because a further derived class constructs the virtual base itself, skipping
  // the initializer above but not this call.
  m_Store.SetSingle(true);
}

HostPtr<CBrennik> CBrennikA::Clone() const {
  return MakeHost<CBrennikA>(*this);
}

void CBrennikA::GetMatrices(double* a_out, double* /*b_out*/) {
  // The null makes FillMatrices skip its writes to the second array.
  FillMatrices(a_out, nullptr, "i!=j in CBrennikA::GetMatrices");
}

void CBrennikA::update(int32_t k, int32_t i, double ci, double v, int32_t j,
                       double cj) {
  // False keeps the update to A, as single mode has no B columns.
  UpdateColumns(k, i, ci, v, j, cj, false);
}

}  // namespace dravik
