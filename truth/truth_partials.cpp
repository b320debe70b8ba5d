// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "truth_partials.h"

#include "base/elementary.h"
#include "base/operator_table.h"

namespace dravik::truth {

// Turns each operation of a graph into the derivatives of its result by its operands, in MPFR. The
// constructor converts the constants once, Compute visits the operation nodes, and Rule writes
// both derivatives into slots indexed by node number. Left and Right have meaning only after
// Compute has returned true, and only for operation nodes, because the slots of data nodes are
// never filled.
LocalPartials::LocalPartials(const Graph& g, const MpArray& v, long bits)
    : g_(g),
      v_(v),
      cons_(g.constants.size(), bits),
      left_(static_cast<std::size_t>(g.nvary + g.operations), bits),
      right_(static_cast<std::size_t>(g.nvary + g.operations), bits),
      t_(3, bits) {
  for (std::size_t c = 0; c < g.constants.size(); ++c) {
    mpfr_set_d(cons_[c], g.constants[c], MPFR_RNDN);
  }
}

bool LocalPartials::Compute() {
  for (int i = g_.nvary + 1; i <= g_.nvary + g_.operations; ++i) {
    const int code = g_.oper[At(i)];
    mpfr_srcptr x = Operand(g_.left[At(i)]);
    // A unary operator's right reference is never looked up; x stands in so that Rule still gets a
    // valid pointer.
    mpfr_srcptr y = ReadsRightOperand(code) ? Operand(g_.right[At(i)]) : x;
    Rule(OperatorMagnitude(code), x, y, v_[At(i)], left_[At(i)], right_[At(i)]);
    // Stops at the first partial that is infinite or NaN, leaving the later nodes unfilled, so the
    // caller must drop the whole set.
    if (!mpfr_number_p(left_[At(i)]) || !mpfr_number_p(right_[At(i)])) {
      return false;
    }
  }
  return true;
}

void LocalPartials::Rule(long long op, mpfr_srcptr x, mpfr_srcptr y,
                         mpfr_srcptr z, mpfr_ptr dx, mpfr_ptr dy) {
  mpfr_ptr a = t_[0];
  mpfr_ptr b = t_[1];
  // Zeroed before the switch, so the unary cases need to write only dx.
  mpfr_set_zero(dy, 1);
  switch (op) {
    case kOpAdd:
      mpfr_set_ui(dx, 1, MPFR_RNDN);
      mpfr_set_ui(dy, 1, MPFR_RNDN);
      break;
    case kOpSubtract:
      mpfr_set_ui(dx, 1, MPFR_RNDN);
      mpfr_set_si(dy, -1, MPFR_RNDN);
      break;
    case kOpMultiply:
      mpfr_set(dx, y, MPFR_RNDN);
      mpfr_set(dy, x, MPFR_RNDN);
      break;
    case kOpDivide:  // 1/y and -(z/y), z the quotient taken
      // For 6/3 with z = 2 this gives dx = 1/3 and dy = -2/3.
      mpfr_ui_div(dx, 1, y, MPFR_RNDN);
      mpfr_div(dy, z, y, MPFR_RNDN);
      mpfr_neg(dy, dy, MPFR_RNDN);
      break;
    case kOpSqrt:  // 1/(2z), z the root taken
      mpfr_ui_div(dx, 1, z, MPFR_RNDN);
      mpfr_div_2ui(dx, dx, 1, MPFR_RNDN);
      break;
    case kOpNegate:
      mpfr_set_si(dx, -1, MPFR_RNDN);
      break;
    case kOpExp:
      mpfr_set(dx, z, MPFR_RNDN);
      break;
    case kOpExpm1:
      // Taken from x rather than as z + 1, which would cancel when x is very negative and z is
      // close to -1.
      mpfr_exp(dx, x, MPFR_RNDN);
      break;
    case kOpLog:
      mpfr_ui_div(dx, 1, x, MPFR_RNDN);
      break;
    case kOpLog1p:
      mpfr_add_ui(a, x, 1, MPFR_RNDN);
      mpfr_ui_div(dx, 1, a, MPFR_RNDN);
      break;
    case kOpLog2:
    case kOpLog10:
      mpfr_set_ui(a, op == kOpLog2 ? 2 : 10, MPFR_RNDN);
      mpfr_log(a, a, MPFR_RNDN);
      mpfr_mul(a, a, x, MPFR_RNDN);
      mpfr_ui_div(dx, 1, a, MPFR_RNDN);
      break;
    case kOpSin:
      mpfr_cos(dx, x, MPFR_RNDN);
      break;
    case kOpCos:
      mpfr_sin(dx, x, MPFR_RNDN);
      mpfr_neg(dx, dx, MPFR_RNDN);
      break;
    case kOpTan:  // 1 + z^2
      mpfr_sqr(dx, z, MPFR_RNDN);
      mpfr_add_ui(dx, dx, 1, MPFR_RNDN);
      break;
    case kOpAsin:
    case kOpAcos:  // +-1/sqrt(1 - x^2)
      // At x = 0.6, a is 0.64 and dx is 1.25, negated for acos. At x = 1 or -1, a is 0 and dx
      // infinite, which Compute rejects.
      mpfr_sqr(a, x, MPFR_RNDN);
      mpfr_ui_sub(a, 1, a, MPFR_RNDN);
      mpfr_rec_sqrt(dx, a, MPFR_RNDN);
      if (op == kOpAcos) mpfr_neg(dx, dx, MPFR_RNDN);
      break;
    case kOpAtan:
      mpfr_sqr(a, x, MPFR_RNDN);
      mpfr_add_ui(a, a, 1, MPFR_RNDN);
      mpfr_ui_div(dx, 1, a, MPFR_RNDN);
      break;
    case kOpSinh:
      mpfr_cosh(dx, x, MPFR_RNDN);
      break;
    case kOpCosh:
      mpfr_sinh(dx, x, MPFR_RNDN);
      break;
    case kOpTanh:  // 1/cosh(x)^2
      // Uses cosh because 1 - z^2 would lose its digits once z is close to 1 or -1.
      mpfr_cosh(a, x, MPFR_RNDN);
      mpfr_sqr(a, a, MPFR_RNDN);
      mpfr_ui_div(dx, 1, a, MPFR_RNDN);
      break;
    case kOpAsinh:
    case kOpAcosh:  // 1/sqrt(x^2 +- 1)
      mpfr_sqr(a, x, MPFR_RNDN);
      if (op == kOpAsinh) {
        mpfr_add_ui(a, a, 1, MPFR_RNDN);
      } else {
        mpfr_sub_ui(a, a, 1, MPFR_RNDN);
      }
      mpfr_rec_sqrt(dx, a, MPFR_RNDN);
      break;
    case kOpAtanh:
      mpfr_sqr(a, x, MPFR_RNDN);
      mpfr_ui_sub(a, 1, a, MPFR_RNDN);
      mpfr_ui_div(dx, 1, a, MPFR_RNDN);
      break;
    case kOpCbrt:  // z / (3x)
      // For x = 8, z = 2 this is 2/24 = 1/12. At x = 0 it is 0/0, a NaN that makes Compute fail.
      mpfr_mul_ui(a, x, 3, MPFR_RNDN);
      mpfr_div(dx, z, a, MPFR_RNDN);
      break;
    case kOpAbs:
      // At x = 0 the partial is 0, so a zero operand does not make Compute fail.
      mpfr_set_si(dx, mpfr_sgn(x), MPFR_RNDN);
      break;
    case kOpPow:  // y x^(y-1); log(x) x^y for a positive base, else 0
      if (mpfr_cmp_ui(y, 1) == 0) {
        mpfr_set_ui(dx, 1, MPFR_RNDN);
      } else {
        mpfr_sub_ui(a, y, 1, MPFR_RNDN);
        mpfr_pow(a, x, a, MPFR_RNDN);
        mpfr_mul(dx, y, a, MPFR_RNDN);
      }
      // For a base that is not positive the logarithm is not finite, so dy keeps its 0.
      if (mpfr_sgn(x) > 0) {
        mpfr_log(b, x, MPFR_RNDN);
        mpfr_mul(dy, b, z, MPFR_RNDN);
      }
      break;
    case kOpAtan2:  // y / (x^2 + y^2), -x / (x^2 + y^2)
      // Here x is the first argument of atan2, the ordinate. For x = 3, y = 4, a is 25, dx 0.16
      // and dy -0.12.
      mpfr_sqr(a, x, MPFR_RNDN);
      mpfr_fma(a, y, y, a, MPFR_RNDN);
      mpfr_div(dx, y, a, MPFR_RNDN);
      mpfr_div(dy, x, a, MPFR_RNDN);
      mpfr_neg(dy, dy, MPFR_RNDN);
      break;
    case kOpHypot:
      // Operands 3 and 4 with z = 5 give 0.6 and 0.8; two zero operands give 0/0, and Compute
      // returns false.
      mpfr_div(dx, x, z, MPFR_RNDN);
      mpfr_div(dy, y, z, MPFR_RNDN);
      break;
    default:  // a code outside the tables: the left operand passed on
      mpfr_set_ui(dx, 1, MPFR_RNDN);
      break;
  }
}

}  // namespace dravik::truth
