// The answer file through vartel-host: a download that is killed, fails or meets the file
// size limit leaves nothing in the answer folder but the previous answer file, if any.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/host_process.h"
#include "support/local_search_test.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"

namespace {

namespace fs = std::filesystem;

const char kDownloadError[] = "message: Error downloading OSM result! \\n(Internet Connection?)";
const char kOldAnswer[] = "the previous answer\n";

enum class Ending { kKilled, kStalled, kFileSizeLimit };

struct Case {
  const char* name;
  Ending ending;
};

class SearchAnswerFileTest : public vtest::LocalSearchTest, public ::testing::WithParamInterface<Case> {
 protected:
  std::string AnswerFolder() const { return dir_ + "/writable/vartelv3"; }
  std::vector<std::string> AnswerFolderContents() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(AnswerFolder(), ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A place searched in the search dialog, verbose, and taken as the From side; the dialog and
// the main dialog are closed afterwards, which shows that the run went on.
const std::vector<std::string> kSearch = {
    "-e", "command 1037989", "-e", "modal 103457989", "-e", "set 211003 \"Testland\"", "-e", "set 211001 \"Alpha\"",
    "-e", "press 211004 3",  "-e", "press 211005",    "-e", "end",   "-e", "set 11001 20009",   "-e", "press 11001",
    "-e", "close"};

TEST_P(SearchAnswerFileTest, DownloadLeavesOnlyThePreviousAnswer) {
  const Ending ending = GetParam().ending;
  // An answer of 256 KiB: the stalled ones send half of it.
  const std::string answer = vtest::SearchAnswer({{"1", "2", "Alpha, Testland" + std::string(256 << 10, 'a')}});
  vtest::FixtureRoute route{200, answer, {}, false};
  route.stallHalfway = ending != Ending::kFileSizeLimit;
  server.Serve("/search", route);
  if (ending == Ending::kStalled) ::setenv("VARTEL_SEARCH_TOTAL_TIMEOUT", "1", 1);

  std::vector<std::string> args = {"--writable", dir_ + "/writable"};
  args.insert(args.end(), kSearch.begin(), kSearch.end());
  for (const bool withOld : {false, true}) {
    SCOPED_TRACE(withOld ? "with a previous answer" : "without a previous answer");
    if (withOld) {
      fs::create_directories(AnswerFolder());
      vtest::WriteFile(AnswerFolder() + "/vartelv3.tmp", kOldAnswer);
    }
    const std::size_t requests = server.Requests().size();
    vtest::HostProcess host(args, dir_, ending == Ending::kFileSizeLimit ? 64 << 10 : -1);
    if (ending == Ending::kKilled) {
      // Killed once the server has the request and is sending: the download is under way.
      for (int wait = 0; wait < 3000 && server.Requests().size() == requests; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_GT(server.Requests().size(), requests) << "the search never came";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::kill(host.Pid(), SIGKILL);
    }
    const vtest::HostRun r = host.Wait(60);
    if (ending == Ending::kKilled) {
      EXPECT_EQ(r.status, 128 + SIGKILL);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      const std::vector<std::string> lines = vtest::Lines(r.out);
      const auto said = std::find(lines.begin(), lines.end(), kDownloadError);
      EXPECT_NE(said, lines.end()) << r.out;
      const auto failed = std::find(lines.begin(), lines.end(), "console: Error download: ");
      ASSERT_NE(failed, lines.end()) << r.out;
      // The line after it says why: the time limit, or the limit met while storing the answer.
      const std::string reason = ending == Ending::kStalled
                                     ? "console: Operation timed out after "
                                     : "console: cannot write " + AnswerFolder() + "/vartelv3.tmp: File too large";
      EXPECT_EQ(std::next(failed)->rfind(reason, 0), 0u) << "the reason: " << *std::next(failed);
      EXPECT_NE(std::find(said, lines.end(), "dialog: close 1037989"), lines.end()) << r.out;
    }
    EXPECT_EQ(AnswerFolderContents(), withOld ? std::vector<std::string>{"vartelv3.tmp"} : std::vector<std::string>{});
    if (withOld) {
      EXPECT_EQ(vtest::ReadFile(AnswerFolder() + "/vartelv3.tmp"), kOldAnswer);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, SearchAnswerFileTest,
                         ::testing::Values(Case{"KilledMidway", Ending::kKilled}, Case{"Stalled", Ending::kStalled},
                                           Case{"AtTheFileSizeLimit", Ending::kFileSizeLimit}),
                         [](const ::testing::TestParamInfo<Case>& ending) { return std::string(ending.param.name); });

}  // namespace
