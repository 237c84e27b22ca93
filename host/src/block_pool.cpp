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
  void* block = nullptr;
  if (free_) {
    block = free_;
    free_ = free_->next;
  } else {
    if (static_cast<std::size_t>(slabEnd_ - slabNext_) < size_) {
      char* slab = NewSlab();
      const auto base = reinterpret_cast<std::uintptr_t>(slab);
      const std::size_t blocks = kSlabBytes / size_;
      const auto at = slabs_.begin() + static_cast<std::ptrdiff_t>(FirstSlabFrom(base));
      slabs_.insert(at, Slab{base, std::vector<std::uint64_t>((blocks + 63) / 64, 0)});
      slabNext_ = slab;
      slabEnd_ = slab + kSlabBytes;
    }
    block = slabNext_;
    slabNext_ += size_;
  }
  Mark(block, true);
  return block;
}

void BlockPool::Give(void* block) {
  if (!block) return;
  Mark(block, false);
  free_ = new (block) FreeBlock{free_};
}

const BlockPool::Slab* BlockPool::FindSlab(const void* p) const {
  // Slabs are aligned to their size: the slab of p starts at p rounded down.
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kSlabBytes} - 1);
  const std::size_t at = FirstSlabFrom(base);
  return at < slabs_.size() && slabs_[at].base == base ? &slabs_[at] : nullptr;
}

std::size_t BlockPool::FirstSlabFrom(std::uintptr_t base) const {
  const auto at = std::lower_bound(slabs_.begin(), slabs_.end(), base,
                                   [](const Slab& s, std::uintptr_t b) { return s.base < b; });
  return static_cast<std::size_t>(at - slabs_.begin());
}

bool BlockPool::IsTaken(const void* p) const {
  const Slab* slab = FindSlab(p);
  if (!slab) return false;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) - slab->base;
  if (offset % size_ != 0 || offset / size_ >= kSlabBytes / size_) return false;
  const std::size_t index = offset / size_;
  return (slab->taken[index / 64] >> (index % 64)) & 1U;
}

void BlockPool::Mark(void* block, bool taken) {
  Slab* slab = FindSlab(block);
  if (!slab) return;  // not a block of this pool
  const std::size_t index = (reinterpret_cast<std::uintptr_t>(block) - slab->base) / size_;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if (taken) {
    slab->taken[index / 64] |= bit;
    ++taken_;
  } else {
    slab->taken[index / 64] &= ~bit;
    --taken_;
  }
}

}  // namespace host
