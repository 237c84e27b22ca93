// The host's allocator: plain malloc with a count of live blocks and failure injection.
#include "host/memory.h"

#include <atomic>
#include <cstdlib>

namespace host {

namespace {
std::atomic<Int64> g_liveBlocks{0};

// malloc(0) may answer null; every request of zero bytes gets a real block.
std::size_t BytesFor(Int64 size) { return size > 0 ? static_cast<std::size_t>(size) : 1; }
}  // namespace

void* Alloc(Int64 size) {
  if (faults::ShouldFail(AllocKind::kBlock)) return nullptr;
  // A negative size is a miscalculated one: no block can serve it.
  if (size < 0) return nullptr;
  void* p = std::malloc(BytesFor(size));
  if (p) ++g_liveBlocks;
  return p;
}

void* Realloc(void* block, Int64 size) {
  if (!block) return Alloc(size);
  if (faults::ShouldFail(AllocKind::kBlock) || size < 0) return nullptr;
  // realloc leaves the old block untouched when it fails.
  return std::realloc(block, BytesFor(size));
}

void FreeBlock(void* block) {
  if (!block) return;
  std::free(block);
  --g_liveBlocks;
}

Int64 LiveBlocks() { return g_liveBlocks.load(); }

}  // namespace host
