// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "host/test_host.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "session/entry.h"

// The test host's own arrays.
struct dravik::host::Array {
  enum Kind { kDouble, kStruct, kChar, kCell, kInt32, kLogical } kind = kDouble;
  size_t rows = 0;
  size_t cols = 0;
  bool complex = false;                  // doubles with imaginary parts
  std::vector<double> imag;              // complex: the imaginary parts
  bool sparse = false;                   // doubles: values are the nonzeros
  std::vector<size_t> ir, jc;            // sparse: row of each value, column starts
  std::vector<double> values;            // doubles (int32, logical as doubles)
  std::vector<std::string> fields;       // struct field names
  // Owned by the struct: Destroy frees them recursively, and a null slot is a field not yet set.
  std::vector<Array*> members;           // element-major: e * fields + f
  std::string text;                      // char arrays
};

namespace dravik {
namespace {

using host::Array;

// All that the fake host remembers between calls. A pointer in arrays or blocks is live, so the
// two containers serve both to catch misuse (Check, Release) and to count leaks for the tests.
struct State {
  std::set<Array*> arrays;
  std::map<void*, size_t> blocks;
  std::map<std::string, testhost::Function> functions;
  std::map<std::string, int> calls;
  std::map<std::string, int> exist_codes;
  std::vector<std::string> printed;
  std::vector<testhost::HostError> warnings;
  bool fail_next_exist = false;
  int locks = 0;
  long interrupt_after = -1;  // checks answered "no" before "yes"; -1: never
  long interrupt_checks = 0;
  bool termination = false;  // answered by TerminationPending
};

// The state is created on first use and never deleted, so a static object that destroys its arrays
// or blocks at process exit still finds it.
State& S() {
  static State* state = new State;
  return *state;
}

// Registers the array, without which Check would abort on its first use. Double and int32 arrays
// start as zeros; the other kinds start with empty values, which the accessors treat as no data.
Array* NewArray(Array::Kind kind, size_t rows, size_t cols) {
  Array* a = new Array;
  a->kind = kind;
  a->rows = rows;
  a->cols = cols;
  if (kind == Array::kDouble || kind == Array::kInt32) a->values.assign(rows * cols, 0.0);
  S().arrays.insert(a);
  return a;
}

// Looks the pointer up without reading through it, so an array already destroyed is caught before
// its memory is touched. Null passes; callers handle it themselves.
void Check(const Array* a) {
  if (a != nullptr && S().arrays.count(const_cast<Array*>(a)) == 0) {
    std::fprintf(stderr, "test host: use of an array that does not exist\n");
    std::abort();
  }
}

bool IsBuiltin(const std::string& name) {
  return name == "sin" || name == "cos" || name == "exp" || name == "plus";
}

// The first match wins: a code forced by SetExistCode, then a defined function (2), then a builtin
// (5), else 0. Define("sin", f) thus changes the answer for sin from 5 to 2, and a forced 0 hides
// even a defined function.
int ExistCode(const std::string& name) {
  auto code = S().exist_codes.find(name);
  if (code != S().exist_codes.end()) return code->second;
  if (S().functions.count(name)) return 2;
  if (IsBuiltin(name)) return 5;
  return 0;
}

}  // namespace

// --- The host operations -------------------------------------------------------
namespace host {

// Also true for sparse and complex doubles, so the data accessors below test those flags as well.
bool IsDouble(const Array* a) {
  Check(a);
  return a != nullptr && a->kind == Array::kDouble;
}
bool IsComplex(const Array* a) {
  Check(a);
  return a != nullptr && a->complex;
}
// Wider than IsDouble: int32 and logical arrays are numeric, yet Data returns null for them
// although they store doubles.
bool IsNumeric(const Array* a) {
  Check(a);
  return a != nullptr && (a->kind == Array::kDouble || a->kind == Array::kInt32 ||
                          a->kind == Array::kLogical);
}
bool IsSparse(const Array* a) {
  Check(a);
  return a != nullptr && a->sparse;
}
bool IsStruct(const Array* a) {
  Check(a);
  return a != nullptr && a->kind == Array::kStruct;
}
bool IsChar(const Array* a) {
  Check(a);
  return a != nullptr && a->kind == Array::kChar;
}
// The test host calls its functions by name and has no handles.
bool IsFunctionHandle(const Array* a) {
  Check(a);
  return false;
}

size_t DimensionCount(const Array*) { return 2; }

// Every array of the test host has two dimensions.
size_t Dimension(const Array* a, size_t d) {
  if (d >= 2) return 1;
  return d == 0 ? Rows(a) : Columns(a);
}

// A sparse array counts its zeros too: a 3 x 2 one with a single stored value has 6 elements. Use
// this for the size of a full copy, not for the length of values.
size_t ElementCount(const Array* a) {
  Check(a);
  if (a == nullptr) return 0;
  if (a->kind == Array::kChar) return a->text.size();
  return a->rows * a->cols;
}

size_t Rows(const Array* a) {
  Check(a);
  if (a == nullptr) return 0;
  return a->kind == Array::kChar ? 1 : a->rows;
}

size_t Columns(const Array* a) {
  Check(a);
  if (a == nullptr) return 0;
  return a->kind == Array::kChar ? a->text.size() : a->cols;
}

double Scalar(const Array* a) {
  Check(a);
  if (a == nullptr || ElementCount(a) == 0) return 0.0;
  if (a->sparse) {
    // jc[1] is the number of nonzeros in the first column, and rows ascend within a column, so
    // element (0, 0) is stored exactly when the first entry has row 0. The column (0, 5) has jc =
    // {0, 1} and ir = {1}, which gives 0.0.
    return a->jc[1] > 0 && a->ir[0] == 0 ? a->values[0] : 0.0;
  }
  return a->values.empty() ? 0.0 : a->values[0];
}

// Like a real host, the data of a sparse array are its nonzeros only, so a
// reader that takes them for all elements reads outside them.
const double* Data(const Array* a) {
  if (!IsDouble(a) || a->complex || a->sparse || a->values.empty()) {
    return nullptr;
  }
  return a->values.data();
}

// Unlike Data, this accepts complex arrays and then gives the real parts, so a caller can fill a
// new complex array through it together with MutableImagData.
double* MutableData(Array* a) {
  if (!IsDouble(a) || a->sparse || a->values.empty()) return nullptr;
  return a->values.data();
}

const double* RealPart(const Array* a) {
  if (!IsDouble(a) || !a->complex || a->sparse || a->values.empty()) {
    return nullptr;
  }
  return a->values.data();
}

const double* ImagPart(const Array* a) {
  if (!IsDouble(a) || !a->complex || a->sparse || a->values.empty()) {
    return nullptr;
  }
  return a->imag.data();
}

// The caller provides room for ElementCount(a) doubles. For an array that is not double, is
// complex or is empty, out is left untouched.
void FullData(const Array* a, double* out) {
  if (!IsDouble(a) || a->complex || ElementCount(a) == 0) return;
  if (!a->sparse) {
    std::memcpy(out, a->values.data(), a->values.size() * sizeof(double));
    return;
  }
  std::memset(out, 0, ElementCount(a) * sizeof(double));
  for (size_t j = 0; j < a->cols; ++j) {
    for (size_t k = a->jc[j]; k < a->jc[j + 1]; ++k) {
      // Storage is column-major. With 3 rows, jc = {0, 1, 2}, ir = {2, 0} and values {5, 7}, the 5
      // goes to out[2] and the 7 to out[1 * 3 + 0] = out[3].
      out[j * a->rows + a->ir[k]] = a->values[k];
    }
  }
}

Array* CreateScalar(double value) {
  Array* a = NewArray(Array::kDouble, 1, 1);
  a->values[0] = value;
  return a;
}

Array* CreateMatrix(size_t rows, size_t cols) {
  return NewArray(Array::kDouble, rows, cols);
}

// Two dimensions only: the trailing sizes become the columns, as a real
// host counts them.
Array* CreateArray(size_t count, const size_t* dims) {
  size_t cols = 1;
  // Sizes {2, 3, 4} give a 2 x 12 array, and a single size n gives n x 1. The count must be at
  // least 1, since dims[0] is read regardless.
  for (size_t d = 1; d < count; ++d) cols *= dims[d];
  return NewArray(Array::kDouble, dims[0], cols);
}

Array* CreateComplexArray(size_t count, const size_t* dims) {
  Array* a = CreateArray(count, dims);
  a->complex = true;
  a->imag.assign(a->values.size(), 0.0);
  return a;
}

double* MutableImagData(Array* a) {
  if (!IsDouble(a) || !a->complex || a->sparse || a->values.empty()) {
    return nullptr;
  }
  return a->imag.data();
}

Array* CreateStruct(size_t rows, size_t cols, int field_count,
                    const char* const* field_names) {
  Array* a = NewArray(Array::kStruct, rows, cols);
  for (int f = 0; f < field_count; ++f) a->fields.emplace_back(field_names[f]);
  a->members.assign(rows * cols * static_cast<size_t>(field_count), nullptr);
  return a;
}

Array* CreateString(const char* text) {
  Array* a = NewArray(Array::kChar, 1, std::strlen(text));
  a->text = text;
  return a;
}

// The result still belongs to the struct and must not be destroyed by the caller. Null stands for
// a non-struct, an index out of range, an unknown name and a field never set alike.
Array* GetField(const Array* a, size_t index, const char* name) {
  if (!IsStruct(a) || index >= a->rows * a->cols) return nullptr;
  for (size_t f = 0; f < a->fields.size(); ++f) {
    if (a->fields[f] == name) return a->members[index * a->fields.size() + f];
  }
  return nullptr;
}

void SetField(Array* a, size_t index, const char* name, Array* value) {
  Check(a);
  Check(value);
  for (size_t f = 0; f < a->fields.size(); ++f) {
    if (a->fields[f] == name) {
      // The struct takes ownership of value. A previous value in the slot is not destroyed here,
      // so a caller replacing one must destroy it first. With 3 fields, field 2 of element 1 is
      // slot 1 * 3 + 2 = 5.
      a->members[index * a->fields.size() + f] = value;
      return;
    }
  }
  throw std::logic_error("test host: SetField of a missing field");
}

void SetFieldByNumber(Array* a, size_t index, int field, Array* value) {
  Check(a);
  Check(value);
  // at() throws if the slot lies past the end of members, where the named variant throws for an
  // unknown field.
  a->members.at(index * a->fields.size() + static_cast<size_t>(field)) = value;
}

int FieldCount(const Array* a) {
  return IsStruct(a) ? static_cast<int>(a->fields.size()) : 0;
}

const char* FieldName(const Array* a, int field) {
  if (field < 0 || field >= FieldCount(a)) return nullptr;
  return a->fields[static_cast<size_t>(field)].c_str();
}

// Returns 0 on success and 1 on failure or truncation. A text that is too long is cut but still
// terminated: "exist" into 4 bytes gives "exi" and 1. For a non-char array or size 0, buf is not
// written.
int GetString(const Array* a, char* buf, size_t size) {
  if (!IsChar(a) || size == 0) return 1;
  size_t n = a->text.size() < size - 1 ? a->text.size() : size - 1;
  std::memcpy(buf, a->text.data(), n);
  buf[n] = '\0';
  return n == a->text.size() ? 0 : 1;
}

Array* Duplicate(const Array* a) {
  Check(a);
  if (a == nullptr) return nullptr;
  Array* copy = NewArray(a->kind, a->rows, a->cols);
  copy->values = a->values;
  copy->complex = a->complex;
  copy->imag = a->imag;
  copy->sparse = a->sparse;
  copy->ir = a->ir;
  copy->jc = a->jc;
  copy->fields = a->fields;
  copy->text = a->text;
  // Members are copied deeply, because sharing them would make Destroy free them twice. Null slots
  // are kept so that the element and field positions stay the same.
  for (Array* m : a->members) copy->members.push_back(m ? Duplicate(m) : nullptr);
  return copy;
}

void Destroy(Array* a) {
  if (a == nullptr) return;
  // Checked before members is read, so a second Destroy of the same array aborts with a message
  // instead of walking freed memory.
  Check(a);
  for (Array* m : a->members) Destroy(m);
  S().arrays.erase(a);
  delete a;
}

// Returns 0 on success and 1 on failure, as a status rather than an exception. The name exist is
// answered here and is neither looked up among the defined functions nor counted.
int CallFunction(int nout, Array** out, int nin, Array** in, const char* name) {
  std::string function(name);
  if (function == "exist") {
    if (S().fail_next_exist) {
      // The failure applies to one call: the flag is cleared before returning, so the next exist
      // answers normally.
      S().fail_next_exist = false;
      return 1;
    }
    if (nin != 1 || !IsChar(in[0])) return 1;
    if (nout >= 1) out[0] = CreateScalar(ExistCode(in[0]->text));
    return 0;
  }
  auto f = S().functions.find(function);
  if (f == S().functions.end()) return 1;
  // Counted before the body runs, so calls that fail are included in CallCount.
  ++S().calls[function];
  testhost::Function body = f->second;  // the function may redefine itself
  try {
    body(nout, out, nin, in);
  } catch (const testhost::HostError&) {
    return 1;
  }
  return 0;
}

void PrintLine(const char* text) { S().printed.emplace_back(text); }

void Warning(const char* id, const char* text) {
  S().warnings.push_back({id, text});
}

void* Allocate(size_t bytes) {
  // A request for 0 bytes still gets a block of its own, so the result is non-null and can be
  // tracked and released like the others.
  void* block = std::malloc(bytes > 0 ? bytes : 1);
  if (block == nullptr) throw std::bad_alloc();
  S().blocks[block] = bytes;
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  if (S().blocks.erase(block) == 0) {
    std::fprintf(stderr, "test host: release of a block never allocated\n");
    std::abort();
  }
  std::free(block);
}

// After InterruptAfter(2) the answers are no, no, yes, and then yes again, because the counter
// stays at 0 until it is set anew. Each check is counted, whatever the answer.
bool InterruptPending() {
  ++S().interrupt_checks;
  if (S().interrupt_after < 0) return false;
  if (S().interrupt_after == 0) return true;
  --S().interrupt_after;
  return false;
}

bool TerminationPending() { return S().termination; }

// Leaves by an exception, so the test process itself goes on running.
void EndProcess() { throw testhost::ProcessEnded(); }

void Lock() { ++S().locks; }
void Unlock() { --S().locks; }

}  // namespace host

// --- The test interface ------------------------------------------------------
namespace testhost {

Array* Matrix(size_t rows, size_t cols, std::initializer_list<double> values) {
  Array* a = host::CreateMatrix(rows, cols);
  size_t i = 0;
  for (double v : values) {
    // Values fill column by column; surplus ones are ignored and missing ones stay 0. Matrix(2, 2,
    // {1, 2, 3}) has the columns (1, 2) and (3, 0).
    if (i < a->values.size()) a->values[i++] = v;
  }
  return a;
}

Array* Row(std::initializer_list<double> values) {
  return Matrix(1, values.size(), values);
}

Array* Col(const std::vector<double>& values) {
  Array* a = host::CreateMatrix(values.size(), 1);
  a->values = values;
  return a;
}

Array* Str(const std::string& text) { return host::CreateString(text.c_str()); }

Array* Cell() { return NewArray(Array::kCell, 1, 1); }

Array* Sparse(size_t rows, size_t cols, std::initializer_list<double> values) {
  return Sparse(rows, cols, std::vector<double>(values));
}

// Takes the full column-major contents and keeps the nonzeros. A 2 x 2 array from {0, 5, 0, 7}
// gets values {5, 7}, ir {1, 1} and jc {0, 1, 2}.
Array* Sparse(size_t rows, size_t cols, const std::vector<double>& values) {
  Array* a = NewArray(Array::kDouble, rows, cols);
  std::vector<double> dense(values);
  dense.resize(rows * cols, 0.0);
  a->sparse = true;
  // NewArray filled values with rows * cols zeros, which must go before the nonzeros are appended.
  a->values.clear();
  a->jc.assign(1, 0);
  for (size_t j = 0; j < cols; ++j) {
    for (size_t i = 0; i < rows; ++i) {
      if (dense[j * rows + i] != 0.0) {
        a->values.push_back(dense[j * rows + i]);
        a->ir.push_back(i);
      }
    }
    // Runs for an empty column too, so jc has cols + 1 entries and column j spans jc[j] to jc[j +
    // 1].
    a->jc.push_back(a->values.size());
  }
  return a;
}

Array* Complex(std::initializer_list<double> real_parts) {
  return Complex(std::vector<double>(real_parts));
}

Array* Complex(const std::vector<double>& real_parts) {
  Array* a = host::CreateMatrix(1, real_parts.size());
  a->values = real_parts;
  // The flag alone makes the array complex: with all imaginary parts 0, Data still returns null
  // and the values are read through RealPart.
  a->complex = true;
  a->imag.assign(real_parts.size(), 0.0);
  return a;
}

Array* Packed(size_t rows, size_t cols, const std::vector<double>& real_parts,
              const std::vector<double>& imag_parts) {
  Array* a = host::CreateMatrix(rows, cols);
  a->values = real_parts;
  // Both parts are cut or zero-padded to rows * cols, so they match in length even if the
  // arguments do not.
  a->values.resize(rows * cols, 0.0);
  a->complex = true;
  a->imag = imag_parts;
  a->imag.resize(rows * cols, 0.0);
  return a;
}

std::vector<double> ImagValues(const Array* a) {
  Check(a);
  if (a == nullptr || !a->complex) return std::vector<double>(ElementCount(a), 0.0);
  return a->imag;
}

Array* Logical(std::initializer_list<double> values) {
  return Logical(std::vector<double>(values));
}

Array* Logical(const std::vector<double>& values) {
  Array* a = host::CreateMatrix(1, values.size());
  a->values = values;
  // Changing the kind makes IsDouble false and hence Data null, while Scalar and Values still read
  // the numbers.
  a->kind = Array::kLogical;
  return a;
}

Array* Int32Scalar(int v) {
  Array* a = NewArray(Array::kInt32, 1, 1);
  a->values[0] = v;
  return a;
}

size_t Rows(const Array* a) { return a->rows; }
size_t Cols(const Array* a) { return a->cols; }
// Gives the storage as it is: for a sparse array just the nonzeros, for a complex one the real
// parts. The array must not be null.
std::vector<double> Values(const Array* a) { return a->values; }
std::string String(const Array* a) { return a->text; }
std::vector<std::string> FieldNames(const Array* a) { return a->fields; }

Value& Value::operator=(Value&& other) noexcept {
  // Without this test, assigning a Value to itself would destroy its array and then keep the
  // dangling pointer.
  if (this != &other) {
    host::Destroy(m_pArray);
    m_pArray = other.Take();
  }
  return *this;
}

Value::~Value() { host::Destroy(m_pArray); }

// Hands ownership to the caller; the destructor then finds null and destroys nothing.
Array* Value::Take() {
  Array* a = m_pArray;
  m_pArray = nullptr;
  return a;
}

std::vector<Value> Call(int nout, const std::vector<const Array*>& args) {
  // There is one result slot even for nout = 0, so the entry can set a first result that was not
  // asked for, and the returned vector is never empty.
  size_t slots = nout > 0 ? static_cast<size_t>(nout) : 1;
  std::vector<Array*> results(slots, nullptr);
  dravik::HostError error;
  dravik::Entry(nout, results.data(), static_cast<int>(args.size()),
                const_cast<const Array**>(args.data()), error);
  std::vector<Value> out;
  // The results are wrapped before the error is thrown, so arrays that the entry created before
  // failing are destroyed during unwinding.
  for (Array* r : results) out.emplace_back(r);
  if (error.raised) throw HostError{error.id, error.text};
  return out;
}

std::vector<Value> Call(int nout, std::initializer_list<const Array*> args) {
  return Call(nout, std::vector<const Array*>(args));
}

double CallScalar(std::initializer_list<const Array*> args) {
  std::vector<Value> r = Call(1, args);
  if (!r[0]) throw std::logic_error("test host: the call set no result");
  return host::Scalar(r[0].get());
}

void Unload() {
  // Does nothing while a lock is held; Reset clears the locks first and therefore unloads in any
  // case.
  if (S().locks == 0) dravik::UnloadModule();
}

void Define(const std::string& name, Function f) { S().functions[name] = std::move(f); }
void Undefine(const std::string& name) { S().functions.erase(name); }
int CallCount(const std::string& name) { return S().calls[name]; }
void SetExistCode(const std::string& name, int code) { S().exist_codes[name] = code; }
void FailNextExist() { S().fail_next_exist = true; }

const std::vector<std::string>& Printed() { return S().printed; }
const std::vector<HostError>& Warnings() { return S().warnings; }
void ClearOutput() {
  S().printed.clear();
  S().warnings.clear();
}

// These count what is live now, including arrays still held by a test's Value objects, so a leak
// test compares the counts before and after.
long OutstandingBlocks() { return static_cast<long>(S().blocks.size()); }
long OutstandingArrays() { return static_cast<long>(S().arrays.size()); }
int LockDepth() { return S().locks; }

void InterruptAfter(long checks) { S().interrupt_after = checks; }
void RequestTermination(bool on) { S().termination = on; }
long InterruptChecks() { return S().interrupt_checks; }

// Locks and pending interrupts or terminations are cleared before unloading, so they cannot affect
// it; functions and output are cleared afterwards, which also drops what unloading printed. Live
// arrays and blocks are not freed and stay in the outstanding counts.
void Reset() {
  S().locks = 0;
  S().interrupt_after = -1;
  S().termination = false;
  S().interrupt_checks = 0;
  dravik::UnloadModule();
  S().functions.clear();
  S().calls.clear();
  S().exist_codes.clear();
  S().fail_next_exist = false;
  ClearOutput();
}

}  // namespace testhost
}  // namespace dravik
