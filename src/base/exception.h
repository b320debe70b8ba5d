// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Layer base (src/base): failure records, codes and their catalogue, host
// errors as plain data, memory on the persistent allocator, text, and the
// operator table. It uses nothing of the module; its allocation operations
// are defined by whichever host backend is linked.
//
// Failure records.
//
// Every failure travels as a CException thrown and caught by value. Codes 0-10
// are counted numerical failures, 11-30 graph and user errors, 17 carries a
// free text of its own, and 31-33 are the search reports (failure_codes.h). A record owns its
// text; copies duplicate it, so every record releases its own text exactly
// once, when it is destroyed or consumed.
#ifndef DRAVIK_BASE_EXCEPTION_H
#define DRAVIK_BASE_EXCEPTION_H

#include <cstdint>

#include "base/failure_codes.h"
#include "base/memory.h"

namespace dravik {

struct HostError;

// The failure codes by name (failure_codes.h holds the list).
enum FailureCode : int32_t {
#define DRAVIK_FAILURE_ENUM(name, number, id, message) name = number,
  DRAVIK_FAILURE_CODES(DRAVIK_FAILURE_ENUM)
#undef DRAVIK_FAILURE_ENUM
};

// Whether a code is a numerical failure of an evaluation: counted, raised in
// the normal mode and silent in the others (codes 0-10, 34-35 of the
// elementary functions, and 36, the square root of 0).
inline bool IsCountedFailure(int32_t code) {
  return (code >= 0 && code <= kUserNumericError) ||
         code == kElementaryDomain || code == kElementaryOverflow ||
         code == kSquareRootOfZero;
}

// The slot of a counted failure in the failure counts: codes 0-10 at 0-10,
// 34 and 35 at 11 and 12. A square root of 0 is a square root failure like
// that of a negative number (slot 1); only its message differs.
inline int32_t CountSlot(int32_t code) {
  if (code == kSquareRootOfZero) return kSquareRootOfNegative;
  return code <= kUserNumericError
             ? code
             : code - kElementaryDomain + kUserNumericError + 1;
}

// The counted failure code of a slot of the failure counts (CountSlot's
// inverse).
inline int32_t CountedCode(int32_t slot) {
  return slot <= kUserNumericError
             ? slot
             : slot - kUserNumericError - 1 + kElementaryDomain;
}

// Number of counted numerical failure codes (0-10, 34 and 35).
constexpr int kCountedFailures = kUserNumericError + 3;

class CException {
 public:
  // A record of `code` without text.
  explicit CException(int32_t code, int32_t count = 0, double value = 0.0,
                      bool first = false);
  // A code 17 record carrying a copy of `text`; `id` is the host message
  // identifier (a string literal, not copied).
  CException(const char* id, const char* text);
  // A code 17 record whose text is `format` with its one "%s" replaced by
  // `argument` (whole, however long).
  static CException Formatted(const char* id, const char* format,
                              const char* argument);
  // A code 17 record whose text is printf-formatted (at most 511 characters).
  static CException Printf(const char* id, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // A record of catalogue `code` whose message is the catalogue's text
  // followed by printf-formatted details (what was expected, what came).
  static CException Detailed(int32_t code, const char* format, ...)
      __attribute__((format(printf, 2, 3)));

  CException(const CException& other);
  CException(CException&& other) noexcept;
  CException& operator=(const CException& other);
  CException& operator=(CException&& other) noexcept;
  ~CException();

  // Releases this record's text and throws a text record of `message`.
  [[noreturn]] void Raise(const char* id, const char* message);
  // At the command level: a code 17 record with a text becomes the host error
  // in `error` when `raise` is set; the text is released in every case.
  void Deliver(bool raise, HostError* error);

  bool HasText() const { return m_text.get() != nullptr; }
  const char* Text() const { return m_text.get(); }
  const char* Id() const { return m_pId; }
  // Releases the text now; the record stays, without text.
  void ReleaseText();
  // Replaces the code of a record without text (used to map per-algorithm
  // failures).
  void SetCode(int32_t code) { m_nCode = code; }

  int32_t m_nCode;
  int32_t m_nCount;
  double m_dValue;
  bool m_bFirst;

 private:
  // The record's own copy of its text (none for a catalogue record).
  HostArray<char> m_text;
  const char* m_pId;

 public:
  int32_t m_nMode;
};

// A broken internal invariant. No command catches it; the entry turns it into
// a host error naming the check.
struct CAssert {
  int32_t m_nValue = 1;
  const char* m_pWhat;
  explicit CAssert(const char* what) : m_pWhat(what) {}
};

// Throws CAssert(what) unless the condition holds.
inline void Require(bool condition, const char* what) {
  if (!condition) throw CAssert(what);
}

}  // namespace dravik

#endif  // DRAVIK_BASE_EXCEPTION_H
