// Copyright (C) 2026 The dravik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Storage of the graph manager: construction, copies, views, growth, data
// point changes and the take-over of another context's graph.
#include "graph/graph_manager.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/memory.h"

namespace dravik {
namespace {

constexpr int64_t kLargestCount = 2147483647;

template <class T>
HostArray<T> NewZeroed(int64_t n) {
  if (n <= 0) return HostArray<T>();
  HostArray<T> array(static_cast<size_t>(n));
  std::memset(array.get(), 0, static_cast<size_t>(n) * sizeof(T));
  return array;
}

// Copies n entries (nothing when n <= 0).
template <class T>
void CopyEntries(T* to, const T* from, int64_t n) {
  if (n > 0) std::memcpy(to, from, static_cast<size_t>(n) * sizeof(T));
}

int32_t Clamp(int32_t count, int32_t capacity) {
  return std::max(0, std::min(count, capacity));
}

// The next capacity of a storage that doubles from `start`.
int32_t Doubled(int32_t capacity, int32_t start, int64_t limit) {
  int64_t next = capacity == 0 ? start : 2 * static_cast<int64_t>(capacity);
  if (next > limit) {
    throw CException("dravik:graphTooLarge",
                     "The computational graph is too large.");
  }
  return static_cast<int32_t>(next);
}

// A storage of `algorithms` blocks of `capacity` entries whose block k holds
// the first count(k) entries of block k of `old` (blocks of `old_capacity`,
// none when `old` is null). The old storage is only read, so a failed
// allocation leaves the graph as it was.
template <class T, class Count>
HostArray<T> Regrown(const T* old, int32_t old_capacity, int32_t capacity,
                     int32_t algorithms, Count count) {
  HostArray<T> fresh =
      NewZeroed<T>(static_cast<int64_t>(capacity) * algorithms);
  if (old == nullptr) return fresh;
  for (int32_t k = 0; k < algorithms; ++k) {
    CopyEntries(fresh.get() + static_cast<int64_t>(k) * capacity,
                old + static_cast<int64_t>(k) * old_capacity,
                Clamp(count(k), old_capacity));
  }
  return fresh;
}

// The three operation arrays regrown to `capacity` operations per
// algorithm, keeping the first count(k) operations of algorithm k. With one
// algorithm its operations follow the data size's entries of the inputs;
// with two, algorithm k's block starts at k * capacity. Every array is
// allocated before any is replaced, so a failed allocation leaves the graph
// as it was.
template <class Count>
void RegrowOperations(HostArray<int32_t>* const (&arrays)[3], bool single,
                      int32_t data_size, int32_t algorithms,
                      int32_t old_capacity, int32_t capacity, Count count) {
  const int64_t length = single ? static_cast<int64_t>(data_size) + capacity
                                : 2 * static_cast<int64_t>(capacity);
  HostArray<int32_t> grown[3];
  for (int a = 0; a < 3; ++a) {
    grown[a] = NewZeroed<int32_t>(length);
    if (arrays[a]->get() == nullptr) continue;
    for (int32_t k = 0; k < algorithms; ++k) {
      const int64_t from = single ? data_size : k * int64_t{old_capacity};
      const int64_t to = single ? data_size : k * int64_t{capacity};
      CopyEntries(grown[a].get() + to, arrays[a]->get() + from,
                  Clamp(count(k), old_capacity));
    }
  }
  for (int a = 0; a < 3; ++a) *arrays[a] = std::move(grown[a]);
}

}  // namespace

CGraphManager::CGraphManager(double* data, int32_t size, int32_t algorithms)
    : m_nDataSize(size), m_pData(data), m_nAlgorithms(algorithms) {
  Require(algorithms == 1 || algorithms == 2,
          "CGraphManager: one or two algorithms");
  Reset();
  m_cons = NewZeroed<double>(static_cast<int64_t>(m_nAlgorithms) *
                              m_nConstantCapacity);
}

CGraphManager::CGraphManager(const CGraphManager& other)
    : m_nDataSize(other.m_nDataSize),
      m_pData(other.m_pData),
      m_nAlgorithms(other.m_nAlgorithms) {
  const int32_t algorithms = m_nAlgorithms;
  // Counts of a pass that only counted are not in storage: such a copy has
  // no operation storage either, so that its next pass stores everything
  // instead of keeping columns that were never filled. The same holds when
  // the source's operation counts are 0 (a failed pass that recorded none):
  // outputs without operations name nothing, so none are copied, and the
  // copy stays a manager without storage rather than one whose outputs
  // outlive their operations.
  const int32_t operations =
      std::max(other.m_nOperations[0], other.m_nOperations[1]);
  const bool stored = other.m_left.get() != nullptr && operations > 0;
  m_nOperationCapacity = stored ? operations : 0;
  m_nConstantCapacity = std::max(other.m_nConstants[0], other.m_nConstants[1]);
  m_nOutputCapacity = stored ? other.m_nOutputs : 0;
  int64_t op_length =
      algorithms == 1 ? static_cast<int64_t>(m_nDataSize) + m_nOperationCapacity
                      : 2 * static_cast<int64_t>(m_nOperationCapacity);
  if (m_nOperationCapacity > 0) {
    m_left = NewZeroed<int32_t>(op_length);
    m_oper = NewZeroed<int32_t>(op_length);
    m_right = NewZeroed<int32_t>(op_length);
  }
  m_cons =
      NewZeroed<double>(static_cast<int64_t>(algorithms) * m_nConstantCapacity);
  m_out =
      NewZeroed<int32_t>(static_cast<int64_t>(algorithms) * m_nOutputCapacity);
  for (int k = 0; k < 2; ++k) {
    m_nOperations[k] = other.m_nOperations[k];
    m_nConstants[k] = other.m_nConstants[k];
    m_bRecordAnew[k] = other.m_bRecordAnew[k];
    m_guards[k] = other.m_guards[k];
    m_kept[k] = other.m_kept[k];
  }
  m_nInputs = other.m_nInputs;
  m_nOutputs = other.m_nOutputs;
  m_nTop = other.m_nTop;
  m_nRecording = other.m_nRecording;
  m_bComplete = other.m_bComplete;
  if (other.m_ownedData.get() != nullptr && other.m_pData == other.m_ownedData.get()) {
    OwnDataCopy(other.m_pData, m_nDataSize);
  }

  // Contents, column by column; only what the source really holds is read.
  for (int32_t k = 0; k < algorithms; ++k) {
    CopyEntries(m_cons.get() + k * m_nConstantCapacity,
                other.m_cons.get() + k * other.m_nConstantCapacity,
                Clamp(other.m_nConstants[k], other.m_nConstantCapacity));
    // Only into storage this copy has: the source may hold outputs that
    // the copy does not take (see above).
    if (m_out.get() != nullptr && other.m_out.get() != nullptr) {
      CopyEntries(m_out.get() + k * m_nOutputCapacity,
                  other.m_out.get() + k * other.m_nOutputCapacity,
                  Clamp(std::min(other.m_nOutputs, m_nOutputCapacity),
                        other.m_nOutputCapacity));
    }
    if (other.m_left.get() == nullptr || m_left.get() == nullptr) continue;
    int64_t from =
        algorithms == 1 ? other.m_nDataSize : k * other.m_nOperationCapacity;
    int64_t to = algorithms == 1 ? m_nDataSize : k * m_nOperationCapacity;
    int32_t n = Clamp(other.m_nOperations[k], other.m_nOperationCapacity);
    CopyEntries(m_left.get() + to, other.m_left.get() + from, n);
    CopyEntries(m_oper.get() + to, other.m_oper.get() + from, n);
    CopyEntries(m_right.get() + to, other.m_right.get() + from, n);
  }
}

CGraphManager::~CGraphManager() {
  if (m_pActive != nullptr) m_pActive->Orphan();
}

void CGraphManager::RunUserAlgorithm(int algorithm, CPassContext& context) {
  context.RunAlgorithm(algorithm);
}

void CGraphManager::Reset() {
  m_constantIndex.Forget();
  m_nOperationCapacity = 0;
  m_nConstantCapacity = kStartConstants;
  m_nOutputCapacity = 0;
  m_cons.Reset(0);
  m_left.Reset(0);
  m_oper.Reset(0);
  m_right.Reset(0);
  m_out.Reset(0);
  m_nOperations[0] = m_nOperations[1] = 0;
  m_nConstants[0] = m_nConstants[1] = 0;
  m_nInputs = 0;
  m_nOutputs = 0;
  m_nTop = 0;
  m_bRecordAnew[0] = true;
  m_bRecordAnew[1] = m_nAlgorithms == 2;
  m_nRecording = 0;
  m_bComplete = false;
  m_guards[0].Clear();
  m_guards[1].Clear();
  m_kept[0].Clear();
  m_kept[1].Clear();
}

void CGraphManager::ReleaseStorage() {
  m_cons.Reset(0);
  m_left.Reset(0);
  m_oper.Reset(0);
  m_right.Reset(0);
  m_out.Reset(0);
}

void CGraphManager::DetachRecorder(const CGraphRecorder* recorder) {
  if (m_pActive == recorder) m_pActive = nullptr;
}

int32_t* CGraphManager::Scratch(int32_t n) {
  if (m_nScratch < n) {
    m_scratch.Reset(static_cast<size_t>(n));
    m_nScratch = n;
  }
  return m_scratch.get();
}

bool CGraphManager::RecordAnew(int32_t algorithm) const {
  if (algorithm == 1) return m_bRecordAnew[0];
  if (algorithm == 2) return m_bRecordAnew[1];
  return false;
}

int32_t CGraphManager::Operations(int32_t algorithm) const {
  if (algorithm == 1) return m_nOperations[0];
  if (algorithm == 2) return m_nOperations[1];
  return 0;
}

int32_t CGraphManager::Constants(int32_t algorithm) const {
  if (algorithm == 1) return m_nConstants[0];
  if (algorithm == 2) return m_nConstants[1];
  return 0;
}

RecorderViews CGraphManager::ViewsForRecorder() const {
  RecorderViews v;
  v.operation_capacity = m_nOperationCapacity;
  v.data_size = m_nDataSize;
  v.constant_capacity = m_nConstantCapacity;
  v.output_capacity = m_nOutputCapacity;
  v.left = m_left.get();
  v.oper = m_oper.get();
  v.right = m_right.get();
  v.out = m_out.get();
  v.cons = m_cons.get();
  v.data = m_pData;
  const bool second = m_nRecording == 2;
  if (m_nRecording != 0 && m_left.get() != nullptr) {
    int32_t offset = m_nAlgorithms == 1 ? m_nDataSize
                     : second           ? m_nOperationCapacity
                                        : 0;
    v.left += offset;
    v.oper += offset;
    v.right += offset;
  }
  if (second && m_cons.get() != nullptr) v.cons += m_nConstantCapacity;
  if (second && m_left.get() != nullptr && m_out.get() != nullptr) {
    v.out += m_nOutputCapacity;
  }
  return v;
}

void CGraphManager::GrowConstants(CGraphRecorder& recorder) {
  if (m_nRecording == 0) return;
  const int32_t old_capacity = m_nConstantCapacity;
  const int32_t capacity =
      Doubled(old_capacity, kStartConstants, kLargestCount / m_nAlgorithms);
  m_cons = Regrown(m_cons.get(), old_capacity, capacity, m_nAlgorithms,
                   [&](int32_t k) {
                     return k + 1 == m_nRecording ? recorder.Constants()
                                                  : m_nConstants[k];
                   });
  m_nConstantCapacity = capacity;
  recorder.Refresh();
}

void CGraphManager::GrowOperations(CGraphRecorder& recorder) {
  if (m_nRecording == 0) return;
  const int32_t old_capacity = m_nOperationCapacity;
  const bool single = m_nAlgorithms == 1;
  const int32_t capacity =
      Doubled(old_capacity, kStartOperations,
              single ? kLargestCount - m_nDataSize : kLargestCount / 2);
  RegrowOperations({&m_left, &m_oper, &m_right}, single, m_nDataSize,
                   m_nAlgorithms, old_capacity, capacity, [&](int32_t k) {
                     return k + 1 == m_nRecording ? recorder.Operations()
                                                  : m_nOperations[k];
                   });
  m_nOperationCapacity = capacity;
  recorder.Refresh();
}

void CGraphManager::GrowOutputs(CGraphRecorder& recorder) {
  if (m_nRecording == 0) return;
  const int32_t old_capacity = m_nOutputCapacity;
  const int32_t capacity =
      Doubled(old_capacity, kStartOutputs, kLargestCount / m_nAlgorithms);
  m_out = Regrown(m_out.get(), old_capacity, capacity, m_nAlgorithms,
                  [&](int32_t k) {
                    return k + 1 == m_nRecording ? recorder.Outputs()
                                                 : m_nOutputs;
                  });
  m_nOutputCapacity = capacity;
  recorder.Refresh();
}

void CGraphManager::MarkForRecording() {
  m_bRecordAnew[0] = true;
  m_bRecordAnew[1] = m_nAlgorithms == 2;
  m_nRecording = 0;
  m_bComplete = false;
  // The kept graphs were recorded under the same conditions as the current
  // one: whatever invalidates it (new parameters, a restart) invalidates
  // them.
  m_kept[0].Clear();
  m_kept[1].Clear();
}

void CGraphManager::SetData(double* data, int32_t size, bool force) {
  m_pData = data;
  if (size != m_nDataSize) {
    MarkForRecording();
    const int64_t growth = static_cast<int64_t>(size) - m_nDataSize;
    if (m_nAlgorithms == 1 && m_left.get() != nullptr &&
        growth < m_nOperationCapacity) {
      // The arrays keep their length: data size + operation capacity.
      m_nOperationCapacity -= static_cast<int32_t>(growth);
    } else {
      const int32_t constants = m_nConstantCapacity;
      ReleaseStorage();
      Reset();
      m_nConstantCapacity = constants;
      m_cons = NewZeroed<double>(static_cast<int64_t>(m_nAlgorithms) *
                                  m_nConstantCapacity);
    }
    m_nDataSize = size;
  } else if (force) {
    MarkForRecording();
  }
  if (m_pActive != nullptr && m_nRecording != 0) m_pActive->Refresh();
}

void CGraphManager::OwnDataCopy(const double* values, int32_t n) {
  HostArray<double> copy = NewZeroed<double>(n);
  CopyEntries(copy.get(), values, values != nullptr ? n : 0);
  m_ownedData = std::move(copy);
  m_pData = m_ownedData.get();
}

void CGraphManager::Adopt(const CGraphRecorder& other) {
  const CGraphManager* source = other.Owner();
  if (source == this) return;
  Require(source != nullptr && other.Usable(),
          "Adopt: the other graph is not being recorded");
  const int32_t column = source->m_nRecording;
  const bool record_anew = source->m_bRecordAnew[0];
  // The branches the other run has taken so far come along with its graph.
  const CGuardSet guards =
      source->m_guards[column == 2 ? 1 : 0];
  // This manager's own recorder is about to be replaced by a copy of the
  // other one; its views die with the storage.
  if (m_pActive != nullptr) m_pActive->Orphan();
  m_pActive = nullptr;
  ReleaseStorage();
  m_nAlgorithms = 1;
  m_nDataSize = source->m_nDataSize;
  OwnDataCopy(source->m_pData, m_nDataSize);
  Reset();
  m_nRecording = 1;

  // The recorder that continues here keeps its constants (they are stored
  // even while counting), so they come over in every case.
  const int32_t constants = other.Constants();
  if (other.CountOnly()) {
    m_nConstantCapacity = std::max(kStartConstants, constants);
    m_cons = NewZeroed<double>(m_nConstantCapacity);
    CopyEntries(m_cons.get(), other.Cons(), constants);
    return;
  }
  Require(column == 1 || column == 2, "Adopt: the other pass records 1 or 2");
  const int32_t operations = other.Operations();
  const int32_t outputs = other.Outputs();
  m_nOperations[0] = operations;
  m_nInputs = other.Inputs();
  m_nOutputs = outputs;
  m_nConstants[0] = constants;
  m_nOperationCapacity = operations;
  m_nConstantCapacity = constants;
  m_nOutputCapacity = outputs + kAdoptSpareOutputs;
  if (operations > 0) {
    int64_t length = static_cast<int64_t>(m_nDataSize) + operations;
    m_left = NewZeroed<int32_t>(length);
    m_oper = NewZeroed<int32_t>(length);
    m_right = NewZeroed<int32_t>(length);
    CopyEntries(m_left.get() + m_nDataSize, other.Left(), operations);
    CopyEntries(m_oper.get() + m_nDataSize, other.Oper(), operations);
    CopyEntries(m_right.get() + m_nDataSize, other.Right(), operations);
  }
  m_cons = NewZeroed<double>(constants);
  CopyEntries(m_cons.get(), other.Cons(), constants);
  m_out = NewZeroed<int32_t>(m_nOutputCapacity);
  CopyEntries(m_out.get(), other.Out(), outputs);
  m_bRecordAnew[0] = record_anew;
  m_guards[0] = guards;
}

CGuardSet& CGraphManager::RecordingGuards() {
  return m_guards[m_nRecording == 2 ? 1 : 0];
}

const CGuardSet& CGraphManager::Guards(int32_t algorithm) const {
  return m_guards[m_nAlgorithms == 2 && algorithm == 2 ? 1 : 0];
}

const CGraphCache& CGraphManager::Kept(int32_t algorithm) const {
  return m_kept[m_nAlgorithms == 2 && algorithm == 2 ? 1 : 0];
}

void CGraphManager::ReserveStorage(int32_t operations, int32_t constants,
                                   int32_t outputs) {
  const bool single = m_nAlgorithms == 1;
  if (operations > m_nOperationCapacity || m_left.get() == nullptr) {
    const int32_t old_capacity = m_nOperationCapacity;
    const int32_t capacity = std::max(operations, old_capacity);
    RegrowOperations({&m_left, &m_oper, &m_right}, single, m_nDataSize,
                     m_nAlgorithms, old_capacity, capacity,
                     [&](int32_t k) { return m_nOperations[k]; });
    m_nOperationCapacity = capacity;
  }
  if (constants > m_nConstantCapacity || m_cons.get() == nullptr) {
    const int32_t capacity = std::max(constants, m_nConstantCapacity);
    m_cons = Regrown(m_cons.get(), m_nConstantCapacity, capacity,
                     m_nAlgorithms,
                     [&](int32_t k) { return m_nConstants[k]; });
    m_nConstantCapacity = capacity;
  }
  if (outputs > m_nOutputCapacity || m_out.get() == nullptr) {
    const int32_t capacity = std::max(outputs, m_nOutputCapacity);
    m_out = Regrown(m_out.get(), m_nOutputCapacity, capacity, m_nAlgorithms,
                    [&](int32_t) { return m_nOutputs; });
    m_nOutputCapacity = capacity;
  }
}

KeptGraph CGraphManager::Snapshot(int32_t k) const {
  GraphArrays g;
  GetGraphArrays(g, k + 1);
  KeptGraph kept;
  if (g.cons != nullptr) kept.cons.assign(g.cons, g.cons + g.constants);
  if (g.left != nullptr) {
    kept.left.assign(g.left, g.left + g.operations);
    kept.oper.assign(g.oper, g.oper + g.operations);
    kept.right.assign(g.right, g.right + g.operations);
  }
  if (g.out != nullptr) kept.out.assign(g.out, g.out + g.outputs);
  kept.guards = m_guards[k];
  kept.top = k == 0 ? m_nTop : 0;
  return kept;
}

void CGraphManager::Restore(int32_t k, KeptGraph&& graph) {
  m_constantIndex.Forget();
  const int32_t operations = graph.Operations();
  const int32_t constants = graph.Constants();
  const int32_t outputs = graph.Outputs();
  ReserveStorage(operations, constants, outputs);
  const bool single = m_nAlgorithms == 1;
  const int64_t at = single ? m_nDataSize : k * m_nOperationCapacity;
  CopyEntries(m_left.get() + at, graph.left.data(), operations);
  CopyEntries(m_oper.get() + at, graph.oper.data(), operations);
  CopyEntries(m_right.get() + at, graph.right.data(), operations);
  CopyEntries(m_cons.get() + k * m_nConstantCapacity, graph.cons.data(),
              constants);
  CopyEntries(m_out.get() + k * m_nOutputCapacity, graph.out.data(), outputs);
  m_nOperations[k] = operations;
  m_nConstants[k] = constants;
  m_nOutputs = outputs;
  m_guards[k] = std::move(graph.guards);
  if (k == 0) m_nTop = graph.top;
}

void CGraphManager::GetGraphArrays(GraphArrays& arrays,
                                   int32_t algorithm) const {
  const bool second = m_nAlgorithms == 2 && algorithm == 2;
  const int32_t k = second ? 1 : 0;
  arrays.constants = Clamp(m_nConstants[k], m_cons.get() ? m_nConstantCapacity : 0);
  arrays.operations =
      Clamp(m_nOperations[k], m_left.get() ? m_nOperationCapacity : 0);
  arrays.outputs = Clamp(m_nOutputs, m_out.get() ? m_nOutputCapacity : 0);
  arrays.cons = m_cons.get();
  arrays.left = m_left.get();
  arrays.oper = m_oper.get();
  arrays.right = m_right.get();
  arrays.out = m_out.get();
  const CGuardSet& guards = m_guards[k];
  arrays.guard_count = guards.Size();
  arrays.guards = guards.Items().data();
  arrays.out_are_nodes = m_nAlgorithms == 1;
  if (m_left.get() == nullptr) return;
  if (m_nAlgorithms == 1) {
    arrays.left += m_nDataSize;
    arrays.oper += m_nDataSize;
    arrays.right += m_nDataSize;
  } else if (second) {
    if (arrays.cons != nullptr) arrays.cons += m_nConstantCapacity;
    arrays.left += m_nOperationCapacity;
    arrays.oper += m_nOperationCapacity;
    arrays.right += m_nOperationCapacity;
    if (arrays.out != nullptr) arrays.out += m_nOutputCapacity;
  }
}

int64_t CGraphManager::ReservedBytes() const {
  const int64_t ops = m_nOperationCapacity;
  const int64_t outs = m_nOutputCapacity;
  const int64_t cons = m_nConstantCapacity;
  // The constant index exists only while a pass records.
  const int64_t kept =
      m_kept[0].Bytes() + m_kept[1].Bytes() + m_constantIndex.Bytes();
  if (m_nAlgorithms == 1) {
    return 4 * (3 * (ops + m_nDataSize) + outs) + 8 * cons + kept;
  }
  return 4 * (6 * ops + 2 * outs) + 16 * cons + kept;
}

int64_t CGraphManager::UsedBytes() const {
  const int64_t outs = m_nOutputs;
  const int64_t kept = m_kept[0].Bytes() + m_kept[1].Bytes();
  if (m_nAlgorithms == 1) {
    return 4 * (3 * (static_cast<int64_t>(m_nOperations[0]) + m_nInputs) +
                outs) +
           8 * static_cast<int64_t>(m_nConstants[0]) + kept;
  }
  return 4 * (3 * (static_cast<int64_t>(m_nOperations[0]) + m_nOperations[1]) +
              2 * outs) +
         8 * (static_cast<int64_t>(m_nConstants[0]) + m_nConstants[1]) + kept;
}

}  // namespace dravik
