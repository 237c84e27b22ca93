/*
 * Waits out the gap between requests against a clock that can be swapped, and reads a spacing from
 * text. WaitForTurn measures from the time RequestEnded last recorded, so callers call
 * RequestEnded after each request; before the first one there is nothing to wait for.
 */
#include "vartelv3/search/request_spacing.h"

#include <charconv>
#include <cstring>
#include <thread>

namespace vartel {

namespace {

// Longer than any sound spacing; it also keeps the conversion to clock ticks in range.
constexpr double kLongestSpacingSeconds = 60;

class SteadyClockTimer : public RequestSpacing::Timer {
 public:
  RequestSpacing::Clock::time_point Now() override { return RequestSpacing::Clock::now(); }
  void SleepFor(RequestSpacing::Clock::duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

void RequestSpacing::WaitForTurn(Clock::duration interval) {
  if (!lastEnd_ || interval <= Clock::duration::zero()) return;
  // A request that ended at 10 s with a 1 s interval makes the next one wait until 11 s.
  const Clock::time_point due = *lastEnd_ + interval;
  // A sleep may end early; look at the clock again.
  for (Clock::time_point now = timer_.Now(); now < due; now = timer_.Now()) timer_.SleepFor(due - now);
}

void RequestSpacing::RequestEnded() { lastEnd_ = timer_.Now(); }

RequestSpacing::Timer& SteadyTimer() {
  static SteadyClockTimer timer;
  return timer;
}

RequestSpacing::Clock::duration SpacingFromText(const char* text, RequestSpacing::Clock::duration fallback) {
  if (!text || !*text) return fallback;
  const char* end = text + std::strlen(text);
  double seconds = -1;
  const auto [stop, error] = std::from_chars(text, end, seconds, std::chars_format::fixed);
  // The negated range test also turns away NaN; "0.2" passes, while "1e3" stops at 'e' and "-1" is
  // out of range.
  if (error != std::errc() || stop != end || !(seconds >= 0 && seconds <= kLongestSpacingSeconds)) return fallback;
  return std::chrono::duration_cast<RequestSpacing::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace vartel
