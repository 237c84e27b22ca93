// vartel-host's standard output as a pipe or a file: a reader that closes it ends the run
// quietly, as it ends the Unix tools, and `save` into it keeps every line printed around it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/host_process.h"
#include "support/module_fixture.h"  // ReadFile
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A pipe for vartel-host's standard output. Both ends are close-on-exec: vartel-host holds only
// the writing end that becomes its output, and the reading end is the test's alone.
class OutputPipe {
 public:
  OutputPipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
  ~OutputPipe() {
    CloseReadingEnd();
    CloseWritingEnd();
  }
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  vtest::OutputInto Output() const { return {ends_[1]}; }
  // Once vartel-host has its own copy, so that the pipe ends with vartel-host.
  void CloseWritingEnd() { Close(ends_[1]); }
  void CloseReadingEnd() { Close(ends_[0]); }

  // All that comes, until the pipe ends.
  std::string ReadToEnd() {
    std::string read;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;) {
      read.append(buffer, static_cast<std::size_t>(n));
    }
    return read;
  }

  // Reads line by line until the line has come (true) or the pipe has ended (false).
  bool ReadThrough(const std::string& line) {
    std::string current;
    for (char c = 0; ::read(ends_[0], &c, 1) == 1;) {
      if (c != '\n') {
        current += c;
      } else if (current == line) {
        return true;
      } else {
        current.clear();
      }
    }
    return false;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  int ends_[2] = {-1, -1};
};

class StandardOutputTest : public vtest::TempFolderTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
};

// The reader leaves while the script goes on printing far more than the pipe holds, by its
// events and `print dialog` or by `print scene`: vartel-host stops at once and ends as
// `yes | head -1` ends, by SIGPIPE, with nothing on standard error; no later line runs.
TEST_F(StandardOutputTest, OutputClosedByItsReaderEndsTheRunQuietly) {
  std::vector<std::string> dialogs = {"-e", "command 1037989"};
  for (int i = 0; i < 100; ++i) dialogs.insert(dialogs.end(), {"-e", "print dialog"});
  std::vector<std::string> scenes;
  for (int i = 0; i < 400; ++i) scenes.insert(scenes.end(), {"-e", "add 5140 \"Null " + std::to_string(i) + "\""});
  for (int i = 0; i < 20; ++i) scenes.insert(scenes.end(), {"-e", "print scene"});
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::string lastRead;
  } cases[] = {{"print dialog", dialogs, "console: Vartel V3.0 initialized."}, {"print scene", scenes, "objects:"}};
  const std::string saved = Path("later.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(saved);
    std::vector<std::string> args = {"--writable", Path("writable")};
    args.insert(args.end(), c.lines.begin(), c.lines.end());
    args.insert(args.end(), {"-e", "save \"" + saved + "\""});
    OutputPipe output;
    vtest::HostProcess host(args, dir_, output.Output());
    output.CloseWritingEnd();
    EXPECT_TRUE(output.ReadThrough(c.lastRead));
    output.CloseReadingEnd();
    const vtest::HostRun r = host.Wait(30);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(saved)) << "the script ran on";
  }
}

// `save` into vartel-host's own standard output, named in any of the ways that lead to it,
// writes the document where the output stands, be the output a file or a pipe: every line
// printed before and after stays, in order, as if the document had been printed there.
TEST_F(StandardOutputTest, SaveIntoTheHostsOwnOutputKeepsEveryLineInOrder) {
  const auto savingInto = [&](const std::string& file) {
    return std::vector<std::string>{"--writable", Path("writable"), "-e", "command 1037989", "-e", "add 5140 \"A\"",
                                    "-e", "save \"" + file + "\"", "-e", "print scene"};
  };
  // Saved as a file, the same run prints the lines that are to stand around the document.
  const std::string document = Path("scene.json");
  const vtest::HostRun saved = vtest::RunHost(savingInto(document), dir_, 30);
  ASSERT_EQ(saved.status, 0) << saved.err;
  ASSERT_TRUE(nlohmann::json::accept(vtest::ReadFile(document)));
  const std::string opened = "dialog: open 1037989 \"Vartel V3.0\"\n";
  const std::size_t before = saved.out.find(opened);
  ASSERT_NE(before, std::string::npos) << saved.out;
  std::string expected = saved.out;
  expected.insert(before + opened.size(), vtest::ReadFile(document));

  for (const bool pipe : {false, true}) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/proc/thread-self/fd/1"}) {
      SCOPED_TRACE(std::string(name) + (pipe ? ", output a pipe" : ", output a file"));
      vtest::HostRun r;
      if (pipe) {
        OutputPipe output;
        vtest::HostProcess host(savingInto(name), dir_, output.Output());
        output.CloseWritingEnd();
        const std::string out = output.ReadToEnd();
        r = host.Wait(30);
        r.out = out;
      } else {
        r = vtest::RunHost(savingInto(name), dir_, 30);
      }
      ASSERT_FALSE(r.timedOut);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, expected);
    }
  }
}

}  // namespace
