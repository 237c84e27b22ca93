// The host's allocator.
#pragma once
#include <new>
#include <utility>

#include "host/faults.h"
#include "host/types.h"

namespace host {

// A block of size bytes, or nullptr when there is no memory (or the size is negative).
void* Alloc(Int64 size);
// Resizes keeping the contents; nullptr in: a new block; nullptr out: failure, old block untouched.
void* Realloc(void* block, Int64 size);
void FreeBlock(void* block);

// Frees a block; ignores null and leaves the pointer null.
template <typename T>
void Free(T*& block) {
  if (block) FreeBlock(static_cast<void*>(block));
  block = nullptr;
}

// Constructs an object in a block from the host's allocator; nullptr on failure.
template <typename T, typename... Args>
T* New(Args&&... args) {
  void* p = Alloc(static_cast<Int64>(sizeof(T)));
  if (!p) return nullptr;
  return new (p) T(std::forward<Args>(args)...);
}

// Destroys an object made with New and returns its block; ignores null.
template <typename T>
void Delete(T*& obj) {
  if (!obj) return;
  obj->~T();
  FreeBlock(static_cast<void*>(obj));
  obj = nullptr;
}

// Counts of live blocks, for leak checks in tests.
Int64 LiveBlocks();

}  // namespace host
