/*
 * Each Pause checks the steady clock against the deadline fixed at construction, sleeps the
 * current step cut to the time left, then doubles the step: 1, 2, 4, 8, 16, 32, then 50 ms.
 */
#include "growing_pauses.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {

constexpr std::chrono::milliseconds kLongestPause(50);

}  // namespace

GrowingPauses::GrowingPauses(std::chrono::seconds bound) : deadline_(std::chrono::steady_clock::now() + bound) {}

bool GrowingPauses::Pause() {
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline_) return false;
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(next_, deadline_ - now));
  next_ = std::min(next_ * 2, kLongestPause);
  return true;
}

}  // namespace host
