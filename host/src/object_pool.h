// The pool that scene objects come from: it also tells whether a pooled object still lives.
#pragma once
#include "block_pool.h"

namespace host {

// nullptr when objects are not pooled (under AddressSanitizer every object has a block of its
// own, so that a freed one stays poisoned).
BlockPool* ObjectPool();

}  // namespace host
