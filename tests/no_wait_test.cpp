// Nothing vartel-host writes waits without end: a connection log, a saved document or the
// search answer file that is a pipe nobody reads, and a log that another program holds locked
// or holds a lease on. Nor does a pipe whose reader leaves end vartel-host: the write fails.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/module_fixture.h"  // ReadFile
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The connection built with the logging key held, and the scene printed; the arc's line starts
// with its name.
const std::vector<std::string> kLoggedDrawLine = {"-e", "command 1037989", "-e", "set 11004 48", "-e",
                                                  "hold logging",  "-e", "press 100014",    "-e", "print scene"};
constexpr char kArc[] = "  \"Custom  - +48:0:0 - +0:0:0 - Custom  - +0:0:0 - +0:0:0 - 5337.364018761187\"";
constexpr char kLine[] = "Custom ,+48:0:0 - +0:0:0 > Custom ,+0:0:0 - +0:0:0 \n";

// What reaches fd (opened without waiting) until count bytes have come or the time is up.
std::string ReadUpTo(int fd, std::size_t count, std::chrono::seconds time) {
  const auto deadline = Clock::now() + time;
  std::string read;
  char buffer[256];
  while (read.size() < count && Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    ::poll(&ready, 1, 100);
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - read.size()));
    if (n > 0) read.append(buffer, static_cast<std::size_t>(n));
  }
  return read;
}

class NoWaitTest : public vtest::TempFolderTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Pipe(const std::string& name) const {
    const std::string pipe = Path(name);
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
    return pipe;
  }

  // vartel-host's arguments for the script lines, the document scene.json in this test's folder.
  std::vector<std::string> WithDocument(const std::vector<std::string>& lines) const {
    std::vector<std::string> args = {"--writable", Path("writable"), "--document", Path("scene.json")};
    args.insert(args.end(), lines.begin(), lines.end());
    return args;
  }

  vtest::HostRun RunWithDocument(const std::vector<std::string>& lines) const {
    return vtest::RunHost(WithDocument(lines), dir_, 30);
  }

  // True once the process has ended; it is still to be waited for.
  static bool Ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  }

  static bool Has(const std::string& out, const std::string& line) {
    const std::vector<std::string> lines = vtest::Lines(out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  static bool HasLineStarting(const std::string& out, const std::string& start) {
    const std::vector<std::string> lines = vtest::Lines(out);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }

  // Takes hold of the log, as another program would, on a descriptor that holds it until
  // closed; -1 when it cannot. Not inherited by vartel-host, whose copy would hold on after the
  // test's close.
  using Hold = std::function<int(const std::string& log)>;

  // Draw Line logs into scene.txt while the log is held: released after a second, the line is
  // written; held longer, the line fails after ten seconds with reason on the console, and the
  // connection is built all the same.
  void ExpectHeldLogWaitedForTenSecondsAtMost(const Hold& hold, const std::string& reason) const {
    const struct {
      const char* what;
      int holdSeconds;
      bool written;
    } cases[] = {{"released after a second", 1, true}, {"held for thirty seconds", 30, false}};
    const std::string log = Path("scene.txt");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      fs::remove(log);
      const int holder = hold(log);
      ASSERT_GE(holder, 0) << std::strerror(errno);
      const auto start = Clock::now();
      vtest::HostProcess host(WithDocument(kLoggedDrawLine), dir_);
      // Held until the time is up or vartel-host has ended, whichever comes first.
      while (Clock::now() - start < std::chrono::seconds(c.holdSeconds) && !Ended(host.Pid())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ::close(holder);
      const vtest::HostRun r = host.Wait(30);
      const auto took = Clock::now() - start;
      ASSERT_FALSE(r.timedOut);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(HasLineStarting(r.out, kArc)) << r.out;
      const std::string failed = "console: Cannot write the connection log " + log + ": " + reason;
      EXPECT_EQ(Has(r.out, failed), !c.written) << r.out;
      EXPECT_EQ(vtest::ReadFile(log), c.written ? kLine : "");
      if (c.written) {
        EXPECT_LT(took, std::chrono::seconds(9));
      } else {
        EXPECT_GE(took, std::chrono::milliseconds(9900));
        EXPECT_LT(took, std::chrono::seconds(20));
      }
    }
  }
};

// The kernel tells a lease holder by SIGIO that another program opens its file; by default
// that signal would end the test, so it is heard and let be while this lives.
class QuietLeaseBreaks {
 public:
  QuietLeaseBreaks() {
    struct sigaction heard {};
    heard.sa_handler = [](int) {};
    heard.sa_flags = SA_RESTART;
    sigemptyset(&heard.sa_mask);
    ::sigaction(SIGIO, &heard, &before_);
  }
  ~QuietLeaseBreaks() { ::sigaction(SIGIO, &before_, nullptr); }
  QuietLeaseBreaks(const QuietLeaseBreaks&) = delete;
  QuietLeaseBreaks& operator=(const QuietLeaseBreaks&) = delete;

 private:
  struct sigaction before_ {};
};

// A log that is a pipe: one that nobody reads fails the line at once, and the connection is
// built; one that is read gets the line.
TEST_F(NoWaitTest, LogThatIsAPipeIsWrittenOnlyWhenRead) {
  const std::string log = Pipe("scene.txt");
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "read" : "not read");
    const int reader = read ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const vtest::HostRun r = RunWithDocument(kLoggedDrawLine);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLineStarting(r.out, kArc)) << r.out;
    const std::string failed = "console: Cannot write the connection log " + log + ": No program reads from the pipe";
    EXPECT_EQ(Has(r.out, failed), !read) << r.out;
    if (read) {
      char buffer[256] = {};
      EXPECT_EQ(::read(reader, buffer, sizeof buffer - 1), static_cast<ssize_t>(sizeof kLine - 1));
      EXPECT_STREQ(buffer, kLine);
      ::close(reader);
    }
  }
}

TEST_F(NoWaitTest, SaveIntoAPipeNobodyReadsFailsAtOnce) {
  const std::string pipe = Pipe("pipe.json");
  const vtest::HostRun r = RunWithDocument({"-e", "add 5140 \"A\"", "-e", "save \"" + pipe + "\""});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vartel-host: line -e 2: cannot write " + pipe + ": No program reads from the pipe\n");
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// The reader takes the first 100 bytes of a document far larger than the pipe holds and leaves:
// the save fails with the reason, and the run ends there as after any failed save.
TEST_F(NoWaitTest, SaveIntoAPipeWhoseReaderLeavesFailsWithTheReason) {
  const std::string pipe = Pipe("pipe.json");
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) lines.insert(lines.end(), {"-e", "add 5140 \"Null " + std::to_string(i) + "\""});
  lines.insert(lines.end(), {"-e", "save \"" + pipe + "\"", "-e", "print scene"});
  vtest::HostProcess host(WithDocument(lines), dir_);
  const std::string read = ReadUpTo(reader, 100, std::chrono::seconds(30));
  ::close(reader);
  const vtest::HostRun r = host.Wait(30);
  EXPECT_EQ(read.size(), 100u);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vartel-host: line -e 401: cannot write " + pipe + ": Broken pipe\n");
  EXPECT_FALSE(Has(r.out, "objects:")) << r.out;
}

// The reader of a log that is a pipe leaves after vartel-host has opened the log and before it
// writes: the line fails with the reason, the connection is built and the script runs on.
TEST_F(NoWaitTest, LogIntoAPipeWhoseReaderLeavesFailsTheLineAndTheRunGoesOn) {
  const std::string log = Pipe("scene.txt");
  const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Held by the reader, the lock keeps vartel-host's append waiting between its open and its
  // write; closing the reader gives it back.
  if (::flock(reader, LOCK_EX) != 0) GTEST_SKIP() << "no lock on a pipe here: " << std::strerror(errno);
  vtest::HostProcess host(WithDocument(kLoggedDrawLine), dir_);
  // With no writer a read answers the end (0); once vartel-host has the pipe open, "nothing yet".
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  char byte = 0;
  while (::read(reader, &byte, 1) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::close(reader);
  const vtest::HostRun r = host.Wait(30);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "console: Cannot write the connection log " + log + ": Broken pipe")) << r.out;
  EXPECT_TRUE(HasLineStarting(r.out, kArc)) << r.out;
}

// The answer file is the module's own: a pipe (or any file that is no regular one) in its place
// is replaced by the answer.
TEST_F(NoWaitTest, AnswerFileThatIsAPipeIsReplacedByTheAnswer) {
  vtest::FixtureHttpServer server;
  const std::string answer = vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, France"}});
  server.Serve("/search?format=xml&city=Paris&country=France", {200, answer, {}, false});
  fs::create_directories(Path("writable/vartelv3"));
  ASSERT_EQ(::chmod(Path("writable").c_str(), 0700), 0);
  const std::string file = Pipe("writable/vartelv3/vartelv3.tmp");
  vtest::UseLocalSearch(server.BaseUrl());
  const vtest::HostRun r = RunWithDocument({"-e", "command 1037989", "-e", "modal 103457989", "-e",
                                            "set 211003 \"France\"", "-e", "set 211001 \"Paris\"", "-e",
                                            "press 211004", "-e", "print gadget 212004", "-e", "end", "-e",
                                            "set 11001 20009", "-e", "press 11001"});
  vtest::ForgetSearchSettings();
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "212005 \"Paris, France\"")) << r.out;
  ASSERT_TRUE(fs::is_regular_file(file)) << "reading a pipe would wait";
  EXPECT_EQ(vtest::ReadFile(file), answer);
}

// A lock that another program holds on the log is waited for 10 seconds at most: released
// within them, the line is written; held longer, the line fails with the reason and the
// connection is built all the same.
TEST_F(NoWaitTest, LogLockedByAnotherProgramIsWaitedForTenSecondsAtMost) {
  ExpectHeldLogWaitedForTenSecondsAtMost(
      [](const std::string& log) {
        const int holder = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (holder >= 0 && ::flock(holder, LOCK_EX) != 0) {
          ::close(holder);
          return -1;
        }
        return holder;
      },
      "Another program holds the file locked (waited 10 seconds)");
}

// A lease that another program holds on the log (as file servers hold on shared files) is
// waited for as a lock is: the open that the lease refuses asks the holder to give it back.
TEST_F(NoWaitTest, LogLeasedByAnotherProgramIsWaitedForTenSecondsAtMost) {
  const auto lease = [](const std::string& file) {
    ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const int holder = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (holder >= 0 && ::fcntl(holder, F_SETLEASE, F_RDLCK) != 0) {
      const int why = errno;
      ::close(holder);
      errno = why;
      return -1;
    }
    return holder;
  };
  const QuietLeaseBreaks quiet;
  const int probe = lease(Path("probe.txt"));
  if (probe < 0) GTEST_SKIP() << "no lease can be taken here: " << std::strerror(errno);
  ::close(probe);
  // Else the kernel itself breaks the lease before vartel-host stops waiting.
  int breakSeconds = 0;
  std::ifstream("/proc/sys/fs/lease-break-time") >> breakSeconds;
  if (breakSeconds < 15) GTEST_SKIP() << "the kernel breaks a lease within " << breakSeconds << " seconds";
  ExpectHeldLogWaitedForTenSecondsAtMost(lease, "Another program holds a lease on the file (waited 10 seconds)");
}

}  // namespace
