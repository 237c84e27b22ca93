// The connection log: one line per logged connection in a text file beside the document.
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

TEST_F(ConnectionLogTest, EachCharacterBecomesItsLowEightBits) {
  const String eAcute(std::u16string{u'Z', char16_t{233}, u'z'});
  const String lStroke(std::u16string{char16_t{321}, u'o', u'd', u'z'});
  EXPECT_TRUE(AppendLineLog("France", eAcute, "Poland", lStroke));
  EXPECT_EQ(vtest::ReadFile(InTemp("Untitled 1.txt")), "France,Z\xE9z > Poland,Aodz \n");
}

TEST_F(ConnectionLogTest, AnUnwritableLogAnswersFalseWithoutAMessage) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no file object", [] { host::faults::FailAll(host::AllocKind::kPlainFile); }},
      {"no memory for the line", [] { host::faults::FailAll(host::AllocKind::kBlock); }},
      {"missing folder", [this] { Doc().SetDocumentPath(host::Filename(InTemp("missing"))); }},
      {"a file as folder",
       [this] {
         vtest::WriteFile(InTemp("plain"), "x");
         Doc().SetDocumentPath(host::Filename(InTemp("plain")));
       }},
      {"log name taken by a folder", [this] { std::filesystem::create_directory(InTemp("Untitled 1.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::faults::Reset();
    host::ResetActiveDocument();
    c.arrange();
    EXPECT_FALSE(LogParisLima());
    EXPECT_TRUE(Messages().empty());
  }
  EXPECT_FALSE(vtest::FileExists(InTemp("missing")));
}

}  // namespace
