// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CFactorStore: the error functionals of the live values of one run of the
// matrix analysis, kept as factors instead of as their Gram matrices.
//
// Column k (a column of the weight-matrix store, the same index) holds the
// rounding functional of value k in an orthonormal basis of the local
// rounding errors, rows 1..Used(), and its data functional over the n
// inputs; A(p, q) and B(p, q) of the store are the inner products of these
// columns. Entries are double-double (numeric/factor_form.h). A new value's
// functionals are the same linear combination of its operands' columns, and
// its own rounding error takes a new row of the basis; when the basis is
// full, the live columns are rotated onto fewer rows (a QR factorization,
// which keeps every inner product) and the rows they no longer use are
// free again.
//
// Each functional is held as 2^e times its stored entries, with an exponent
// e of its own (per column, one for the rounding and one for the data
// functional), chosen so that the stored entries are of order 1: values,
// partials and deviations far outside the range of a double's square (data
// near 1e-300 or 1e+300) then lose nothing to underflow or overflow in the
// products and squares of the factors. The rotations of a compression act
// on the rows of all columns alike and so commute with these scalings;
// powers of two are exact, so within the ordinary range the stored numbers
// are those of unscaled factors times 2^-e, bit for bit.
//
// Each column also carries the length of its two functionals and a running
// bound on the error of each, in the units of its stored entries
// (Euclidean norm of the difference from the exact functional at the
// computed values): a combination inherits |ci| e_i + |cj| e_j (their root
// sum of squares: a first-order estimate rather than a strict bound) and
// adds the double-double rounding of its terms, 2 u (|ci| |x| + |cj| |y|),
// and the error of its partials, |ci| err_i (|x| + e_i) and so for cj; a
// compression adds its rotations' rounding. Their ratio bounds the
// relative error the factors bring to the number.
//
// That bound adds the errors of every path through the algorithm with
// absolute values, while the errors of values that share rounded terms
// cancel along with the terms (a rounded 1/a11 in the terms of an
// elimination that cancel to order 1): it can be orders of magnitude
// above the actual error. So each column also carries error columns, one
// row per error made: the error of a functional is sum_k g_k d_k, d_k the
// error vector made at step k (the rounding of its combination, the error
// of its partials and local deviation, a compression's rotations), with
// |d_k| <= b_k computable at that step, and g_k the signed sensitivity of
// the value to the value of step k; so |error| <= sum_k |g_k| b_k. The
// error column holds g_k b_k in row k: a new value's error column is the
// same combination of its operands' (which forms the signed g_k) plus b_k
// in a new row, so for any combination of columns the sum of absolute
// values of the same combination of error columns bounds its error. They
// are held in double (an error bound need not be accurate, only not too
// small), in the units of their functional; each column also carries a
// bound on the error of its error columns themselves (their double
// rounding and the partials' errors, inherited with absolute values: of
// order 2^-50 times the bound, so its pessimism does not matter). When the
// error rows are full, rows that only one live column uses are summed
// into one (ERROR_MERGE keeps every such sum); where that frees too
// little, the live columns' error rows are rotated onto fewer rows
// (ERROR_QR). Rotations keep Euclidean lengths, not sums of absolute
// values, so the rotated rows form a block for which K times the length
// of a combination's part counts, K the number of rows that went into it
// (the sum of the absolute values of K numbers is at most sqrt(K) times
// their length; a block rotated again with p more rows counts
// sqrt(K + p), by the same inequality). The error rows are twice the
// basis rows, so that a rotation (rank at most twice the live values)
// always frees at least half of them; only where even that frees too
// little would the live columns' error rows be folded into their own
// bounds.
//
// Invariant: a live column has zeros in the rounding rows above Used(), so
// that a new row is orthogonal to every live column but the one it is
// made for. Columns of constants and of released values are not kept.
//
// The object owns its arrays (host allocator); a copy is deep.
#ifndef DRAVIK_STORE_FACTOR_STORE_H
#define DRAVIK_STORE_FACTOR_STORE_H

#include <cmath>
#include <cstdint>

#include "base/memory.h"
#include "numeric/double_double.h"

namespace dravik {

// The number m 2^e (m double-double): partials and deviations of the
// factors, whose size need not be that of a double; err bounds its
// relative difference from the exact number it stands for (a partial
// taken at the computed values).
struct ScaledDD {
  DoubleDouble m{0.0, 0.0};
  int32_t e = 0;
  double err = 0.0;
};
// x as m 2^e with |m.hi| in [1, 2) (0 stays 0); exact.
ScaledDD ToScaled(DoubleDouble x);
inline ScaledDD ToScaled(double x) { return ToScaled(DoubleDouble{x, 0.0}); }

// Bound on what underflow takes from one stored entry: the entries are of
// order 1 or below, so a product or sum of them, or an entry scaled down
// to the units of another functional, that falls below the smallest normal
// double loses less than this.
inline constexpr double kFactorUnderflowLoss = 0x1p-1060;

class CFactorStore {
 public:
  CFactorStore() = default;
  CFactorStore(const CFactorStore& other);
  CFactorStore& operator=(const CFactorStore&) = delete;

  // Starts a run over the n inputs `data`: inputs 1..n have no rounding
  // error and (with_data) the data functional s_i e_i, with s_i the common
  // deviation `common`, or |data[i-1]| when it is 0.0 (the square roots of
  // B's diagonal); no basis row is used.
  void Begin(int32_t n, const double* data, double common, bool with_data);

  // Makes room for column k; answers whether a new rounding row is then
  // available (otherwise Compress the live columns first).
  bool HasRow(int32_t k);
  // Rotates the live columns `live` (count of them: every live value but
  // constants and the column about to be written) onto as few basis rows as
  // they need; the rows above are free afterwards.
  void Compress(const int32_t* live, int32_t count);
  // Column k = ci column i + cj column j (cj zero: column j not read) plus
  // the local rounding error of standard deviation `local` in a new row
  // (HasRow(k) must hold when local is not 0).
  void Combine(int32_t k, int32_t i, ScaledDD ci, int32_t j, ScaledDD cj,
               ScaledDD local);
  // Column k holds only its own rounding error (an operation on constants).
  void LocalOnly(int32_t k, ScaledDD local);
  // Composition: the values in `live` get independent rounding errors of
  // standard deviation deviation[p] each, nothing else.
  void Compose(const int32_t* live, const double* deviation, int32_t count);

  // Whether column k has a new error row (otherwise CompressErrors first).
  bool HasErrorRow(int32_t k);
  // Frees error rows of the live columns `live` (count of them: every live
  // value but constants and the column about to be written).
  void CompressErrors(const int32_t* live, int32_t count);

  int32_t Used() const { return m_nUsed; }
  int32_t Inputs() const { return m_nInputs; }
  bool WithData() const { return m_bWithData; }
  // The rounding column (rows 1..Used()) and the data column (rows 1..n) of
  // value k, as high and low parts of the stored entries; the functional is
  // 2^RoundingExponent(k) (2^DataExponent(k)) times them.
  const double* RoundingHigh(int32_t k) const;
  const double* RoundingLow(int32_t k) const;
  const double* DataHigh(int32_t k) const;
  const double* DataLow(int32_t k) const;
  int32_t RoundingExponent(int32_t k) const { return Exp(k)[kExpR]; }
  int32_t DataExponent(int32_t k) const { return Exp(k)[kExpD]; }
  // Euclidean lengths of the two functionals of value k, and the bounds
  // on their errors, in the units of the stored entries.
  double RoundingLength(int32_t k) const { return Bound(k)[kLengthR]; }
  double DataLength(int32_t k) const { return Bound(k)[kLengthD]; }
  double RoundingError(int32_t k) const { return Bound(k)[kErrorR]; }
  double DataError(int32_t k) const { return Bound(k)[kErrorD]; }
  // The error columns of the two functionals of value k (rows
  // 1..ErrorRows(), in the units of the stored entries of the functional)
  // and the bounds on their own errors (on the sum of absolute values).
  int32_t ErrorRows() const { return m_nErrorUsed; }
  // Rows 1..ErrorBlock() are the rotated block, whose length counts
  // ErrorBlockWeight() times.
  int32_t ErrorBlock() const { return m_nErrorBlock; }
  double ErrorBlockWeight() const { return std::sqrt(m_dErrorBlockRows); }
  const double* RoundingErrorColumn(int32_t k) const { return ER(k); }
  const double* DataErrorColumn(int32_t k) const { return ED(k); }
  double RoundingErrorSlack(int32_t k) const { return Bound(k)[kSlackR]; }
  double DataErrorSlack(int32_t k) const { return Bound(k)[kSlackD]; }

  int64_t AllocatedBytes() const;
  // Bytes the arrays of the columns written since Begin take (the memory
  // the last run with factors needed).
  int64_t UsedBytes() const;
  // A list of up to `n` column indices for a compression (not copied).
  int32_t* ListBuffer(int32_t n);

 private:
  // Room for columns up to k (and the basis that goes with it); keeps the
  // entries of the columns and rows in use.
  void Reserve(int32_t k);
  // Work of m_nWidth integers for a compression.
  int32_t* RowBuffer();
  // Writes the new rounding row of column k (zeros above it): `local` in
  // the column's units.
  void NewRow(int32_t k, double local);
  // One functional of column k: z = ci x + cj y (y not read when cj is
  // zero), in units 2^e chosen from its terms and `extra` (the size of a
  // row the caller adds, 0 when none); its length and error bound in those
  // units go to the bounds at `length` and `error`, its exponent to *e. The
  // extra row's entry in the new units is returned.
  // The error columns (ex_col, ey_col into ez_col, m_nErrorUsed rows) are
  // combined alike; the bound on the error made by this step, in the new
  // units, goes to *made.
  double CombineSide(int32_t rows, ScaledDD ci, const double* xh,
                     const double* xl, const double* xb, int32_t ex,
                     ScaledDD cj, const double* yh, const double* yl,
                     const double* yb, int32_t ey, int length_at, ScaledDD extra,
                     double* zh, double* zl, double* zb, int32_t* ez,
                     const double* ex_col, const double* ey_col,
                     double* ez_col, double* made);
  // Column k's error rows from the first free one on are zero; `r` and
  // `d` (when not zero) go into a new row.
  void NewErrorRow(int32_t k, double r, double d);
  double* RH(int32_t k) const { return m_RH.get() + Offset(k, m_nWidth); }
  double* RL(int32_t k) const { return m_RL.get() + Offset(k, m_nWidth); }
  double* DH(int32_t k) const { return m_DH.get() + Offset(k, m_nInputs); }
  double* DL(int32_t k) const { return m_DL.get() + Offset(k, m_nInputs); }
  double* ER(int32_t k) const {
    return m_ER.get() + Offset(k, m_nErrorWidth);
  }
  double* ED(int32_t k) const {
    return m_bWithData ? m_ED.get() + Offset(k, m_nErrorWidth) : nullptr;
  }
  enum { kLengthR, kErrorR, kLengthD, kErrorD, kSlackR, kSlackD, kBounds };
  double* Bound(int32_t k) const { return m_Bounds.get() + Offset(k, kBounds); }
  enum { kExpR, kExpD, kExps };
  int32_t* Exp(int32_t k) const { return m_Exps.get() + Offset(k, kExps); }
  static std::ptrdiff_t Offset(int32_t k, int32_t ld) {
    return static_cast<std::ptrdiff_t>(k - 1) * ld;
  }

  HostArray<double> m_RH, m_RL;  // m_nWidth x m_nColumns
  HostArray<double> m_DH, m_DL;  // m_nInputs x m_nColumns (with data)
  HostArray<double> m_ER, m_ED;  // m_nErrorWidth x m_nColumns (ED: data)
  HostArray<double> m_Bounds;    // kBounds x m_nColumns
  HostArray<int32_t> m_Exps;     // kExps x m_nColumns
  HostArray<int32_t> m_List;     // m_nListCap
  int32_t m_nListCap = 0;
  HostArray<int32_t> m_Rows;     // m_nRowCap: work of a compression
  int32_t m_nRowCap = 0;
  int32_t m_nColumns = 0;
  int32_t m_nHighest = 0;  // largest column written since Begin
  int32_t m_nWidth = 0;
  int32_t m_nErrorWidth = 0;
  int32_t m_nUsed = 0;
  int32_t m_nErrorUsed = 0;   // error rows in use
  int32_t m_nErrorBlock = 0;  // of them the rotated block
  double m_dErrorBlockRows = 0.0;  // rows that went into the block

  int32_t m_nInputs = 0;
  bool m_bWithData = false;
};

}  // namespace dravik

#endif  // DRAVIK_STORE_FACTOR_STORE_H
