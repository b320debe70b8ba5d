// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstring>

#include "session/args.h"
#include "session/context.h"
#include "base/exception.h"
#include "base/host_error.h"
#include "session/handle.h"
#include "host/host.h"
#include "base/memory.h"
#include "session/names.h"

namespace dravik {
namespace {

// The host's "exist" codes of a function it can call: a file on its path, a
// compiled extension module, a protected code file.
bool Callable(int32_t code) { return code == 2 || code == 3 || code == 6; }

// The toolbox function that runs an algorithm inside a try block and hands
// back the error it raised (message, identifier, stack) as a struct, or []
// when it finished. Without it the host only tells that the call failed.
constexpr char kGuard[] = "__dravik_guard__";

// The host's "exist" code of a name; false when "exist" itself failed.
bool ExistCode(const char* name, int32_t& code) {
  host::Array* text = host::CreateString(name);
  host::Array* in[] = {text};
  host::Array* out[] = {nullptr};
  int status = host::CallFunction(1, out, 1, in, "exist");
  host::Destroy(text);
  // An answer that is no number counts as "not found".
  code = 0;
  if (out[0] != nullptr) {
    if (!CodeOf(out[0], code)) code = 0;
    host::Destroy(out[0]);
  }
  return status == 0;
}

void CheckName(const char* name) {
  int32_t code = 0;
  if (!ExistCode(name, code)) {
    throw CException("dravik:existFailed",
                     "MATLAB routine \"exist\" returned a bad exit status!");
  }
  if (!Callable(code)) {
    throw CException::Formatted("dravik:algorithmNotFound",
                                "Algorithm: \"%s\" not found!", name);
  }
}

// Destroys a host array at scope end.
class Owned {
 public:
  explicit Owned(host::Array* a) : m_pArray(a) {}
  ~Owned() { host::Destroy(m_pArray); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  host::Array* get() const { return m_pArray; }

 private:
  host::Array* m_pArray;
};

// The text of a string field of struct element `index`; empty when missing.
void FieldText(const host::Array* s, size_t index, const char* field, char* buf,
               size_t size) {
  buf[0] = '\0';
  const host::Array* a = host::GetField(s, index, field);
  if (a == nullptr || !host::IsChar(a)) return;
  // A text longer than the buffer is cut (the host copies what fits).
  if (host::GetString(a, buf, size) != 0) buf[size - 1] = '\0';
}

// Whether text is an identifier of the host's form ("component:reason").
bool IsIdentifier(const char* text) {
  size_t n = std::strlen(text);
  if (n == 0 || n >= 64 || text[0] == ':' || text[n - 1] == ':') return false;
  bool colon = false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == ':') {
      colon = true;
    } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                 (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      return false;
    }
  }
  return colon;
}

// The failure record of an error the algorithm raised, from the struct the
// guard handed back: its own message and identifier, and where it was raised.
CException AlgorithmError(const host::Array* error, const char* name,
                          CDravik& context) {
  char message[kHostErrorLength + 1];
  char id[64];
  char where[128];
  char file[256];
  FieldText(error, 0, "message", message, sizeof message);
  FieldText(error, 0, "identifier", id, sizeof id);
  const char* identifier = IsIdentifier(id) ? context.KeepAlgorithmErrorId(id)
                                            : "dravik:unhandledException";
  const host::Array* stack = host::GetField(error, 0, "stack");
  if (stack != nullptr && host::IsStruct(stack) &&
      host::ElementCount(stack) > 0) {
    FieldText(stack, 0, "name", where, sizeof where);
    FieldText(stack, 0, "file", file, sizeof file);
    const host::Array* line = host::GetField(stack, 0, "line");
    int32_t at = 0;
    if (line == nullptr || !CodeOf(line, at)) at = 0;
    return CException::Printf(identifier,
                              "%s\n  in %s at line %d (%s); algorithm %s "
                              "stopped",
                              message, where, static_cast<int>(at),
                              file[0] != '\0' ? file : "no file", name);
  }
  return CException::Printf(identifier, "%s\n  algorithm %s stopped", message,
                            name);
}

}  // namespace

int CDravik::SetNames(const host::Array* names) {
  ReleaseNames();
  size_t length = host::ElementCount(names) + 1;
  if (length <= 1) return 0;
  m_names.Reset(length);
  if (host::GetString(names, m_names.get(), length) != 0) {
    throw CException("dravik:badName",
                     "mxGetString returned a bad exit status!");
  }
  char* slash = std::strchr(m_names.get(), '/');
  int count = 1;
  if (slash != nullptr && slash[1] != '\0') {
    *slash = '\0';
    m_pName2 = slash + 1;
    count = 2;
  }
  CheckNames();
  return count;
}

void CDravik::CheckNames() {
  if (m_names.get() != nullptr) CheckName(m_names.get());
  if (m_pName2 != nullptr) CheckName(m_pName2);
  int32_t code = 0;
  m_bGuarded = m_names.get() != nullptr && ExistCode(kGuard, code) && Callable(code);
}

const char* CDravik::KeepAlgorithmErrorId(const char* id) {
  std::strncpy(m_AlgorithmErrorId, id, sizeof m_AlgorithmErrorId - 1);
  m_AlgorithmErrorId[sizeof m_AlgorithmErrorId - 1] = '\0';
  return m_AlgorithmErrorId;
}

void CallAlgorithm(int j, CDravik& context) {
  const char* name = context.GetName(j);
  Require(name != nullptr, "CallAlgorithm: the algorithm has no name");
  host::Array* handle = MakeHandle(context);
  host::Array* out[] = {nullptr};
  int status;
  {
    host::ModuleLock lock;
    if (context.Guarded()) {
      host::Array* text = host::CreateString(name);
      host::Array* in[] = {text, handle};
      status = host::CallFunction(1, out, 2, in, kGuard);
      host::Destroy(text);
    } else {
      host::Array* in[] = {handle};
      status = host::CallFunction(0, nullptr, 1, in, name);
    }
  }
  ReleaseHandle(handle);
  Owned error(out[0]);
  context.RethrowPending();
  if (status == 0 && host::IsStruct(error.get())) {
    throw AlgorithmError(error.get(), name, context);
  }
  if (status != 0) {
    throw CException::Formatted("dravik:unhandledException",
                                "Unhandled exception in %s", name);
  }
}

void CDravik::RunAlgorithm(int j) {
  // Values of the previous algorithm's run name nothing in this one.
  m_Tags.Begin();
  CallAlgorithm(j, *this);
}

}  // namespace dravik
