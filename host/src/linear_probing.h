// The one rule shared by the host's open-addressed tables (linear probing, no tombstones).
#pragma once
#include <cstddef>

namespace host {

// When the slot hole is freed, the entry at slot i further along the same run (whose home slot
// is home) stays where it is if moving it back into the hole would put it before its home slot,
// where no search for it would look. Indices wrap around the table.
inline bool StaysAfterHole(std::size_t home, std::size_t hole, std::size_t i) {
  return hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
}

}  // namespace host
