// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/exception.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/catalogue.h"
#include "base/host_error.h"
#include "base/memory.h"
#include "base/text.h"

namespace dravik {

CException::CException(int32_t code, int32_t count, double value, bool first)
    : m_nCode(code),
      m_nCount(count),
      m_dValue(value),
      m_bFirst(first),
      m_pId(CatalogueId(code)),
      m_nMode(0) {}

CException::CException(const char* id, const char* text)
    : m_nCode(kText),
      m_nCount(0),
      m_dValue(0.0),
      m_bFirst(false),
      m_text(CopyText(text)),
      m_pId(id),
      m_nMode(0) {}

CException CException::Formatted(const char* id, const char* format,
                                 const char* argument) {
  const char* mark = std::strstr(format, "%s");
  if (mark == nullptr) return CException(id, format);
  size_t head = static_cast<size_t>(mark - format);
  size_t middle = std::strlen(argument);
  size_t tail = std::strlen(mark + 2);
  CException record(kText);
  record.m_pId = id;
  record.m_text.Reset(head + middle + tail + 1);
  std::memcpy(record.m_text.get(), format, head);
  std::memcpy(record.m_text.get() + head, argument, middle);
  std::memcpy(record.m_text.get() + head + middle, mark + 2, tail + 1);
  return record;
}

CException CException::Printf(const char* id, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return CException(id, text);
}

CException CException::Detailed(int32_t code, const char* format, ...) {
  char text[512];
  const char* base = CatalogueMessage(code);
  size_t head = std::strlen(base);
  while (head > 0 && base[head - 1] == '\n') --head;
  if (head > 256) head = 256;
  std::memcpy(text, base, head);
  text[head] = ' ';
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + head + 1, sizeof text - head - 1, format, args);
  va_end(args);
  CException record(code);
  record.m_text = CopyText(text);
  return record;
}

CException::CException(const CException& other)
    : m_nCode(other.m_nCode),
      m_nCount(other.m_nCount),
      m_dValue(other.m_dValue),
      m_bFirst(other.m_bFirst),
      m_text(CopyText(other.m_text.get())),
      m_pId(other.m_pId),
      m_nMode(other.m_nMode) {}

CException::CException(CException&& other) noexcept
    : m_nCode(other.m_nCode),
      m_nCount(other.m_nCount),
      m_dValue(other.m_dValue),
      m_bFirst(other.m_bFirst),
      m_text(std::move(other.m_text)),
      m_pId(other.m_pId),
      m_nMode(other.m_nMode) {}

CException& CException::operator=(const CException& other) {
  if (this != &other) *this = CException(other);
  return *this;
}

CException& CException::operator=(CException&& other) noexcept {
  if (this != &other) {
    m_nCode = other.m_nCode;
    m_nCount = other.m_nCount;
    m_dValue = other.m_dValue;
    m_bFirst = other.m_bFirst;
    m_text = std::move(other.m_text);
    m_pId = other.m_pId;
    m_nMode = other.m_nMode;
  }
  return *this;
}

CException::~CException() = default;

void CException::ReleaseText() { m_text.Reset(0); }

void CException::Raise(const char* id, const char* message) {
  ReleaseText();
  throw CException(id, message);
}

void CException::Deliver(bool raise, HostError* error) {
  if (m_text.get() == nullptr) return;
  if (m_nCode == kText && raise && error != nullptr) {
    error->Set(m_pId, m_text.get());
  }
  ReleaseText();
}

}  // namespace dravik
