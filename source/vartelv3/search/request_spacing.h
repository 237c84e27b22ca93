// Keeps the requests to a service at least an interval apart, measured from the end of one
// request to the start of the next, as a public service's usage policy asks.
#pragma once
#include <chrono>
#include <optional>

namespace vartel {

class RequestSpacing {
 public:
  using Clock = std::chrono::steady_clock;

  // The time source; tests hand in their own so that nothing really sleeps.
  class Timer {
   public:
    virtual ~Timer() = default;
    virtual Clock::time_point Now() = 0;
    virtual void SleepFor(Clock::duration duration) = 0;
  };

  explicit RequestSpacing(Timer& timer) : timer_(timer) {}

  // Returns once interval has passed since the previous request ended; at once before the
  // first request and when interval is 0.
  void WaitForTurn(Clock::duration interval);
  void RequestEnded();

 private:
  Timer& timer_;
  std::optional<Clock::time_point> lastEnd_;
};

// The steady clock and a real sleep.
RequestSpacing::Timer& SteadyTimer();

// Seconds as a plain decimal number from 0 to 60 ("1", "0.2", "0"); no text, or anything
// else, gives fallback.
RequestSpacing::Clock::duration SpacingFromText(const char* text, RequestSpacing::Clock::duration fallback);

}  // namespace vartel
