// The spacing between search requests, on a clock of the test's own: nothing really sleeps.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/faults.h"
#include "host/feedback.h"
#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/param_name.h"
#include "support/search_settings.h"
#include "vartelv3/search/request_spacing.h"
#include "vartelv3/search/search_request.h"

using namespace vartel;

namespace {

using namespace std::chrono_literals;
using Clock = RequestSpacing::Clock;

// Time moves only when the test or a sleep moves it. A sleep may be cut short, as a real one
// may end early.
class FakeTimer : public RequestSpacing::Timer {
 public:
  Clock::time_point Now() override { return now; }
  void SleepFor(Clock::duration duration) override {
    sleeps.push_back(duration);
    // A shortened sleep still advances at least 1ms, so repeated sleeps always reach the target: a
    // 1s sleep moves the clock 501ms and leaves 499ms for the next one. Halving alone could round
    // a small remainder down to nothing and never progress.
    now += shortenSleeps ? duration / 2 + 1ms : duration;
  }

  Clock::time_point now{};
  // These are the requested durations, not how far the clock moved, so they differ once sleeps are
  // shortened.
  std::vector<Clock::duration> sleeps;
  bool shortenSleeps = false;
};

// Adds up what was asked for across every sleep call, which is the total wait a case expects when
// sleeps run their full length.
Clock::duration Slept(const FakeTimer& timer) {
  Clock::duration total{};
  for (Clock::duration d : timer.sleeps) total += d;
  return total;
}

// The name becomes the suffix of each instantiated test, so it must stay a valid identifier.
struct SpacingCase {
  const char* name;
  Clock::duration interval;
  Clock::duration sincePreviousEnd;  // time the caller spent between the two requests
  Clock::duration wait;              // the rest of the interval
};

class RequestSpacingTest : public ::testing::TestWithParam<SpacingCase> {};

// For PartOfTheSecondGoneWaitsTheRest, the first request ends, 300ms pass, then one 700ms sleep
// brings the clock to 1s after that end, which is max(1s, 300ms).
TEST_P(RequestSpacingTest, WaitsForTheRestOfTheIntervalSinceThePreviousRequestEnded) {
  const SpacingCase& c = GetParam();
  FakeTimer timer;
  RequestSpacing spacing(timer);
  // Nothing has ended yet, so there is no interval to wait out.
  spacing.WaitForTurn(c.interval);
  EXPECT_TRUE(timer.sleeps.empty()) << "the first request waits for nothing";
  timer.now += 5s;  // the first request takes its time; the interval counts from its end
  spacing.RequestEnded();
  // Recorded after RequestEnded so that the total elapsed time can be checked against the
  // interval.
  const Clock::time_point ended = timer.now;
  timer.now += c.sincePreviousEnd;
  spacing.WaitForTurn(c.interval);
  EXPECT_EQ(Slept(timer), c.wait);
  EXPECT_EQ(timer.now - ended, std::max(c.interval, c.sincePreviousEnd));
  // A zero wait must mean no SleepFor call at all, not a call with a zero duration.
  if (c.wait == Clock::duration::zero()) {
    EXPECT_TRUE(timer.sleeps.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, RequestSpacingTest,
                         ::testing::Values(SpacingCase{"BackToBackWaitsTheWholeSecond", 1s, 0s, 1s},
                                           SpacingCase{"PartOfTheSecondGoneWaitsTheRest", 1s, 300ms, 700ms},
                                           SpacingCase{"ExactlyTheIntervalWaitsNothing", 1s, 1s, 0s},
                                           SpacingCase{"LaterWaitsNothing", 1s, 3s, 0s},
                                           SpacingCase{"ShortInterval", 200ms, 50ms, 150ms},
                                           SpacingCase{"ZeroIsNoSpacing", 0s, 0s, 0s}),
                         [](const ::testing::TestParamInfo<SpacingCase>& param) {
                           return std::string(param.param.name);
                         });

// This shows that repeated end and wait pairs never build up any delay when the interval is zero.
TEST(RequestSpacing, ZeroIntervalNeverSleepsWhateverTheRequests) {
  FakeTimer timer;
  RequestSpacing spacing(timer);
  for (int i = 0; i < 5; ++i) {
    spacing.WaitForTurn(0s);
    spacing.RequestEnded();
  }
  EXPECT_TRUE(timer.sleeps.empty());
}

// RequestEnded comes with no earlier WaitForTurn, at clock zero. The first shortened sleep covers
// only 501ms, so the spacing has to read the clock again and sleep once more. Because of that,
// only the elapsed time is checked, not the exact sleeps.
TEST(RequestSpacing, ASleepThatEndsEarlyIsFollowedByAnother) {
  FakeTimer timer;
  timer.shortenSleeps = true;
  RequestSpacing spacing(timer);
  spacing.RequestEnded();
  const Clock::time_point ended = timer.now;
  spacing.WaitForTurn(1s);
  EXPECT_GT(timer.sleeps.size(), 1u);
  EXPECT_GE(timer.now - ended, 1s);
}

// The 2s gap uses up the interval after the first end. The second WaitForTurn right after the
// second end then needs a full 1s, so the interval restarts at each RequestEnded.
TEST(RequestSpacing, EachRequestCountsFromItsOwnEnd) {
  FakeTimer timer;
  RequestSpacing spacing(timer);
  spacing.RequestEnded();
  timer.now += 2s;  // long after the first
  spacing.WaitForTurn(1s);
  EXPECT_TRUE(timer.sleeps.empty());
  spacing.RequestEnded();
  spacing.WaitForTurn(1s);  // right after the second
  EXPECT_EQ(Slept(timer), 1s);
}

// The module's own searches, against a local server, spaced on the test's clock: the wait
// that the setting VARTEL_SEARCH_INTERVAL asks for, or one second without it.
struct SearchIntervalCase {
  const char* name;
  const char* setting;  // nullptr: the variable is not set
  Clock::duration wait;
};

// gtest prints the parameter through this in failure output, so the case shows by its name.
void PrintTo(const SearchIntervalCase& c, std::ostream* os) { *os << c.name; }

class SearchIntervalTest : public ::testing::TestWithParam<SearchIntervalCase> {
 protected:
  // Each search here hits the local server, which answers every /search with one place. The
  // module's spacing reads timer_, so waits only show up as recorded sleeps.
  void SetUp() override {
    host::faults::Reset();
    tempDir_ = vtest::MakeTempDir();
    host::SetWritableFolder(tempDir_);
    vtest::UseLocalSearch(server_.BaseUrl());
    server_.Serve("/search", {200, vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, France"}}), {}, false});
    SpaceSearchesWith(timer_);
  }
  void TearDown() override {
    // This puts the module back on a real timer, so later tests do not space their searches on
    // this fixture's clock.
    SpaceSearchesWith(SteadyTimer());
    vtest::ForgetSearchSettings();
    host::ClearEvents();
    // Passing the error code keeps remove_all from throwing if cleanup fails.
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }

  vtest::FixtureHttpServer server_;
  FakeTimer timer_;
  std::string tempDir_;
};

TEST_P(SearchIntervalTest, TheNextSearchWaitsTheIntervalAfterTheLastAnswer) {
  const SearchIntervalCase& c = GetParam();
  if (c.setting) {
    ::setenv("VARTEL_SEARCH_INTERVAL", c.setting, 1);
  } else {
    ::unsetenv("VARTEL_SEARCH_INTERVAL");
  }
  const String query = BuildSearchQuery("Paris", "France");
  // This is the first search of the test, and nothing has ended before it.
  ASSERT_TRUE(DownloadOsmResult(query, false));
  EXPECT_TRUE(timer_.sleeps.empty()) << "the first search waits for nothing";
  // Right after the answer: the whole interval.
  ASSERT_TRUE(DownloadOsmResult(query, false));
  // The fake clock has not moved since the first answer, so the whole interval is slept.
  EXPECT_EQ(Slept(timer_), c.wait);
  // Once the interval has passed on its own: nothing more.
  timer_.now += c.wait;
  ASSERT_TRUE(DownloadOsmResult(query, false));
  // The total is unchanged, which means the third search added no sleep.
  EXPECT_EQ(Slept(timer_), c.wait);
  // All three searches reached the server, so none were answered without a request.
  EXPECT_EQ(server_.Requests().size(), 3u);
}

// The unset, empty and unreadable settings all fall back to 1s. A readable setting gives its own
// number of seconds, so "0.2" becomes 200ms.
INSTANTIATE_TEST_SUITE_P(Settings, SearchIntervalTest,
                         ::testing::Values(SearchIntervalCase{"UnsetWaitsOneSecond", nullptr, 1s},
                                           SearchIntervalCase{"EmptyWaitsOneSecond", "", 1s},
                                           SearchIntervalCase{"UnreadableWaitsOneSecond", "soon", 1s},
                                           SearchIntervalCase{"ShorterSettingWaitsLess", "0.2", 200ms},
                                           SearchIntervalCase{"LongerSettingWaitsMore", "2.5", 2500ms},
                                           SearchIntervalCase{"ZeroWaitsNothing", "0", 0s}),
                         [](const ::testing::TestParamInfo<SearchIntervalCase>& param) {
                           return std::string(param.param.name);
                         });

struct TextCase {
  const char* text;  // nullptr: the variable is not set
  Clock::duration spacing;
};

// Not any valid spacing of the cases, so a fallback cannot pass for a parse.
constexpr Clock::duration kDefault = 7s;

class SpacingFromTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SpacingFromTextTest, PlainSecondsFromZeroToSixtyElseTheDefault) {
  const TextCase& c = GetParam();
  // The text is streamed as "(unset)" when null, because a null char pointer cannot be written to
  // the stream.
  EXPECT_EQ(SpacingFromText(c.text, kDefault), c.spacing) << (c.text ? c.text : "(unset)");
}

// "60" is accepted but "60.5" is not, so 60 seconds is the inclusive top. A leading space, a unit,
// a comma, exponent notation, nan, inf and an overflowing value all give the default.
INSTANTIATE_TEST_SUITE_P(Texts, SpacingFromTextTest,
                         ::testing::Values(TextCase{"1", 1s}, TextCase{"0", 0s}, TextCase{"0.2", 200ms},
                                           TextCase{"2.5", 2500ms}, TextCase{"60", 60s}, TextCase{nullptr, kDefault},
                                           TextCase{"", kDefault}, TextCase{"-1", kDefault}, TextCase{"60.5", kDefault},
                                           TextCase{"abc", kDefault}, TextCase{"1s", kDefault}, TextCase{" 1", kDefault},
                                           TextCase{"0,5", kDefault}, TextCase{"1e-1", kDefault}, TextCase{"nan", kDefault},
                                           TextCase{"inf", kDefault}, TextCase{"1e300", kDefault}),
                         [](const ::testing::TestParamInfo<TextCase>& param) { return vtest::TextParamName(param.param.text); });

}  // namespace
