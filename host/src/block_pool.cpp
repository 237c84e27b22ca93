// Blocks of one size from large slabs. The host runs on one thread; slabs live as long as the
// process, since objects may still be freed while statics are torn down at exit.
#include "block_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace host {
namespace {
// One huge page: touching a new slab then costs one page fault instead of 512.
constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
constexpr std::size_t kAlign = alignof(std::max_align_t);

// A slab aligned to its size, so that the kernel can back it with one huge page.
char* NewSlab() {
  void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(std::uintptr_t{kSlabBytes} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + kSlabBytes;
  if (start + 2 * kSlabBytes > tail) munmap(reinterpret_cast<void*>(tail), start + 2 * kSlabBytes - tail);
  auto* slab = reinterpret_cast<char*>(aligned);
  madvise(slab, kSlabBytes, MADV_HUGEPAGE);
  return slab;
}
}  // namespace

BlockPool::BlockPool(std::size_t blockSize)
    : size_((std::max(blockSize, sizeof(FreeBlock)) + kAlign - 1) / kAlign * kAlign) {}

void* BlockPool::Take() {
  if (free_) {
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
  }
  if (static_cast<std::size_t>(slabEnd_ - slabNext_) < size_) {
    slabNext_ = NewSlab();
    slabEnd_ = slabNext_ + kSlabBytes;
  }
  void* block = slabNext_;
  slabNext_ += size_;
  return block;
}

void BlockPool::Give(void* block) {
  if (!block) return;
  free_ = new (block) FreeBlock{free_};
}

}  // namespace host
