// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer host (src/host): this header only, the operations the logic may ask
// of its host. It uses the base layer; the backends (src/mex, the test host)
// implement it.
//
// The thin adapter between the module's logic and its host.
//
// The logic never includes a host header: it reaches the host only through
// these operations. Two backends implement them: host_mex.cpp over the real
// mex/mx API (the only file that sees mex.h and defines mexFunction), and the
// test host of the unit tests (tests/host/test_host.cpp). The backend is
// chosen at link time.
//
// Host errors are not raised from here: an operation that must end the host
// call fills a HostError and returns to the entry, and the backend raises it
// after the logic has unwound (see entry.h). This keeps every C++ object of
// the logic off the stack when the host takes control.
#ifndef DRAVIK_HOST_HOST_H
#define DRAVIK_HOST_HOST_H

#include <cstddef>

#include "base/memory.h"

namespace dravik::host {

// An opaque host array (an mxArray in the mex backend).
struct Array;

// Type tests. A null array answers false to all of them.
bool IsDouble(const Array* a);   // real or complex double matrix, dense or sparse
bool IsComplex(const Array* a);
bool IsNumeric(const Array* a);  // any numeric class, logical included
bool IsSparse(const Array* a);   // a sparse matrix (double or logical)
bool IsStruct(const Array* a);
bool IsChar(const Array* a);
bool IsFunctionHandle(const Array* a);

// Number of dimensions (2 for a matrix).
size_t DimensionCount(const Array* a);
// Size along dimension d (0-based); 1 for every d from DimensionCount on.
size_t Dimension(const Array* a, size_t d);

size_t ElementCount(const Array* a);
// Rows and columns of a matrix (mxGetM, mxGetN: the columns of an array of
// more dimensions are the product of its trailing sizes); 0 for null.
size_t Rows(const Array* a);
size_t Columns(const Array* a);

// Element (1,1) of a numeric array as a double; 0.0 when empty. For a
// sparse array this is the stored value of that element or 0.0, not the
// first stored nonzero (which mxGetScalar answers for a sparse array).
double Scalar(const Array* a);

// Real double data of an argument, read in place; null when the array is not
// a dense real double array or is empty. A sparse array stores only its
// nonzeros, so its data cannot stand for all of its elements: read it with
// FullData instead.
const double* Data(const Array* a);
double* MutableData(Array* a);

// Real and imaginary parts of a dense complex double array, read in place;
// null when the array is not a dense complex double array or is empty.
const double* RealPart(const Array* a);
const double* ImagPart(const Array* a);

// Fills `out` (ElementCount(a) doubles) with the elements of a real double
// array in storage order, the zeros of a sparse array included. Does nothing
// for any other array.
void FullData(const Array* a, double* out);

// Results. Matrices are real, zero-filled and column-major.
Array* CreateScalar(double value);
Array* CreateMatrix(size_t rows, size_t cols);
// An array of `count` dimensions with the sizes in `dims` (count >= 2).
Array* CreateArray(size_t count, const size_t* dims);
// A complex array of `count` dimensions (count >= 2), zero-filled; its
// real parts are written through MutableData, its imaginary parts through
// MutableImagData.
Array* CreateComplexArray(size_t count, const size_t* dims);
double* MutableImagData(Array* a);
Array* CreateStruct(size_t rows, size_t cols, int field_count,
                    const char* const* field_names);
Array* CreateString(const char* text);

// Field access of struct element `index` (0-based). GetField yields null for a
// missing field or a non-struct. SetField* take ownership of `value`.
Array* GetField(const Array* a, size_t index, const char* name);
void SetField(Array* a, size_t index, const char* name, Array* value);
void SetFieldByNumber(Array* a, size_t index, int field, Array* value);
// The fields of a struct, numbered from 0 in their order (0 and null for a
// non-struct or a number out of range).
int FieldCount(const Array* a);
const char* FieldName(const Array* a, int field);

// Copies the string into buf (size bytes, terminator included); nonzero when
// the array is not a string or does not fit.
int GetString(const Array* a, char* buf, size_t size);

Array* Duplicate(const Array* a);
void Destroy(Array* a);

// Calls the host function `name` with the trap flag set, so that an error
// raised inside it comes back as a nonzero status instead of unwinding.
int CallFunction(int nout, Array** out, int nin, Array** in, const char* name);

// Prints one line: the text followed by a newline ("%s\n").
void PrintLine(const char* text);

// Issues a host warning and returns.
void Warning(const char* id, const char* text);

// Persistent allocation (Allocate, Release) is declared in base/memory.h,
// since the base layer allocates through it.

// Whether the user has asked to interrupt the host (Ctrl-C, or a signal
// that ends the process) since the host last handled such a request. Cheap
// enough to ask at every evaluation of a search. The request is only
// observed, never consumed: once the module returns, the host handles it
// as it does everywhere else.
//
// The Octave backend reads the interpreter's own signal flags
// (octave_signal_caught, octave_interrupt_state of Octave's quit.h). A
// MATLAB backend would ask utIsInterruptPending() (libut), or, with
// documented calls only, make a trapped mexCallMATLAB of a cheap function
// ("drawnow") every few hundred milliseconds: it fails once an interrupt is
// pending.
bool InterruptPending();

// Whether the process has been asked to end (SIGTERM) while the module is
// loaded. The host may never get round to it: Octave drops the request when
// it arrives inside a handle class's delete method (the matrix kind's values
// have one), and its workspace dump fails on classdef objects. So the
// module ends the process itself at its next step (EndProcess): at every
// host call and at every evaluation of a search. The Octave backend learns
// of it through Octave's signal hook (src/mex/interrupt_octave.cpp). A
// MATLAB backend would answer false: MATLAB ends the process itself.
bool TerminationPending();
// Ends the process as the termination request asked (by the default action
// of SIGTERM); output written so far is flushed. Never returns.
[[noreturn]] void EndProcess();

// Keeps the module loaded while a user algorithm runs; calls nest.
void Lock();
void Unlock();

// Lock and Unlock as a scope: the module stays loaded while one lives, so
// that a "clear" inside the host's code cannot unload the code of the
// waiting command.
class ModuleLock {
 public:
  ModuleLock() { Lock(); }
  ~ModuleLock() { Unlock(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
};

}  // namespace dravik::host

#endif  // DRAVIK_HOST_HOST_H
