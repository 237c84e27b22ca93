// Blocks of one size carved from large slabs, for things a big scene makes by the hundred
// thousand: one allocation per slab instead of one per object, and freed blocks are reused.
#pragma once
#include <cstddef>

namespace host {

class BlockPool {
 public:
  explicit BlockPool(std::size_t blockSize);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of BlockSize bytes; throws std::bad_alloc like operator new.
  void* Take();
  void Give(void* block);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t size_;
  FreeBlock* free_ = nullptr;
  char* slabNext_ = nullptr;
  char* slabEnd_ = nullptr;
};

}  // namespace host
