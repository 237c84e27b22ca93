// The answer file through vartel-host: a download that is killed, fails or meets the file
// size limit leaves nothing in the answer folder but the previous answer file, if any; what
// stands at the answer file's name is replaced, never followed; a search that cannot store its
// answer says the first reason why.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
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

constexpr uid_t kOtherUser = 65534;  // nobody

// One search through vartel-host, verbose, by the given user (-1: this one), whose writable
// folder dir_/writable is made theirs.
class AnswerFileNameTest : public vtest::LocalSearchTest {
 protected:
  void SetUp() override {
    vtest::LocalSearchTest::SetUp();
    fs::create_directories(Outside(""));
    fs::create_directories(Writable() + "/vartelv3");
  }
  std::string Writable() const { return dir_ + "/writable"; }
  std::string AnswerFolder() const { return Writable() + "/vartelv3"; }
  std::string Answer() const { return AnswerFolder() + "/vartelv3.tmp"; }
  std::string Outside(const std::string& name) const { return dir_ + "/outside/" + name; }

  vtest::HostRun Search(int user) {
    server.Serve("/search", {200, answer_, {}, false});
    if (user >= 0) {
      EXPECT_EQ(::chmod(dir_.c_str(), 0755), 0);
      for (const auto& entry : fs::recursive_directory_iterator(Writable())) {
        EXPECT_EQ(::lchown(entry.path().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)), 0);
      }
      EXPECT_EQ(::chown(Writable().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)), 0);
    }
    ::chmod(Writable().c_str(), fs::exists(Writable() + "/read-only") ? 0500 : 0700);
    std::vector<std::string> args = {"--writable", Writable()};
    args.insert(args.end(), kSearch.begin(), kSearch.end());
    return vtest::RunHostWithEnvironment(args, dir_, {}, 60, user);
  }

  // The line after "Error download: ", or "" when the download did not fail.
  static std::string FailureReason(const std::string& out) {
    const std::vector<std::string> lines = vtest::Lines(out);
    const auto failed = std::find(lines.begin(), lines.end(), "console: Error download: ");
    return failed == lines.end() || std::next(failed) == lines.end() ? std::string() : *std::next(failed);
  }

  const std::string answer_ = vtest::SearchAnswer({{"1", "2", "Alpha, Testland"}});
};

// The answer file is the module's own: a symbolic link at its name, wherever it points, is
// replaced by the answer, and what it points to stays as it was.
TEST_F(AnswerFileNameTest, LinkAtTheAnswerFilesNameIsReplacedNeverFollowed) {
  struct Planted {
    std::string label;
    std::string target;  // what the link points to
    // Makes the target; false when this machine cannot (a device needs the right to make one).
    std::function<bool(const std::string& target)> make;
    std::function<bool(const std::string& target)> unchanged;
    int user;
  };
  const auto nothing = [](const std::string&) { return true; };
  const std::vector<Planted> cases = {
      {"a file elsewhere", Outside("file"),
       [](const std::string& t) {
         vtest::WriteFile(t, "kept\n");
         return true;
       },
       [](const std::string& t) { return vtest::ReadFile(t) == "kept\n"; }, -1},
      {"no file yet", Outside("none"), nothing, [](const std::string& t) { return !fs::exists(fs::symlink_status(t)); },
       -1},
      {"a pipe elsewhere", Outside("pipe"), [](const std::string& t) { return ::mkfifo(t.c_str(), 0600) == 0; },
       [](const std::string& t) { return fs::is_fifo(t); }, -1},
      {"a socket elsewhere", Outside("socket"),
       [](const std::string& t) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, t.c_str(), sizeof address.sun_path - 1);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound;
       },
       [](const std::string& t) { return fs::is_socket(t); }, -1},
      {"a device elsewhere", Outside("null"),
       [](const std::string& t) { return ::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       [](const std::string& t) { return fs::is_character_file(t); }, -1},
      // For a user who may not write into /dev, following the link failed every search.
      {"/dev/null, for another user", "/dev/null", nothing, [](const std::string& t) { return fs::is_character_file(t); },
       static_cast<int>(kOtherUser)},
  };
  std::string skipped;
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(Answer());
    if ((c.user >= 0 && ::geteuid() != 0) || !c.make(c.target)) {
      skipped += c.label + " cannot be made here; ";
      continue;
    }
    ASSERT_EQ(::symlink(c.target.c_str(), Answer().c_str()), 0);
    const vtest::HostRun r = Search(c.user);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nconsole: Download ok\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Answer()))) << "the link itself is replaced";
    EXPECT_EQ(vtest::ReadFile(Answer()), answer_);
    EXPECT_TRUE(c.unchanged(c.target)) << "what the link pointed to is left as it was";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A search whose answer cannot be stored says why on the line after "Error download: ": the
// first failure met, the folder that cannot be made rather than the file then missing in it.
// A link at the answer folder's name is not followed either.
TEST_F(AnswerFileNameTest, AnswerThatCannotBeStoredSaysTheFirstReason) {
  struct Unstorable {
    std::string label;
    std::function<void()> make;
    std::string reason;
    int user;
  };
  const std::vector<Unstorable> cases = {
      {"a folder at the answer file's name", [this] { fs::create_directory(Answer()); },
       "cannot write " + Answer() + ": Is a directory", -1},
      {"a file at the answer folder's name",
       [this] {
         fs::remove_all(AnswerFolder());
         vtest::WriteFile(AnswerFolder(), "");
       },
       "cannot create " + AnswerFolder() + ": Not a directory", -1},
      {"a link at the answer folder's name",
       [this] {
         fs::remove_all(AnswerFolder());
         fs::create_directory_symlink(Outside(""), AnswerFolder());
       },
       "cannot write " + Answer() + ": Too many levels of symbolic links", -1},
      {"a writable folder the user may not write into",
       [this] {
         fs::remove_all(AnswerFolder());
         vtest::WriteFile(Writable() + "/read-only", "");
       },
       "cannot create " + AnswerFolder() + ": Permission denied", static_cast<int>(kOtherUser)},
  };
  std::string skipped;
  for (const Unstorable& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.user >= 0 && ::geteuid() != 0) {
      skipped += c.label + " needs another user; ";
      continue;
    }
    fs::remove_all(Writable());
    fs::remove_all(Outside(""));
    fs::create_directories(AnswerFolder());
    fs::create_directories(Outside(""));
    c.make();
    const vtest::HostRun r = Search(c.user);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kDownloadError), std::string::npos) << r.out;
    EXPECT_EQ(FailureReason(r.out), "console: " + c.reason) << r.out;
    EXPECT_TRUE(fs::is_empty(Outside(""))) << "nothing is written through the link";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
