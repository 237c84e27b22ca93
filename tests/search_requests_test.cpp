// How often a File Input run asks the search service, as a user runs it through vartel-host
// against a local server: repeated places are asked once, requests are spaced, and a refusal
// is a failed download.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"

using namespace vartel;

namespace {

using namespace std::chrono_literals;

constexpr char kLogPrefix[] = "File Input.\\n";  // the run log as `print gadget` shows it
constexpr char kLogSuffix[] = "\\n\\nReady.";
constexpr char kChoiceOpens[] = "dialog: open 103467989 \"File Input OSM Search\"";

// Five places that the city list lacks. Echo finds nothing; Charlie offers three places, so
// each of its lines opens the choice dialog.
struct ServedPlace {
  const char* city;
  std::vector<vtest::FixturePlace> places;
};
const std::vector<ServedPlace> kServed = {
    {"Alpha", {{"10", "20", "Alpha, Testland"}}},
    {"Bravo", {{"-10", "-20", "Bravo, Testland"}}},
    {"Charlie", {{"30", "40", "Charlie North"}, {"31", "41", "Charlie Town"}, {"32", "42", "Charlie South"}}},
    {"Delta", {{"0", "90", "Delta, Testland"}}},
    {"Echo", {}},
};

// Alpha, Charlie and Echo come back.
const std::vector<std::string> kBatchLines = {
    "Testland,Alpha",
    "Testland,Bravo > Testland,Charlie",
    "Testland,Echo",
    "Testland,Alpha > Testland,Charlie",
    "Testland,Delta",
    "Testland,Echo",
};

// The two Charlie choices differ, so that the second one cannot come from the first.
const std::vector<std::string> kChoices = {
    "modal 103467989", "set 212004 212006", "press 211005", "end",
    "modal 103467989", "set 212004 212007", "press 211005", "end",
};

class SearchRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vtest::MakeTempDir();
    ::setenv("VARTEL_SEARCH_URL", server.BaseUrl().c_str(), 1);
    for (const ServedPlace& s : kServed) {
      server.Serve(std::string("/search?format=xml&city=") + s.city + "&country=Testland",
                   {200, vtest::SearchAnswer(s.places), {}, false});
    }
  }
  void TearDown() override {
    vtest::ForgetSearchSettings();
    std::filesystem::remove_all(dir_);
  }

  std::string Batch(const std::string& name, const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const std::string path = dir_ + "/" + name;
    vtest::WriteFile(path, bytes);
    return path;
  }

  // Runs the script in a fresh vartel-host; answers its output lines.
  std::vector<std::string> Host(const std::vector<std::string>& script) const {
    std::vector<std::string> args = {"--writable", dir_};
    for (const std::string& line : script) args.insert(args.end(), {"-e", line});
    const vtest::HostRun run = vtest::RunHost(args, dir_);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return vtest::Lines(run.out);
  }

  // Chooses each file in turn in the main dialog, with the Charlie choices queued, and prints
  // each run's log and then the scene.
  static std::vector<std::string> RunScript(const std::vector<std::string>& files, int qualifier = 0) {
    std::vector<std::string> script = {"command 1037989"};
    script.insert(script.end(), kChoices.begin(), kChoices.end());
    for (const std::string& file : files) {
      script.insert(script.end(),
                    {"set 40011 \"" + file + "\"", "press 40011 " + std::to_string(qualifier), "print gadget 40012"});
    }
    script.push_back("print scene");
    return script;
  }

  static bool IsLog(const std::string& line) { return line.rfind(kLogPrefix, 0) == 0; }

  // What a run logged between its first line and its end.
  static std::string LogBody(const std::string& log) {
    const std::string prefix = kLogPrefix;
    const std::string suffix = kLogSuffix;
    EXPECT_EQ(log.rfind(prefix, 0), 0u) << log;
    EXPECT_GE(log.size(), prefix.size() + suffix.size()) << log;
    EXPECT_EQ(log.compare(log.size() - suffix.size(), suffix.size(), suffix), 0) << log;
    return log.substr(prefix.size(), log.size() - prefix.size() - suffix.size());
  }

  static std::string LoggedBodies(const std::vector<std::string>& lines) {
    std::string bodies;
    for (const std::string& line : lines) {
      if (IsLog(line)) bodies += LogBody(line);
    }
    return bodies;
  }

  // Everything but the run logs: dialogs, messages, console lines and the scene.
  static std::vector<std::string> AllButLogs(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      if (!IsLog(line)) out.push_back(line);
    }
    return out;
  }

  static int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  std::vector<std::string> RequestedCities() const {
    std::vector<std::string> cities;
    for (const vtest::FixtureRequest& r : server.Requests()) {
      for (const auto& [name, value] : vtest::QueryPairs(r.query)) {
        if (name == "city") cities.push_back(value);
      }
    }
    return cities;
  }

  vtest::FixtureHttpServer server;
  std::string dir_;
};

TEST_F(SearchRequestsTest, RepeatedPlacesAreAskedOnceAndTheRequestsAreSpaced) {
  ::setenv("VARTEL_SEARCH_INTERVAL", "0.2", 1);
  const std::vector<std::string> batched = Host(RunScript({Batch("batch.txt", kBatchLines)}));

  const std::vector<vtest::FixtureRequest> requests = server.Requests();
  EXPECT_EQ(RequestedCities(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Echo", "Delta"}));
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_GE(requests[i].received - requests[i - 1].answerStarted, 200ms) << "request " << i;
  }
  // Every line is told and offered as if the service had answered it again.
  EXPECT_EQ(Count(batched, kChoiceOpens), 2);
  EXPECT_EQ(Count(batched, "message: Country - City not found: Testland - Echo"), 2);

  // The same lines, each in a run of its own, so that every line is answered by a request.
  ::setenv("VARTEL_SEARCH_INTERVAL", "0", 1);
  const std::size_t before = server.Requests().size();
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kBatchLines.size(); ++i) {
    files.push_back(Batch("line" + std::to_string(i) + ".txt", {kBatchLines[i]}));
  }
  const std::vector<std::string> separate = Host(RunScript(files));
  EXPECT_EQ(server.Requests().size() - before, 8u);

  EXPECT_EQ(LoggedBodies(batched), LoggedBodies(separate));
  EXPECT_EQ(AllButLogs(batched), AllButLogs(separate));
  const std::string log = LoggedBodies(batched);
  for (const char* chosen : {"  *Alpha, Testland", "  *Charlie Town", "  *Charlie South", "  *Delta, Testland"}) {
    EXPECT_NE(log.find(chosen), std::string::npos) << chosen << " in " << log;
  }
}

// Two searches of one run as the local server sees them: the second comes at least the
// interval after the first answer has gone, however long that answer took to come.
struct SpacedPairCase {
  const char* name;
  const char* setting;  // nullptr: the variable is not set
  int answerAfterMs;    // how long the server takes over the first answer
  std::chrono::milliseconds atLeast;
};

void PrintTo(const SpacedPairCase& c, std::ostream* os) { *os << c.name; }

// Microseconds, so that a failure reads as a number.
long long Micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

class SpacedPairTest : public SearchRequestsTest, public ::testing::WithParamInterface<SpacedPairCase> {};

TEST_P(SpacedPairTest, SecondRequestStartsAnIntervalAfterTheFirstAnswerEnded) {
  const SpacedPairCase& c = GetParam();
  if (c.setting) ::setenv("VARTEL_SEARCH_INTERVAL", c.setting, 1);
  server.Serve("/search?format=xml&city=Alpha&country=Testland",
               {200, vtest::SearchAnswer(kServed[0].places), {}, false, -1, c.answerAfterMs});
  Host({"command 1037989", "set 40011 \"" + Batch("pair.txt", {"Testland,Alpha > Testland,Bravo"}) + "\"",
        "press 40011"});

  EXPECT_EQ(RequestedCities(), (std::vector<std::string>{"Alpha", "Bravo"}));
  const std::vector<vtest::FixtureRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(Micros(requests[0].answerStarted - requests[0].received), Micros(std::chrono::milliseconds(c.answerAfterMs)));
  // The first answer goes in one send, so the module cannot have finished reading it before
  // the server began sending it.
  EXPECT_GE(Micros(requests[1].received - requests[0].answerStarted), Micros(c.atLeast));
}

INSTANTIATE_TEST_SUITE_P(Intervals, SpacedPairTest,
                         ::testing::Values(SpacedPairCase{"DefaultSecond", nullptr, 0, 1000ms},
                                           SpacedPairCase{"SlowAnswerOneSecond", "1", 1500, 1000ms},
                                           SpacedPairCase{"ShortSetting", "0.2", 0, 200ms}),
                         [](const ::testing::TestParamInfo<SpacedPairCase>& param) {
                           return std::string(param.param.name);
                         });

struct RefusalCase {
  const char* name;
  int status;
  int qualifier;
  bool statusLine;
};

class SearchRefusalTest : public SearchRequestsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SearchRefusalTest, IsAFailedDownloadThatVerboseModeNames) {
  const RefusalCase& c = GetParam();
  ::setenv("VARTEL_SEARCH_INTERVAL", "0", 1);
  server.Serve("/search?format=xml&city=Alpha&country=Testland",
               {c.status, "<html>blocked</html>", {{"Retry-After", "60"}}, false});
  const std::vector<std::string> lines = Host(RunScript({Batch("batch.txt", kBatchLines)}, c.qualifier));

  EXPECT_EQ(RequestedCities(), std::vector<std::string>{"Alpha"});
  const std::string status = "console: HTTP status: " + std::to_string(c.status);
  EXPECT_EQ(Count(lines, status), c.statusLine ? 1 : 0);
  int messages = 0;
  for (const std::string& line : lines) messages += line.rfind("message: Error downloading OSM result! ", 0) == 0;
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(Count(lines, "console: Error OSM File Input."), 1);
  EXPECT_EQ(Count(lines, std::string(kLogPrefix) + "\\nTestland,Alpha"), 1) << "the run ends at its line";
}

INSTANTIATE_TEST_SUITE_P(Statuses, SearchRefusalTest,
                         ::testing::Values(RefusalCase{"TooManyRequestsVerbose", 429, 3, true},
                                           RefusalCase{"TooManyRequestsQuiet", 429, 0, false},
                                           RefusalCase{"ForbiddenVerbose", 403, 3, true}),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
