// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer store (src/store): the weight-matrix store, its LAPACK kernels and
// the matrix-mode recorder with its graph replay. It uses graph, numeric and
// base, and the runs through CMatrixContext (matrix_context.h).
//
// CBrennik: the matrix analysis of one run of one algorithm.
//
// While the algorithm runs (through the host, or replayed from its graph),
// every value it computes is a column of the store, and every operation
// z = f(x, y) extends the rounding-error matrix A and the data-perturbation
// matrix B by the rule of the linear combination z = ci x + cj y, plus in A
// an independent local rounding error of variance z^2. After the run the
// store is compacted and A and B over the outputs are read out.
//
// The object owns its store; it refers to the data point it was last given
// (Prepare, SetData) without copying it, so that array must stay valid as
// long as the object may read it.
//
// Family: CBrennikA (brennik_a.h) shares this class as a virtual base and
// keeps A only; the graph-driven classes add the replay. The virtual
// operations below are declared in the order of their slots.
#ifndef DRAVIK_STORE_BRENNIK_H
#define DRAVIK_STORE_BRENNIK_H

#include <cstdint>

#include "base/operator_table.h"

#include "graph/graph_arrays.h"
#include "numeric/double_double.h"
#include "store/factor_store.h"
#include "store/matrix_context.h"
#include "store/wmatrix.h"

namespace dravik {

class CMatrixContext;

// Operator codes of the matrix-mode operations: the operators of the graph
// (base/operator_table.h) and a copy, which the matrix mode alone has.
enum MatrixOperator : int32_t {
  kAdd = kOpAdd,
  kSubtract = kOpSubtract,
  kMultiply = kOpMultiply,
  kDivide = kOpDivide,
  kSquareRoot = kOpSqrt,
  kNegate = kOpNegate,
  kCopy = 7,
};
static_assert(kCopy > kOperatorCount && OperatorRow(kCopy) == nullptr,
              "the matrix-mode copy code must be a code the table leaves "
              "free");

// The codes a matrix recording takes: every operator and the copy.
inline bool IsMatrixOperator(int code) {
  return code == kCopy || IsRecordableOperator(code);
}
// Its unary codes: the unary operators and the copy.
inline bool IsMatrixUnary(int code) {
  return code == kCopy || IsUnaryOperator(code);
}

class CBrennik {
 public:
  // An empty store; then Prepare(data, measure, n).
  CBrennik(double* data, int32_t n, int32_t measure);
  CBrennik(const CBrennik& other) = default;
  CBrennik& operator=(const CBrennik&) = delete;

  // --- Virtual operations, in slot order ----------------------------------
  // Initializes the store from the data and runs algorithm k through the
  // host; its arithmetic arrives as the recording operations below.
  virtual void RunAlgorithm(int32_t k, CMatrixContext& context);
  virtual ~CBrennik() = default;
  // A new deep copy of the same class, on the host allocator. (Through a
  // CBrennik pointer to a class with CBrennik as a virtual base, the
  // pointer is not the start of the block; Delete finds the start.)
  virtual HostPtr<CBrennik> Clone() const;
  // Fills the m x m arrays (m = m_nOutputCounter, entry (o, p) at
  // (o-1)m + (p-1)) by output number; call after Compact.
  virtual void GetMatrices(double* a_out, double* b_out);
  virtual void AddOutputPerturbation();
  virtual void NormalizeByOutputs();
  // Start of packed B; null when there is none.
  virtual double* GetPackedB() const;
  // The matrix update for new column k = ci (column i) + cj (column j)
  // with local term v.
  virtual void update(int32_t k, int32_t i, double ci, double v, int32_t j,
                      double cj);
  // Binds the data point (not copied) and its length.
  virtual void SetData(double* data, int32_t n);
  // Kind 1 records no graph: all counts 0, no arrays.
  virtual void GetGraphArrays(GraphArrays& arrays) const;
  virtual int64_t GetAllocatedBytes() const;
  virtual int64_t GetUsedBytes() const;

  // --- One evaluation -----------------------------------------------------
  // Binds the data and the measure code for the coming run (n < 0 keeps the
  // present n) and resets the counters, flags and input scale.
  void Prepare(double* data, int32_t measure, int32_t n);
  // Init of the store with the bound data, n and scale (RunAlgorithm's
  // first step).
  void InitStore();
  // One run of algorithm k: links this object into the context as the
  // matrix recorder, resets the store, prepares and runs, then checks that
  // every input was read and an output and an operation recorded.
  void EvaluateAlgorithm(double* data, int32_t code, CMatrixContext& context,
                         int32_t k);

  // --- Recording operations (column indices 1-based; negative for a
  // constant; operands taken by absolute value) ----------------------------
  int32_t AddConstant();
  // Index of the next input; its value goes to `value`.
  int32_t AddInput(double& value);
  // z = x op y computed by the caller; the result's index.
  int32_t AddOperation(int32_t op, int32_t i, double z, double x, int32_t j,
                       double y);
  void AddOutput(int32_t c, double value);
  int32_t Compose();
  int32_t AddReference(int32_t a);
  int32_t Assign(int32_t a, int32_t b);
  void Release(int32_t a);

  // --- Reading the result -------------------------------------------------
  void Compact() { m_Store.Compact(); }
  // The number m of live outputs, checked against the outputs declared.
  int32_t GetOutSize();
  // values[k-1] = value of output k.
  void GetOutputValues(double* values);
  double* GetPackedA() const { return m_Store.PackedA(); }
  // Before Compact: unit roundoff times the largest ratio, over the output
  // columns, of the size of the terms that formed a diagonal entry of A and
  // of B (output perturbation included) to the entry itself. A first-order
  // estimate of the relative error that cancellation in the propagated
  // matrices leaves in the number: near 1e-16 when nothing cancelled, of
  // order 1 when the matrices are noise.
  double CancellationEstimate();
  // Before Compact: a bound on 1 / lambda_min of A over the outputs scaled
  // to a unit diagonal (Inf where it is not positive definite in double),
  // by which a comparison whose reference this object is amplifies the
  // entries' errors.
  double InverseBoundOfA();

  // The square-root form (store/factor_store.h): the factors of A and B
  // are kept beside the matrices from the next run on (the analysis object
  // then computes the number from them). Off until set.
  void SetFactorForm(bool on) { m_bFactorForm = on; }
  bool FactorForm() const { return m_bFactorForm; }
  const CFactorStore& Factors() const { return m_Factors; }
  // Whether the last run met a datum, value or partial outside
  // [2^-400, 2^400] (zeros and non-finite numbers aside): there the
  // squares of the matrices may underflow or overflow and lose terms
  // without any cancellation showing it, so their number cannot be taken.
  bool OutOfRange() const { return m_bOutOfRange; }
  // Whether the last run's factors miss a partial of an elementary
  // function that is not 0 at the computed values but underflowed in
  // double, and that they could not form from scaled operands either:
  // their number then lacks its terms, however small the error bounds.
  bool PartialLost() const { return m_bPartialLost; }
  // Before Compact: for output o (1-based) its column slots[o-1] and its
  // value.
  void GetOutputColumns(int32_t* slots, double* values);
  bool Normwise() const { return m_bNormwise; }
  bool Elementwise() const { return m_bElementwise; }
  bool OutputPerturbation() const { return m_bOutputPerturbation; }

  double* GetData(int32_t& n) const {
    n = m_nInputs;
    return m_pData;
  }
  int32_t GetInputCount() const { return m_nInputs; }
  int32_t GetOperationCount() const { return m_nOperations; }
  int32_t InputsRead() const { return m_nInputsRead; }
  int32_t OutputCounter() const { return m_nOutputCounter; }
  double Scale() const { return m_dScale; }
  bool ErrorFree() const { return m_bErrorFree; }
  void SetErrorFree(bool on) { m_bErrorFree = on; }
  wmatrix& Store() { return m_Store; }
  const wmatrix& Store() const { return m_Store; }

 protected:
  // update over A (and B when with_b).
  void UpdateColumns(int32_t k, int32_t i, double ci, double v, int32_t j,
                     double cj, bool with_b);
  // GetMatrices over A (and B when b_out is given); `failure` names the
  // class in the consistency check.
  void FillMatrices(double* a_out, double* b_out, const char* failure);
  // Starts the factors of a run over the n inputs `data` (the inputs'
  // deviations follow the measure, as B's diagonal does) and the run's
  // range check (OutOfRange) with the data.
  void BeginFactors(const double* data, int32_t n);
  // The partials of the operation being recorded for the factors, from
  // the matrices' ci and cj: quotients and square roots in double-double,
  // from the operands scaled to order 1 (so that 1/y of a tiny y does not
  // overflow), the logarithms' 1/(x ln b) likewise (at a subnormal x it
  // overflows in double), atan's 1/(1 + x^2) at a large x (it underflows)
  // and the partials of a power from its scaled operands (they underflow
  // too); the others as the matrices have them.
  void FactorPartials(int32_t op, double x, double y, double z, double ci,
                      double cj, bool left_constant, bool right_constant);

  wmatrix m_Store;
  double* m_pData = nullptr;
  int32_t m_nInputs = 0;
  int32_t m_nInputsRead = 0;
  int32_t m_nOutputCounter = 0;
  int32_t m_nOperations = 0;
  // The first numerical failure of the current run (a square root of a
  // number that is not positive, a division by zero), -1 when none: the
  // operation is recorded all the same so that the run can finish, and the
  // failure is raised when it has.
  int32_t m_nRunFailure = -1;
  int32_t m_nMeasure = 0;
  bool m_bElementwise = false;
  bool m_bNormwise = false;
  bool m_bOutputPerturbation = false;
  bool m_bCondition = false;
  bool m_bErrorFree = false;
  double m_dScale = 0.0;
  CFactorStore m_Factors;
  bool m_bFactorForm = false;
  // The operation being recorded, for the factors: its partials in
  // double-double and the standard deviation of its local rounding error,
  // each with an exponent of its own (their size need not be a double's).
  ScaledDD m_LeftPartial;
  ScaledDD m_RightPartial;
  ScaledDD m_LocalDeviation;
  // Whether a datum, value or partial of this run lies where the squares
  // the matrices are made of leave the range of a double (OutOfRange).
  bool m_bOutOfRange = false;
  // Whether the factors of this run miss a partial (PartialLost).
  bool m_bPartialLost = false;

 private:
  // The factor update of UpdateColumns (its columns, before the exchange
  // of the operands; the partials and deviation of the operation being
  // recorded).
  void UpdateFactors(int32_t k, int32_t i, int32_t j);
  // The live columns of values other than k (no constants) into the
  // factors' list buffer; their number.
  int32_t LiveValueColumns(int32_t k, int32_t*& list);
  // Gives column c one more reference; c, negated for a constant.
  int32_t Yield(int32_t c);
  // The column a recording call names by `index`: a live column of this
  // run (not released), whose index is negative exactly when it holds a
  // constant (unless `any_sign`: an output declaration, whose column must
  // be an operation result anyway). Anything else (INT_MIN, 0, a column
  // past the run's, a released column, a wrong sign) fails with
  // "dravik:badOperand" naming `role`.
  int32_t LiveColumn(int32_t index, const char* role, bool any_sign = false);
  int32_t GeneralOperation(int32_t op, int32_t i, double z, double x,
                           int32_t j, double y, bool left_constant,
                           bool right_constant);
  void LocalTermOnly(int32_t k, double v, bool with_b);
  // Largest value^2 over the live columns (0.0 when none).
  double LargestLiveSquare();
};

}  // namespace dravik

#endif  // DRAVIK_STORE_BRENNIK_H
