// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The elementary partials in double-double (elementary_pairs.h).
//
// Error argument, in units of u^2 = 2^-106 relative, each step taken with
// room (double_double.h: Sum, Product and Divide within a few u^2 of their
// operands):
//   - expm1 of |r| <= ln2/2: r / 32 has |s| < 0.011; the Taylor series of
//     expm1(s) to s^13 / 13! leaves s^14 / 14!, below 2^-120 |s|; Horner in
//     double-double with the coefficients 1 / n! in double-double, 12
//     steps of a product and a sum, about 40;
//     five steps m <- m^2 + 2 m (expm1(2s) from expm1(s)) keep the relative
//     error of m (each adds about 4): about 64 in all.
//   - exp: x - k ln2 with ln2 in three doubles: the products are exact and
//     the third part's remainder (below 2^-160) times |k| <= 1010 is far
//     below u^2; 1 + m adds 2: about 72 (a double-double argument's own
//     error adds its absolute error as relative error).
//   - the logarithm of f in [0.7, 1.4): the library's l0 (within 3u |l0|),
//     then l0 + (f - 1 - m) / (1 + m) with m = expm1(l0) and f - 1 exact:
//     the step's neglected delta^2 / 2 is below 5 u^2 |l0|, m's error 64 u^2
//     |m|, about 80 relative; adding e ln2 (e the exponent of x, |e ln2| >=
//     0.69 against |log f| <= 0.35) cancels at most by 2: 160.
//   - sin and cos of |r| <= pi/4 + 2^-40: Taylor to r^29 / 29! (below
//     2^-110), 14 Horner steps: about 64; the reduction x - k pi/2 with pi/2
//     in four doubles leaves |k| 2^-160 absolute, relative to |r|.
//   - cosh, sinh from exp or expm1, 1 / cosh^2, the power exp((y - 1)
//     log x) (the product's error relative to |t| = |(y - 1) log x| becomes
//     absolute in t, so |t| times the logarithm's 160 adds): as noted below.
#include "numeric/elementary_pairs.h"

#include <cmath>

#include "base/elementary.h"
#include "base/operator_table.h"
#include "numeric/double_double.h"

namespace dravik {
namespace {

constexpr double kU2 = 0x1p-106;

// ln 2 and pi / 2 as sums of doubles (each the rounding of the remainder).
constexpr double kLn2Hi = 0x1.62e42fefa39efp-1;
constexpr double kLn2Mid = 0x1.abc9e3b39803fp-56;
constexpr double kLn2Lo = 0x1.7b57a079a1934p-111;
constexpr double kLn10Hi = 0x1.26bb1bbb55516p+1;
constexpr double kLn10Lo = -0x1.f48ad494ea3e9p-53;
constexpr double kHalfPi1 = 0x1.921fb54442d18p+0;
constexpr double kHalfPi2 = 0x1.1a62633145c07p-54;
constexpr double kHalfPi3 = -0x1.f1976b7ed8fbcp-110;
constexpr double kHalfPi4 = 0x1.4cf98e804177dp-164;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Where the exponentials hold: results and their low parts stay normal
// (a result above 2^-969 keeps a low part of 2^-53 of it normal).
constexpr double kExpRange = 700.0;
constexpr double kExpLowest = -660.0;

DRAVIK_DD_INLINE bool ExpArgument(double x) { return x >= kExpLowest && x <= kExpRange; }
// Where sine and cosine reduce well: |k| <= 2^30.
constexpr double kTrigRange = 0x1p30;

DRAVIK_DD_INLINE DoubleDouble Neg(DoubleDouble a) { return {-a.hi, -a.lo}; }
DRAVIK_DD_INLINE DoubleDouble One() { return {1.0, 0.0}; }
DRAVIK_DD_INLINE DoubleDouble Ldexp(DoubleDouble a, int e) {
  return {std::ldexp(a.hi, e), std::ldexp(a.lo, e)};
}

// 1 / n! for n = 0..29 in double-double (each the rounding of the exact
// reciprocal and of its remainder).
constexpr DoubleDouble kInverseFactorial[30] = {
    {0x1p+0, 0x0p+0},  // 1/0!
    {0x1p+0, 0x0p+0},  // 1/1!
    {0x1p-1, 0x0p+0},  // 1/2!
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},  // 1/3!
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},  // 1/4!
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},  // 1/5!
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},  // 1/6!
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},  // 1/7!
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},  // 1/8!
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},  // 1/9!
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},  // 1/10!
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},  // 1/11!
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},  // 1/12!
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},  // 1/13!
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},  // 1/14!
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},  // 1/15!
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},  // 1/16!
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},  // 1/17!
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},  // 1/18!
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},  // 1/19!
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},  // 1/20!
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},  // 1/21!
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},  // 1/22!
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},  // 1/23!
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},  // 1/24!
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},  // 1/25!
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd1654p-143},  // 1/26!
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},  // 1/27!
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},  // 1/28!
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},  // 1/29!
};

// expm1(r) for |r| <= ln2 / 2 (also a double-double r).
DRAVIK_DD_INLINE DoubleDouble Expm1Reduced(DoubleDouble r) {
  const DoubleDouble s = Ldexp(r, -5);
  DoubleDouble t = kInverseFactorial[13];
  for (int n = 12; n >= 1; --n) t = Sum(kInverseFactorial[n], Product(s, t));
  DoubleDouble m = Product(s, t);
  for (int k = 0; k < 5; ++k) m = Sum(Product(m, m), Product(m, 2.0));
  return m;
}

// x - k ln2 and k for the exponential of a double-double x.
DRAVIK_DD_INLINE DoubleDouble ReduceLn2(DoubleDouble x, double& k) {
  k = std::nearbyint(x.hi / kLn2Hi);
  const DoubleDouble a = TwoProduct(k, kLn2Hi);
  DoubleDouble r = Sum(TwoSum(x.hi, -a.hi), {x.lo - a.lo, 0.0});
  r = Sum(r, Neg(TwoProduct(k, kLn2Mid)));
  return Sum(r, {-k * kLn2Lo, 0.0});
}

// exp(x), |x.hi| <= kExpRange.
DRAVIK_DD_INLINE DoubleDouble Exp(DoubleDouble x) {
  double k = 0.0;
  const DoubleDouble r = ReduceLn2(x, k);
  return Ldexp(Sum(One(), Expm1Reduced(r)), static_cast<int>(k));
}

// log(x) for a positive normal x.
DRAVIK_DD_INLINE DoubleDouble Log(double x) {
  int e = 0;
  double f = std::frexp(x, &e);
  if (f < 0.70710678118654752) {
    f *= 2.0;
    --e;
  }
  const double l0 = std::log(f);
  const DoubleDouble m = Expm1Reduced({l0, 0.0});
  const DoubleDouble delta =
      Divide(Sum({f - 1.0, 0.0}, Neg(m)), Sum(One(), m));
  DoubleDouble l = Sum({l0, 0.0}, delta);
  if (e != 0) {
    const double k = static_cast<double>(e);
    DoubleDouble c = Sum(TwoProduct(k, kLn2Hi), TwoProduct(k, kLn2Mid));
    l = Sum(l, c);
  }
  return l;
}

// sin and cos of x (|x| <= kTrigRange): the reduced argument's sine and
// cosine by Taylor series, then the quadrant.
DRAVIK_DD_INLINE void SinCos(double x, DoubleDouble& sine, DoubleDouble& cosine) {
  double k = std::nearbyint(x * kTwoOverPi);
  DoubleDouble r{x, 0.0};
  if (k != 0.0) {
    const DoubleDouble a = TwoProduct(k, kHalfPi1);
    r = Sum(TwoSum(x, -a.hi), {-a.lo, 0.0});
    r = Sum(r, Neg(TwoProduct(k, kHalfPi2)));
    r = Sum(r, Neg(TwoProduct(k, kHalfPi3)));
    r = Sum(r, {-k * kHalfPi4, 0.0});
  }
  // sin r = r sum_k (-1)^k r^2k / (2k+1)!, cos r = sum_k (-1)^k r^2k / (2k)!,
  // k = 0..14, by Horner in r^2.
  const DoubleDouble r2 = Product(r, r);
  DoubleDouble ts = kInverseFactorial[29];
  DoubleDouble c = kInverseFactorial[28];
  for (int j = 13; j >= 0; --j) {
    const DoubleDouble odd = kInverseFactorial[2 * j + 1];
    const DoubleDouble even = kInverseFactorial[2 * j];
    const bool minus = (j & 1) != 0;
    ts = Sum(minus ? Neg(odd) : odd, Product(r2, ts));
    c = Sum(minus ? Neg(even) : even, Product(r2, c));
  }
  const DoubleDouble s = Product(r, ts);
  const long long quadrant = static_cast<long long>(k) & 3;
  switch (quadrant) {
    case 0:
      sine = s;
      cosine = c;
      break;
    case 1:
      sine = c;
      cosine = Neg(s);
      break;
    case 2:
      sine = Neg(s);
      cosine = Neg(c);
      break;
    default:
      sine = Neg(c);
      cosine = s;
      break;
  }
}

// The relative error of SinCos's results, in units of u^2: the series and
// the reduction's remainder |k| 2^-160 against |r|.
double SinCosError(double x) {
  const double k = std::nearbyint(x * kTwoOverPi);
  if (k == 0.0) return 128.0;
  const double r = std::fabs((x - k * kHalfPi1) - k * kHalfPi2);
  if (!(r > 0.0)) return HUGE_VAL;
  return 128.0 + (std::fabs(k) + 1.0) * 0x1p-150 / r / kU2;
}

DRAVIK_DD_INLINE DoubleDouble Cosh(double x) {
  const DoubleDouble e = Exp({std::fabs(x), 0.0});
  return Ldexp(Sum(e, Divide(One(), e)), -1);
}

DRAVIK_DD_INLINE DoubleDouble Sinh(double x) {
  const double a = std::fabs(x);
  DoubleDouble s;
  if (a <= 0.5 * kLn2Hi) {
    const DoubleDouble m = Expm1Reduced({a, 0.0});
    s = Ldexp(Sum(m, Divide(m, Sum(One(), m))), -1);
  } else {
    const DoubleDouble e = Exp({a, 0.0});
    s = Ldexp(Sum(e, Neg(Divide(One(), e))), -1);
  }
  return x < 0.0 ? Neg(s) : s;
}

// A positive normal number, within the range where a pair keeps its low
// part normal.
DRAVIK_DD_INLINE bool Moderate(double x) {
  const double a = std::fabs(x);
  return a >= 0x1p-900 && a <= 0x1p900;
}

// The partials of `magnitude` in double-double into pl, pr, with a bound on
// their relative error in units of u^2; false where no formula holds.
DRAVIK_DD_INLINE bool FormBody(long long magnitude, double x, double y, double z, DoubleDouble& pl,
          DoubleDouble& pr, double& units) {
  pr = {0.0, 0.0};
  units = 16.0;
  switch (magnitude) {
    case kOpExpm1:  // exp(x)
      if (!ExpArgument(x)) return false;
      pl = Exp({x, 0.0});
      units = 80.0;
      return true;
    case kOpLog:  // 1 / x
      if (!Moderate(x)) return false;
      pl = Quotient(1.0, x);
      return true;
    case kOpLog1p:  // 1 / (1 + x)
      if (!Moderate(1.0 + x)) return false;
      pl = Divide(One(), TwoSum(1.0, x));
      return true;
    case kOpLog2:
    case kOpLog10: {  // 1 / (x ln b)
      if (!Moderate(x)) return false;
      const DoubleDouble lnb = magnitude == kOpLog2
                                   ? DoubleDouble{kLn2Hi, kLn2Mid}
                                   : DoubleDouble{kLn10Hi, kLn10Lo};
      pl = Divide(One(), Product(lnb, x));
      return true;
    }
    case kOpSin:
    case kOpCos: {
      if (!(std::fabs(x) <= kTrigRange)) return false;
      DoubleDouble s, c;
      SinCos(x, s, c);
      pl = magnitude == kOpSin ? c : Neg(s);
      units = SinCosError(x);
      return std::isfinite(units);
    }
    case kOpTan:  // 1 + z^2
      if (!(std::fabs(z) <= 0x1p500)) return false;
      pl = Sum(One(), TwoProduct(z, z));
      return true;
    case kOpAsin:
    case kOpAcos: {  // +-1 / sqrt((1 - x)(1 + x))
      const DoubleDouble q = Product(TwoSum(1.0, -x), TwoSum(1.0, x));
      if (!Moderate(q.hi)) return false;
      pl = Divide({magnitude == kOpAsin ? 1.0 : -1.0, 0.0}, SquareRoot(q));
      return true;
    }
    case kOpAtan:  // 1 / (1 + x^2)
      if (!(std::fabs(x) <= 0x1p400)) return false;
      pl = Divide(One(), Sum(One(), TwoProduct(x, x)));
      return true;
    case kOpAtanh: {  // 1 / ((1 - x)(1 + x))
      const DoubleDouble q = Product(TwoSum(1.0, -x), TwoSum(1.0, x));
      if (!Moderate(q.hi)) return false;
      pl = Divide(One(), q);
      return true;
    }
    case kOpAsinh:  // 1 / sqrt(x^2 + 1)
      if (!(std::fabs(x) <= 0x1p400)) return false;
      pl = Divide(One(), SquareRoot(Sum(One(), TwoProduct(x, x))));
      return true;
    case kOpAcosh: {  // 1 / sqrt((x - 1)(x + 1))
      if (!(x <= 0x1p400)) return false;
      const DoubleDouble q = Product(TwoSum(x, -1.0), TwoSum(x, 1.0));
      if (!Moderate(q.hi)) return false;
      pl = Divide(One(), SquareRoot(q));
      return true;
    }
    case kOpCbrt:  // z / (3x)
      if (!Moderate(x) || !Moderate(z)) return false;
      pl = Divide({z, 0.0}, TwoProduct(3.0, x));
      return true;
    case kOpSinh:  // cosh(x)
      if (!(std::fabs(x) <= kExpRange)) return false;
      pl = Cosh(x);
      units = 96.0 + std::fabs(x);
      return true;
    case kOpCosh:  // sinh(x)
      if (!(std::fabs(x) <= kExpRange)) return false;
      pl = Sinh(x);
      units = 192.0 + std::fabs(x);
      return true;
    case kOpTanh: {  // 1 / cosh(x)^2
      if (!(std::fabs(x) <= 330.0)) return false;
      const DoubleDouble c = Cosh(x);
      pl = Divide(One(), Product(c, c));
      units = 2.0 * (96.0 + std::fabs(x)) + 16.0;
      return true;
    }
    case kOpPow: {  // y x^(y-1); log(x) z
      if (!(x > 0.0) || !Moderate(x)) return false;
      const DoubleDouble l = Log(x);
      if (y == 1.0) {
        pl = One();
      } else {
        const DoubleDouble t = Product(TwoSum(y, -1.0), l);
        if (!ExpArgument(t.hi)) return false;
        pl = Product(Exp(t), y);
        if (!Moderate(pl.hi)) return false;
        units = 160.0 * (std::fabs(t.hi) + 1.0) + 96.0;
      }
      pr = Product(l, z);
      if (pr.hi != 0.0 && !Moderate(pr.hi)) return false;
      units = std::fmax(units, 176.0);
      return true;
    }
    case kOpAtan2: {  // y / (x^2 + y^2), -x / (x^2 + y^2), scaled
      int e = 0;
      std::frexp(std::fmax(std::fabs(x), std::fabs(y)), &e);
      const double xs = std::ldexp(x, -e);
      const double ys = std::ldexp(y, -e);
      if (!(std::fabs(xs) >= 0x1p-400 || std::fabs(ys) >= 0x1p-400)) {
        return false;
      }
      const DoubleDouble q = Sum(TwoProduct(xs, xs), TwoProduct(ys, ys));
      pl = Ldexp(Divide({ys, 0.0}, q), -e);
      pr = Ldexp(Divide({-xs, 0.0}, q), -e);
      if (!Moderate(pl.hi == 0.0 ? 1.0 : pl.hi) ||
          !Moderate(pr.hi == 0.0 ? 1.0 : pr.hi)) {
        return false;
      }
      return true;
    }
    case kOpHypot:  // x / z, y / z
      if (!Moderate(z)) return false;
      pl = Quotient(x, z);
      pr = Quotient(y, z);
      return true;
    default:  // exp (its partial is z), abs: exact in double
      return false;
  }
}

// FormBody compiled twice, as ROUND1_ACC's sweep is: for processors with a
// fused multiply-add instruction (the error-free products are then one
// instruction each, about 5x faster here) and for the rest (std::fma from
// the library); both give the same numbers.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("fma"))) bool FormFma(long long magnitude, double x,
                                            double y, double z,
                                            DoubleDouble& pl, DoubleDouble& pr,
                                            double& units) {
  return FormBody(magnitude, x, y, z, pl, pr, units);
}
bool HasFma() {
  static const bool has = __builtin_cpu_supports("fma");
  return has;
}
#else
bool FormFma(long long magnitude, double x, double y, double z,
             DoubleDouble& pl, DoubleDouble& pr, double& units) {
  return FormBody(magnitude, x, y, z, pl, pr, units);
}
bool HasFma() { return false; }
#endif

bool Form(long long magnitude, double x, double y, double z, DoubleDouble& pl,
          DoubleDouble& pr, double& units) {
  if (HasFma()) return FormFma(magnitude, x, y, z, pl, pr, units);
  return FormBody(magnitude, x, y, z, pl, pr, units);
}

// lo with l + lo = p: p's high part and l, the library's rounding of the
// same number, lie within a factor of 2 of each other, so their
// difference is exact.
bool LowOf(DoubleDouble p, double l, double& lo) {
  lo = 0.0;
  if (p.hi == 0.0 && p.lo == 0.0) return l == 0.0;
  if (!std::isfinite(p.hi) || !std::isfinite(p.lo) || !std::isfinite(l)) {
    return false;
  }
  const double ratio = p.hi / l;
  if (!(ratio >= 0.5 && ratio <= 2.0)) return false;
  lo = (p.hi - l) + p.lo;
  return true;
}

// Form's pairs as low parts of l and r.
bool FormLows(long long magnitude, double x, double y, double z, double l,
              double r, double& lo_l, double& lo_r, double& units) {
  lo_l = 0.0;
  lo_r = 0.0;
  DoubleDouble pl, pr;
  if (!Form(magnitude, x, y, z, pl, pr, units)) return false;
  double a = 0.0;
  double b = 0.0;
  const OperatorRule* rule = OperatorRow(magnitude);
  const bool binary = rule != nullptr && rule->arity == 2;
  if (!LowOf(pl, l, a)) return false;
  if (binary && !LowOf(pr, r, b)) return false;
  lo_l = a;
  lo_r = b;
  return true;
}

}  // namespace

bool ElementaryPartialLows(long long magnitude, double x, double y, double z,
                           double l, double r, double& lo_l, double& lo_r) {
  double units = 0.0;
  return FormLows(magnitude, x, y, z, l, r, lo_l, lo_r, units);
}

double ElementaryPairError(long long magnitude, double x, double y, double z,
                           double l, double r) {
  double lo_l = 0.0;
  double lo_r = 0.0;
  double units = 0.0;
  if (FormLows(magnitude, x, y, z, l, r, lo_l, lo_r, units)) {
    return 1.01 * units * kU2;
  }
  return ElementaryPartialError(magnitude, x, y);
}

}  // namespace dravik
