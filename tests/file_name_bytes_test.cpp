// File names through vartel-host: their bytes reach the file system as they are, also those
// that are no UTF-8, and whatever vartel-host prints of them, on standard output or standard
// error, stays on one line with such bytes written \xHH.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kLoggedDrawLine = {"-e", "command 1037989", "-e", "set 11004 48",
                                                  "-e", "hold logging",    "-e", "press 100014"};

class FileNameBytesTest : public vtest::TempFolderTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  vtest::HostRun Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--writable", Path("writable")});
    return vtest::RunHost(args, dir_);
  }
};

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : vtest::Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

// A document named in Latin-1 logs into its own name's bytes with ".txt", beside it.
TEST_F(FileNameBytesTest, DocumentNamedWithAByteThatIsNoUtf8LogsBesideItUnderTheSameBytes) {
  std::vector<std::string> args = {"--document", Path("caf\xE9.json")};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  const vtest::HostRun r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(vtest::Lines(Read(Path("caf\xE9.txt"))).size(), 1u);
  EXPECT_FALSE(fs::exists(Path("caf\xEF\xBF\xBD.txt"))) << "the byte became U+FFFD";
}

// A console line that names such a file writes the byte \xHH.
TEST_F(FileNameBytesTest, ConsoleLineWritesAByteThatIsNoUtf8AsHex) {
  std::vector<std::string> args = {"--document", Path("gone\xE9/trip.json")};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  const vtest::HostRun r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "console: Cannot write the connection log " + Path("gone\\xE9/trip.txt") +
                                 ": No such file or directory"))
      << r.out;
}

// The answer file's path reaches the download byte for byte.
TEST_F(FileNameBytesTest, SearchWorksInAWritableFolderWhoseNameHoldsAByteThatIsNoUtf8) {
  vtest::FixtureHttpServer server;
  server.Serve("/search", vtest::FixtureRoute{200, vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, France"}}), {}, false});
  const std::string writable = Path("caf\xE9");
  vtest::UseLocalSearch(server.BaseUrl());
  const vtest::HostRun r = vtest::RunHost({"--writable", writable, "-e", "command 1037989", "-e", "modal 103457989", "-e",
                                           "set 211003 \"France\"", "-e", "set 211001 \"Paris\"", "-e", "press 211004",
                                           "-e", "print gadget 212004", "-e", "end", "-e", "set 11001 20009", "-e",
                                           "press 11001"},
                                          dir_);
  vtest::ForgetSearchSettings();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "212005 \"Paris, France\"")) << r.out;
  EXPECT_EQ(r.out.find("Error downloading"), std::string::npos) << r.out;
  EXPECT_NE(Read(writable + "/vartelv3/vartelv3.tmp").find("Paris, France"), std::string::npos);
}

// Every line on standard error stays one line, escaped as the console lines are.
TEST_F(FileNameBytesTest, StandardErrorKeepsEachMessageOnOneLine) {
  ASSERT_EQ(::mkdir(Path("open\nfolder").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Path("open\nfolder").c_str(), 0777), 0);
  std::ofstream(Path("bad\ndoc.json")) << "{";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;  // the first line on standard error
    bool usage;        // the usage text follows
  };
  const std::vector<Case> cases = {
      {{"--writable", Path("writable"), "-e", "save \"" + Path("missing/a\\nb.json") + "\""},
       1,
       "vartel-host: line -e 1: cannot write " + Path("missing/a\\nb.json") + ": No such file or directory",
       false},
      {{"--writable", Path("open\nfolder")},
       2,
       "vartel-host: refusing the writable folder " + Path("open\\nfolder") +
           ": its group or others may write to it (mode 0777)",
       false},
      {{"--script", Path("no\nscript")},
       1,
       "vartel-host: cannot read script file " + Path("no\\nscript") + ": No such file or directory",
       false},
      {{"--script", Path("caf\xE9\\tab\t")},
       1,
       "vartel-host: cannot read script file " + Path("caf\\xE9\\\\tab\\t") + ": No such file or directory",
       false},
      {{"--frob\r\nnicate"}, 2, "vartel-host: unknown option '--frob\\nnicate'", true},
  };
  for (const Case& c : cases) {
    const vtest::HostRun r = vtest::RunHost(c.args, dir_);
    EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.err;
    const std::vector<std::string> lines = vtest::Lines(r.err);
    ASSERT_FALSE(lines.empty()) << c.line;
    EXPECT_EQ(lines[0], c.line);
    if (c.usage) {
      EXPECT_EQ(lines[1].rfind("usage: vartel-host", 0), 0u) << r.err;
    } else {
      EXPECT_EQ(lines.size(), 1u) << r.err;
    }
  }

  // A document that does not load names its file on one line, whatever the reader says.
  const vtest::HostRun r = Run({"--document", Path("bad\ndoc.json")});
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_EQ(vtest::Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("vartel-host: document " + Path("bad\\ndoc.json") + " is not valid JSON: ", 0), 0u) << r.err;
}

}  // namespace
