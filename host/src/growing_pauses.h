// Waiting for a file that another program holds (a lock, a lease) without end or busy spinning.
#pragma once
#include <chrono>

namespace host {

// Pauses between tries from 1 ms, doubling up to 50 ms: a hold given back soon is seen soon, a
// long one costs little. None reaches past the bound, counted from construction.
class GrowingPauses {
 public:
  explicit GrowingPauses(std::chrono::seconds bound);
  // Sleeps the next pause; false, without sleeping, once the bound has passed.
  bool Pause();

 private:
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds next_{1};
};

}  // namespace host
