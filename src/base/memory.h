// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Objects and arrays on the host's persistent allocator.
//
// Every allocation of the module goes through host::Allocate so that contexts
// survive between host calls and the test host can count what is outstanding.
// The two allocation operations are the one part of the host adapter that
// the base layer uses: they are declared here, and every host backend
// defines them (host_mex.cpp over the host's persistent allocator, the test
// host over counted blocks).
#ifndef DRAVIK_BASE_MEMORY_H
#define DRAVIK_BASE_MEMORY_H

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>


namespace dravik {

namespace host {

// Persistent allocation: the block survives between host calls until
// Release. Allocate never returns null (the host raises on exhaustion).
void* Allocate(size_t bytes);
void Release(void* block);

}  // namespace host

// Constructs a T in a persistent host block.
template <class T, class... Args>
T* New(Args&&... args) {
  void* block = host::Allocate(sizeof(T));
  try {
    return new (block) T(std::forward<Args>(args)...);
  } catch (...) {
    host::Release(block);
    throw;
  }
}

// Destroys an object made by New; null is allowed. An object reached
// through a base class is released from the start of its whole block.
template <class T>
void Delete(T* object) {
  if (object == nullptr) return;
  const void* block;
  if constexpr (std::is_polymorphic_v<T>) {
    block = dynamic_cast<const void*>(object);
  } else {
    block = object;
  }
  object->~T();
  host::Release(const_cast<void*>(block));
}

// The deleter of HostPtr.
struct HostDelete {
  template <class T>
  void operator()(T* object) const {
    Delete(object);
  }
};

// Sole ownership of an object made by New: destroyed and released when the
// owner goes, on every way out.
template <class T>
using HostPtr = std::unique_ptr<T, HostDelete>;

// Constructs a T in a persistent host block, owned by the result.
template <class T, class... Args>
HostPtr<T> MakeHost(Args&&... args) {
  return HostPtr<T>(New<T>(std::forward<Args>(args)...));
}

// An uninitialised array of n trivially copyable elements; null when n is 0.
template <class T>
T* NewArray(size_t n) {
  if (n == 0) return nullptr;
  return static_cast<T*>(host::Allocate(n * sizeof(T)));
}

// Releases an array made by NewArray and clears the pointer.
template <class T>
void DeleteArray(T*& array) {
  if (array != nullptr) host::Release(array);
  array = nullptr;
}

// An array of n trivially copyable elements in a host block, owned by the
// object: released when it is destroyed or given a new size. The host
// allocator stays in use (rather than std::vector) where a block must
// survive between host calls or be counted by the test host; the type makes
// the release automatic on every way out.
template <class T>
class HostArray {
 public:
  HostArray() = default;
  explicit HostArray(size_t n) : m_pData(NewArray<T>(n)) {}
  HostArray(const HostArray&) = delete;
  HostArray& operator=(const HostArray&) = delete;
  HostArray(HostArray&& other) noexcept : m_pData(other.m_pData) {
    other.m_pData = nullptr;
  }
  HostArray& operator=(HostArray&& other) noexcept {
    if (this != &other) {
      DeleteArray(m_pData);
      m_pData = other.m_pData;
      other.m_pData = nullptr;
    }
    return *this;
  }
  ~HostArray() { DeleteArray(m_pData); }

  // Releases the present block and takes one of n elements (uninitialised;
  // none when n is 0).
  void Reset(size_t n) {
    DeleteArray(m_pData);
    m_pData = NewArray<T>(n);
  }
  T* get() const { return m_pData; }
  // Reads as the plain array it holds, so that an owned array is passed to
  // the numerical routines (which take plain arrays) as it is.
  operator T*() const { return m_pData; }
  // Exchanges the blocks of two arrays.
  void swap(HostArray& other) noexcept { std::swap(m_pData, other.m_pData); }

 private:
  T* m_pData = nullptr;
};

}  // namespace dravik

#endif  // DRAVIK_BASE_MEMORY_H
