// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local partial derivatives of every operation of a graph at given node
// values, by the rule of its operator (elementary.h, operator_table.h), in
// MPFR. The reverse sweeps of the recomputed measures (truth_sweep.h) read
// them.
#ifndef DRAVIK_TRUTH_TRUTH_PARTIALS_H
#define DRAVIK_TRUTH_TRUTH_PARTIALS_H

#include <mpfr.h>

#include "mp_array.h"
#include "truth_graph.h"

namespace dravik::truth {

class LocalPartials {
 public:
  // Borrows g and the node values v (node n at index n - 1, at least
  // g.nvary + g.operations numbers) for its lifetime; owns the partials,
  // held at `bits` bits.
  LocalPartials(const Graph& g, const MpArray& v, long bits);
  LocalPartials(const LocalPartials&) = delete;
  LocalPartials& operator=(const LocalPartials&) = delete;

  // Fills the partials; false when one of them is not finite (the square
  // root of 0, a function at a pole of its derivative).
  bool Compute();

  // The partials of operation node `node` by its left and its right
  // operand (0 by the right one of a unary operator).
  mpfr_srcptr Left(int node) const { return left_[At(node)]; }
  mpfr_srcptr Right(int node) const { return right_[At(node)]; }

 private:
  mpfr_srcptr Operand(int ref) const {
    return ref < 0 ? cons_[At(-ref)] : v_[At(ref)];
  }

  // dz/dx into dx and dz/dy into dy (0 for a unary operator) for the
  // operator of magnitude `op` at operands x, y and value z.
  void Rule(long long op, mpfr_srcptr x, mpfr_srcptr y, mpfr_srcptr z,
            mpfr_ptr dx, mpfr_ptr dy);

  const Graph& g_;
  const MpArray& v_;
  MpArray cons_;
  MpArray left_;
  MpArray right_;
  MpArray t_;  // temporaries of Rule
};

}  // namespace dravik::truth

#endif  // DRAVIK_TRUTH_TRUTH_PARTIALS_H
