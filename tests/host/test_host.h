// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A host of our own for the unit tests.
//
// It implements every operation of host/host.h over its own arrays, and
// adds what a test needs to drive the module as Octave would: named functions
// that are C++ callables (an algorithm is a lambda making recording calls on
// its handle), a table for "exist", trapped calls, captured printed lines and
// warnings, host errors that end the current call, and an allocator that
// counts outstanding blocks.
#ifndef DRAVIK_TESTS_HOST_TEST_HOST_H
#define DRAVIK_TESTS_HOST_TEST_HOST_H

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/host.h"

namespace dravik::testhost {

using host::Array;

// A host error raised by the module and not trapped: what a test sees when a
// call it made directly ends in a host error.
struct HostError {
  std::string id;
  std::string text;
};

// A function the host can call by name: it receives its arguments and fills
// up to nout results. Throwing HostError (for instance through Call) makes
// it fail as an Octave function raising an error does.
using Function = std::function<void(int nout, Array** out, int nin, Array** in)>;

// --- Arrays -----------------------------------------------------------------
// Arrays made here are owned by the caller, who destroys them with
// host::Destroy (or keeps them in a Value below).
Array* Matrix(size_t rows, size_t cols, std::initializer_list<double> values = {});
Array* Row(std::initializer_list<double> values);
Array* Col(const std::vector<double>& values);
Array* Str(const std::string& text);
Array* Cell();              // an array of a class the module does not accept
Array* Int32Scalar(int v);  // numeric but not double
// A sparse double matrix with the given elements (column-major, the rest 0):
// only its nonzeros are stored, as in a real host.
Array* Sparse(size_t rows, size_t cols, std::initializer_list<double> values);
Array* Sparse(size_t rows, size_t cols, const std::vector<double>& values);
// A complex double row whose imaginary parts are 0.
Array* Complex(std::initializer_list<double> real_parts);
Array* Complex(const std::vector<double>& real_parts);
// A complex double matrix with the given real and imaginary parts
// (column-major; missing elements are 0).
Array* Packed(size_t rows, size_t cols, const std::vector<double>& real_parts,
              const std::vector<double>& imag_parts);
// The imaginary parts of an array (zeros for a real one).
std::vector<double> ImagValues(const Array* a);
Array* Logical(std::initializer_list<double> values);  // a logical row
Array* Logical(const std::vector<double>& values);
size_t Rows(const Array* a);
size_t Cols(const Array* a);
std::vector<double> Values(const Array* a);
std::string String(const Array* a);
// Field names of a struct, in order; its element count is ElementCount.
std::vector<std::string> FieldNames(const Array* a);

// Owns an array and destroys it at scope end.
class Value {
 public:
  Value() = default;
  explicit Value(Array* a) : m_pArray(a) {}
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  Value(Value&& other) noexcept : m_pArray(other.Take()) {}
  Value& operator=(Value&& other) noexcept;
  ~Value();
  Array* get() const { return m_pArray; }
  Array* Take();
  explicit operator bool() const { return m_pArray != nullptr; }

 private:
  Array* m_pArray = nullptr;
};

// --- Calling the module -------------------------------------------------------
// Calls the module's entry as the host does: args are borrowed, the results
// are returned (as many as asked for, null where the module set none). A host
// error raised by the module is thrown as HostError, after the module's entry
// has returned.
std::vector<Value> Call(int nout, std::initializer_list<const Array*> args);
std::vector<Value> Call(int nout, const std::vector<const Array*>& args);

// Convenience: the scalar of result 1 of a call.
double CallScalar(std::initializer_list<const Array*> args);

// Releases every live context as the host does when it unloads the module.
void Unload();

// --- Host functions ----------------------------------------------------------
// Defines a function under `name`: "exist" answers 2 for it.
void Define(const std::string& name, Function f);
void Undefine(const std::string& name);
// Number of times the named function has been called.
int CallCount(const std::string& name);
// Built-ins answer 5 to "exist" (sin, cos, exp, plus) and cannot be called.
// Overrides the answer of "exist" for a name (for instance 3 or 6).
void SetExistCode(const std::string& name, int code);
// Makes the next call of "exist" fail with a trapped error.
void FailNextExist();

// --- Captured output ---------------------------------------------------------
const std::vector<std::string>& Printed();
const std::vector<HostError>& Warnings();
void ClearOutput();

// --- State -------------------------------------------------------------------
// Blocks obtained through host::Allocate and not yet released.
long OutstandingBlocks();
// Arrays created and not yet destroyed (results handed to the caller count
// until the caller destroys them).
long OutstandingArrays();
// Lock depth of the module (host::Lock minus host::Unlock).
int LockDepth();
// host::InterruptPending answers false `checks` times, then true until
// Reset or InterruptAfter(-1) (the default: never).
void InterruptAfter(long checks);
// How often the module has asked host::InterruptPending.
long InterruptChecks();
// host::TerminationPending answers `on` until Reset; host::EndProcess then
// throws ProcessEnded (the real backend ends the process).
void RequestTermination(bool on);
struct ProcessEnded {};
// Unloads the module, forgets functions and output; call between tests.
void Reset();

}  // namespace dravik::testhost

#endif  // DRAVIK_TESTS_HOST_TEST_HOST_H
