// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mex backend of the host adapter, shared by both extension modules
// (their mexFunctions are in dravik_main.cpp and truth_main.cpp).
//
// Only standard mex/mx calls that both Octave and MATLAB document are used,
// so the same source builds with either host's mex tool.
#include <cstring>
#include <vector>

#include "host/host.h"

#include "mex.h"

namespace dravik::host {
namespace {

mxArray* Mx(Array* a) { return reinterpret_cast<mxArray*>(a); }
const mxArray* Mx(const Array* a) { return reinterpret_cast<const mxArray*>(a); }
Array* Wrap(mxArray* a) { return reinterpret_cast<Array*>(a); }

int g_nLocks = 0;

}  // namespace

bool IsDouble(const Array* a) { return a != nullptr && mxIsDouble(Mx(a)); }
bool IsComplex(const Array* a) { return a != nullptr && mxIsComplex(Mx(a)); }
bool IsNumeric(const Array* a) {
  return a != nullptr && (mxIsNumeric(Mx(a)) || mxIsLogical(Mx(a)));
}
bool IsSparse(const Array* a) { return a != nullptr && mxIsSparse(Mx(a)); }
bool IsStruct(const Array* a) { return a != nullptr && mxIsStruct(Mx(a)); }
bool IsChar(const Array* a) { return a != nullptr && mxIsChar(Mx(a)); }
bool IsFunctionHandle(const Array* a) {
  return a != nullptr && mxIsClass(Mx(a), "function_handle");
}

size_t DimensionCount(const Array* a) {
  return a == nullptr ? 2 : mxGetNumberOfDimensions(Mx(a));
}

size_t Dimension(const Array* a, size_t d) {
  if (a == nullptr) return d < 2 ? 0 : 1;
  if (d >= static_cast<size_t>(mxGetNumberOfDimensions(Mx(a)))) return 1;
  return static_cast<size_t>(mxGetDimensions(Mx(a))[d]);
}

size_t ElementCount(const Array* a) {
  return a == nullptr ? 0 : mxGetNumberOfElements(Mx(a));
}

size_t Rows(const Array* a) { return a == nullptr ? 0 : mxGetM(Mx(a)); }

size_t Columns(const Array* a) { return a == nullptr ? 0 : mxGetN(Mx(a)); }

double Scalar(const Array* a) {
  if (a == nullptr || mxGetNumberOfElements(Mx(a)) == 0) return 0.0;
  if (mxIsSparse(Mx(a))) {
    // Element (1,1) is stored when column 1 holds an entry in row 0.
    const mwIndex* jc = mxGetJc(Mx(a));
    const mwIndex* ir = mxGetIr(Mx(a));
    if (jc[1] == 0 || ir[0] != 0) return 0.0;
    if (mxIsLogical(Mx(a))) return mxGetLogicals(Mx(a))[0] ? 1.0 : 0.0;
    return mxIsDouble(Mx(a)) ? mxGetPr(Mx(a))[0] : 0.0;
  }
  return mxGetScalar(Mx(a));
}

const double* Data(const Array* a) {
  if (!IsDouble(a) || IsComplex(a) || IsSparse(a) || ElementCount(a) == 0) {
    return nullptr;
  }
  return mxGetPr(Mx(a));
}

double* MutableData(Array* a) {
  if (!IsDouble(a) || IsSparse(a) || ElementCount(a) == 0) return nullptr;
  return mxGetPr(Mx(a));
}

const double* RealPart(const Array* a) {
  if (!IsDouble(a) || !IsComplex(a) || IsSparse(a) || ElementCount(a) == 0) {
    return nullptr;
  }
  return mxGetPr(Mx(a));
}

const double* ImagPart(const Array* a) {
  if (!IsDouble(a) || !IsComplex(a) || IsSparse(a) || ElementCount(a) == 0) {
    return nullptr;
  }
  return mxGetPi(Mx(a));
}

void FullData(const Array* a, double* out) {
  if (!IsDouble(a) || IsComplex(a) || ElementCount(a) == 0) return;
  const mxArray* m = Mx(a);
  const double* pr = mxGetPr(m);
  const size_t n = mxGetNumberOfElements(m);
  if (!mxIsSparse(m)) {
    std::memcpy(out, pr, n * sizeof(double));
    return;
  }
  std::memset(out, 0, n * sizeof(double));
  const size_t rows = mxGetM(m);
  const size_t cols = mxGetN(m);
  const mwIndex* jc = mxGetJc(m);
  const mwIndex* ir = mxGetIr(m);
  for (size_t j = 0; j < cols; ++j) {
    for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) out[j * rows + ir[k]] = pr[k];
  }
}

Array* CreateScalar(double value) { return Wrap(mxCreateDoubleScalar(value)); }

Array* CreateMatrix(size_t rows, size_t cols) {
  return Wrap(mxCreateDoubleMatrix(rows, cols, mxREAL));
}

Array* CreateArray(size_t count, const size_t* dims) {
  std::vector<mwSize> sizes(dims, dims + count);
  return Wrap(mxCreateNumericArray(static_cast<mwSize>(count), sizes.data(),
                                   mxDOUBLE_CLASS, mxREAL));
}

Array* CreateComplexArray(size_t count, const size_t* dims) {
  std::vector<mwSize> sizes(dims, dims + count);
  return Wrap(mxCreateNumericArray(static_cast<mwSize>(count), sizes.data(),
                                   mxDOUBLE_CLASS, mxCOMPLEX));
}

double* MutableImagData(Array* a) {
  if (!IsDouble(a) || !IsComplex(a) || IsSparse(a) || ElementCount(a) == 0) {
    return nullptr;
  }
  return mxGetPi(Mx(a));
}

Array* CreateStruct(size_t rows, size_t cols, int field_count,
                    const char* const* field_names) {
  return Wrap(mxCreateStructMatrix(rows, cols, field_count,
                                   const_cast<const char**>(field_names)));
}

Array* CreateString(const char* text) { return Wrap(mxCreateString(text)); }

Array* GetField(const Array* a, size_t index, const char* name) {
  if (!IsStruct(a) || index >= ElementCount(a)) return nullptr;
  return Wrap(mxGetField(Mx(a), index, name));
}

void SetField(Array* a, size_t index, const char* name, Array* value) {
  mxSetField(Mx(a), index, name, Mx(value));
}

void SetFieldByNumber(Array* a, size_t index, int field, Array* value) {
  mxSetFieldByNumber(Mx(a), index, field, Mx(value));
}

int FieldCount(const Array* a) {
  return IsStruct(a) ? mxGetNumberOfFields(Mx(a)) : 0;
}

const char* FieldName(const Array* a, int field) {
  if (field < 0 || field >= FieldCount(a)) return nullptr;
  return mxGetFieldNameByNumber(Mx(a), field);
}

int GetString(const Array* a, char* buf, size_t size) {
  if (!IsChar(a)) return 1;
  return mxGetString(Mx(a), buf, size);
}

Array* Duplicate(const Array* a) { return Wrap(mxDuplicateArray(Mx(a))); }

void Destroy(Array* a) {
  if (a != nullptr) mxDestroyArray(Mx(a));
}

int CallFunction(int nout, Array** out, int nin, Array** in, const char* name) {
  mexSetTrapFlag(1);
  int status = mexCallMATLAB(nout, reinterpret_cast<mxArray**>(out), nin,
                             reinterpret_cast<mxArray**>(in), name);
  mexSetTrapFlag(0);
  return status;
}

void PrintLine(const char* text) { mexPrintf("%s\n", text); }

void Warning(const char* id, const char* text) {
  mexWarnMsgIdAndTxt(id, "%s", text);
}

void* Allocate(size_t bytes) {
  void* block = mxMalloc(bytes > 0 ? bytes : 1);
  mexMakeMemoryPersistent(block);
  return block;
}

void Release(void* block) { mxFree(block); }

void Lock() {
  if (g_nLocks++ == 0) mexLock();
}

void Unlock() {
  if (g_nLocks > 0 && --g_nLocks == 0) mexUnlock();
}

}  // namespace dravik::host
