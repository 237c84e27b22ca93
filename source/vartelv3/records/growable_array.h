// The growable array: elements kept in order in one block from the host's allocator.
#pragma once
#include <new>
#include <type_traits>

#include "host/memory.h"
#include "host/types.h"
#include "vartelv3/records/records.h"

namespace vartel {

using host::Int64;

template <typename T>
class GrowableArray {
 public:
  GrowableArray() = default;
  ~GrowableArray() { Flush(); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;

  // The capacity after `capacity` when the array must grow: half again, rounded up to a
  // whole multiple of 16 (16, 32, 64, 112, 176, ...).
  static Int64 NextCapacity(Int64 capacity) {
    Int64 n = (capacity * 3 + 3) / 2;
    if (n == 0 || n % 16 != 0) n = (n / 16 + 1) * 16;
    return n;
  }

  // Adds a copy at the end and answers it; nullptr, with nothing changed, when the storage
  // cannot grow.
  T* Append(const T& element) {
    if (count_ + 1 <= capacity_) {
      T* slot = new (block_ + count_) T(element);
      ++count_;
      return slot;
    }
    const Int64 n = NextCapacity(capacity_);
    T* grown = Grow(n, element);
    if (!grown) return nullptr;
    block_ = grown;
    capacity_ = n;
    return block_ + count_++;
  }

  // Destroys every element, last first, and frees the block.
  void Flush() {
    if (capacity_ > 0) {
      for (Int64 i = count_; i-- > 0;) block_[i].~T();
      host::Free(block_);
    }
    count_ = 0;
    capacity_ = 0;
  }

  Int64 Count() const { return count_; }
  Int64 Capacity() const { return capacity_; }
  const T* Block() const { return block_; }
  bool Contains(Int64 index) const { return index >= 0 && index < count_; }
  T& operator[](Int64 i) { return block_[i]; }
  const T& operator[](Int64 i) const { return block_[i]; }

 private:
  // Plain numbers grow in place through the host's reallocation.
  static constexpr bool kReallocates = std::is_arithmetic<T>::value;

  // A block of n places holding the old elements and, at index count_, the new one.
  T* Grow(Int64 n, const T& element) {
    if constexpr (kReallocates) {
      const T value = element;  // the element may live in the block that moves
      void* block = host::Realloc(block_, n * static_cast<Int64>(sizeof(T)));
      if (!block) return nullptr;
      T* typed = static_cast<T*>(block);
      typed[count_] = value;
      return typed;
    } else {
      void* block = host::Alloc(n * static_cast<Int64>(sizeof(T)));
      if (!block) return nullptr;
      T* typed = static_cast<T*>(block);
      // Copy the new element first: it may be one of the elements about to move.
      new (typed + count_) T(element);
      for (Int64 i = 0; i < count_; ++i) {
        new (typed + i) T(block_[i]);
        block_[i].~T();
      }
      if (block_) host::Free(block_);
      return typed;
    }
  }

  T* block_ = nullptr;
  Int64 count_ = 0;
  Int64 capacity_ = 0;
};

using CityRecordArray = GrowableArray<CityRecord>;
using CityEntryArray = GrowableArray<CityEntry>;
using OsmPlaceArray = GrowableArray<OsmPlace>;
using StringArray = GrowableArray<String>;
using FloatArray = GrowableArray<host::Float>;
using Int64Array = GrowableArray<Int64>;
using VectorArray = GrowableArray<host::Vector>;

// The module's names for the operations on each kind of array.
inline CityRecord* AppendCityRecord(CityRecordArray& a, const CityRecord& r) { return a.Append(r); }
inline void FlushCityRecords(CityRecordArray& a) { a.Flush(); }
inline CityEntry* AppendCityEntry(CityEntryArray& a, const CityEntry& e) { return a.Append(e); }
inline OsmPlace* AppendCityEntry(OsmPlaceArray& a, const OsmPlace& p) { return a.Append(p); }
inline void FlushCityEntries(CityEntryArray& a) { a.Flush(); }
inline void FlushCityEntries(OsmPlaceArray& a) { a.Flush(); }
inline String* AppendString(StringArray& a, const String& s) { return a.Append(s); }
inline void FlushStrings(StringArray& a) { a.Flush(); }
inline host::Float* AppendFloat(FloatArray& a, host::Float f) { return a.Append(f); }

}  // namespace vartel
