// Blocks of one size carved from large slabs, for things a big scene makes by the hundred
// thousand: one allocation per slab instead of one per object, and freed blocks are reused.
// The pool knows which of its blocks are handed out, so that a block's owner needs no table of
// its own to tell a live block from a freed one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class BlockPool {
 public:
  explicit BlockPool(std::size_t blockSize);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of the pool's size (the size given, rounded up to the alignment); throws
  // std::bad_alloc like operator new.
  void* Take();
  void Give(void* block);

  // Whether p lies in one of the pool's slabs (live or not).
  bool Owns(const void* p) const { return FindSlab(p) != nullptr; }
  // Whether p is the start of a block handed out and not given back.
  bool IsTaken(const void* p) const;
  std::size_t TakenCount() const { return taken_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Slab {
    std::uintptr_t base;
    std::vector<std::uint64_t> taken;  // a bit for each block
  };
  const Slab* FindSlab(const void* p) const;
  // The place of the first slab whose base is not below base.
  std::size_t FirstSlabFrom(std::uintptr_t base) const;
  Slab* FindSlab(const void* p) { return const_cast<Slab*>(static_cast<const BlockPool*>(this)->FindSlab(p)); }
  void Mark(void* block, bool taken);

  std::size_t size_;
  FreeBlock* free_ = nullptr;
  char* slabNext_ = nullptr;
  char* slabEnd_ = nullptr;
  std::vector<Slab> slabs_;  // by base address
  std::size_t taken_ = 0;
};

}  // namespace host
