// The connection log: one line per logged connection in a text file beside the document.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "host/faults.h"
#include "support/module_fixture.h"
#include "vartelv3/batch/connection_log.h"

using namespace vartel;

namespace {

using host::String;

constexpr char kParisLima[] = "France,Paris > Peru,Lima \n";

class ConnectionLogTest : public vtest::ModuleTest {
 protected:
  bool LogParisLima() { return AppendLineLog("France", "Paris", "Peru", "Lima"); }
  std::string InTemp(const std::string& name) const { return tempDir + "/" + name; }
  // Makes the document one saved as name in a new folder of the temporary folder; answers it.
  std::string SaveDocumentIn(const std::string& folder, const char* name) {
    const std::string path = InTemp(folder);
    std::filesystem::create_directory(path);
    Doc().SetDocumentName(host::Filename(name));
    Doc().SetDocumentPath(host::Filename(path));
    return path;
  }
};

TEST_F(ConnectionLogTest, UnsavedDocumentLogsIntoTheWritableFolderUnderItsName) {
  EXPECT_TRUE(LogParisLima());
  EXPECT_TRUE(LogParisLima());
  EXPECT_EQ(vtest::ReadFile(InTemp("Untitled 1.txt")), std::string(kParisLima) + kParisLima);

  Doc().SetDocumentName(host::Filename("Atlas.c4d"));
  EXPECT_TRUE(LogParisLima());
  EXPECT_EQ(vtest::ReadFile(InTemp("Atlas.txt")), kParisLima);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ConnectionLogTest, SavedDocumentLogsBesideItselfAndKeepsWhatIsThere) {
  const std::string routes = SaveDocumentIn("routes", "Routes.json");
  vtest::WriteFile(routes + "/Routes.txt", "Chile,Santiago > Peru,Lima \n");

  EXPECT_TRUE(LogParisLima());
  EXPECT_EQ(vtest::ReadFile(routes + "/Routes.txt"), std::string("Chile,Santiago > Peru,Lima \n") + kParisLima);
  EXPECT_FALSE(vtest::FileExists(InTemp("Routes.txt")));

  // Saved under another name, the next line starts a new log; the old one stays.
  Doc().SetDocumentName(host::Filename("Other.json"));
  EXPECT_TRUE(AppendLineLog("Custom ", "Home", "Peru", "Lima"));
  EXPECT_EQ(vtest::ReadFile(routes + "/Other.txt"), "Custom ,Home > Peru,Lima \n");
  EXPECT_EQ(vtest::ReadFile(routes + "/Routes.txt"), std::string("Chile,Santiago > Peru,Lima \n") + kParisLima);
}

TEST_F(ConnectionLogTest, DocumentNamedLikeItsLogIsNeverWrittenInto) {
  const std::string docs = SaveDocumentIn("docs", "scene.txt");
  vtest::WriteFile(docs + "/scene.txt", "{\"objects\": []}\n");

  EXPECT_TRUE(LogParisLima());
  EXPECT_EQ(vtest::ReadFile(docs + "/scene.txt"), "{\"objects\": []}\n");
  EXPECT_EQ(vtest::ReadFile(docs + "/scene.txt.txt"), kParisLima);

  // Never saved, it has no file that the log could hit: the usual name.
  Doc().SetDocumentPath(host::Filename());
  EXPECT_TRUE(LogParisLima());
  EXPECT_EQ(vtest::ReadFile(InTemp("scene.txt")), kParisLima);
}

// One byte per character: its own code up to 255, else "?", so that no letter of a name
// turns into the ">" or the line feed that the line is read back by.
TEST_F(ConnectionLogTest, EachCharacterIsOneByteAndOneAbove255IsAQuestionMark) {
  struct Case {
    const char* what;
    char16_t character;
    char byte;
  };
  const Case cases[] = {
      {"ASCII A", u'A', 'A'},
      {"e acute 233", char16_t{233}, '\xE9'},
      {"y diaeresis 255", char16_t{255}, '\xFF'},
      {"A macron 256 (low bits 0)", char16_t{256}, '?'},
      {"C dot 266 (low bits a line feed)", char16_t{0x10A}, '?'},
      {"l caron 318 (low bits a >)", char16_t{0x13E}, '?'},
      {"L stroke 321", char16_t{321}, '?'},
      {"euro sign 8364", char16_t{0x20AC}, '?'},
  };
  const std::string log = InTemp("Untitled 1.txt");
  host::ClearEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(log);
    EXPECT_TRUE(AppendLineLog("France", String(std::u16string{u'Z', c.character, u'z'}), "Peru", "Lima"));
    EXPECT_EQ(vtest::ReadFile(log), std::string("France,Z") + c.byte + "z > Peru,Lima \n");
  }
  EXPECT_TRUE(Console().empty());
}

// Whatever the log cannot be written for is said on the console with the system's reason; a
// missing file object or memory block is said nowhere, as no failed allocation is.
TEST_F(ConnectionLogTest, AnUnwritableLogAnswersFalseAndTheConsoleSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* log;     // in the temporary folder
    const char* reason;  // nullptr: no console line
  };
  const Case cases[] = {
      {"no file object", [] { host::faults::FailAll(host::AllocKind::kPlainFile); }, "Untitled 1.txt", nullptr},
      {"no memory for the line", [] { host::faults::FailAll(host::AllocKind::kBlock); }, "Untitled 1.txt", nullptr},
      {"missing folder", [this] { Doc().SetDocumentPath(host::Filename(InTemp("missing"))); },
       "missing/Untitled 1.txt", "No such file or directory"},
      {"a file as folder",
       [this] {
         vtest::WriteFile(InTemp("plain"), "x");
         Doc().SetDocumentPath(host::Filename(InTemp("plain")));
       },
       "plain/Untitled 1.txt", "Not a directory"},
      {"log name taken by a folder", [this] { std::filesystem::create_directory(InTemp("Untitled 1.txt")); },
       "Untitled 1.txt", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::faults::Reset();
    host::ResetActiveDocument();
    c.arrange();
    host::ClearEvents();
    EXPECT_FALSE(LogParisLima());
    EXPECT_TRUE(Messages().empty());
    if (c.reason) {
      EXPECT_EQ(Console(), std::vector<std::string>{"Cannot write the connection log " + InTemp(c.log) + ": " + c.reason});
    } else {
      EXPECT_TRUE(Console().empty());
    }
  }
  EXPECT_FALSE(vtest::FileExists(InTemp("missing")));
}

// A full disk: the log named as a link to /dev/full takes no byte of the line.
TEST_F(ConnectionLogTest, AFullDiskIsSaidWithItsReason) {
  const std::string log = InTemp("Untitled 1.txt");
  std::filesystem::create_symlink("/dev/full", log);
  host::ClearEvents();
  EXPECT_FALSE(LogParisLima());
  EXPECT_EQ(Console(), std::vector<std::string>{"Cannot write the connection log " + log + ": No space left on device"});
  EXPECT_TRUE(Messages().empty());
}

// A file system without locks answers the lock with one of these: the line is appended all the
// same, as on any file. Any other refusal fails the line with its reason.
TEST_F(ConnectionLogTest, FileSystemWithoutLocksIsAppendedToUnlocked) {
  const struct {
    int answer;
    const char* reason;  // nullptr: the line is written
  } cases[] = {{ENOLCK, nullptr}, {EOPNOTSUPP, nullptr}, {ENOSYS, nullptr}, {EBADF, "Bad file descriptor"}};
  const std::string log = InTemp("Untitled 1.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(log);
    host::faults::AnswerLocksWith(c.answer);
    host::ClearEvents();
    EXPECT_EQ(LogParisLima(), c.reason == nullptr);
    if (c.reason) {
      EXPECT_EQ(Console(), std::vector<std::string>{"Cannot write the connection log " + log + ": " + c.reason});
    } else {
      EXPECT_EQ(vtest::ReadFile(log), kParisLima);
      EXPECT_TRUE(Console().empty());
    }
  }
}

}  // namespace
