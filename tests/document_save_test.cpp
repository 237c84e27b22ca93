// Saving a document in process: numbers JSON cannot hold, and how the replacing file is made
// (both kinds of temporary file), down to a process killed while it writes.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_json.h"
#include "host/atomic_file.h"
#include "host/layer.h"
#include "host/material.h"
#include "host/object.h"
#include "support/temp_folder.h"

namespace host {
// Readable in the test's output.
void PrintTo(TemporaryFile kind, std::ostream* out) { *out << (kind == TemporaryFile::kNamed ? "named" : "unnamed"); }
}  // namespace host

namespace {

namespace fs = std::filesystem;

// Quiet NaN and infinity are numbers JSON has no literal for, so each spoiled case must make the
// save fail instead of writing them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Reads the file byte for byte in binary mode, so the comparisons below see the exact content,
// including the trailing newline.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the file, or truncates it, then writes the content; the tests use it to put an "old"
// document in place before a save.
void Write(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Sorted, so a listing can be compared with a fixed vector; any leftover temporary file in the
// folder shows up as an extra name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Inserts a null object named "N" under parent; with no parent, the expected paths show it at the
// top level as objects[0].
host::BaseObject* AddNull(host::Document& doc, host::BaseObject* parent = nullptr) {
  host::BaseObject* op = host::BaseObject::Alloc(host::kTypeNull);
  op->SetName("N");
  doc.InsertObject(op, parent);
  return op;
}

// The fixture supplies dir_, the folder every test writes into.
class SaveDocumentTest : public vtest::TempFolderTest {};

// Each case puts one number that is not finite into an otherwise plain document.
struct NonFiniteCase {
  // Label added to each failing expectation, so the output names the case.
  const char* what;
  // Puts exactly one non-finite number into an otherwise empty document.
  std::function<void(host::Document&)> spoil;
  // JSON path that the error message must name, e.g. "objects[0].points[1][2]".
  std::string place;
};

TEST_F(SaveDocumentTest, NumberThatIsNotFiniteFailsTheSaveAndKeepsTheOldDocument) {
  const std::vector<NonFiniteCase> cases = {
      {"spline point",
       [](host::Document& doc) {
         // Two points, so index 1 is the last point; its z component is NaN, which gives the path
         // points[1][2].
         host::SplineObject* spline = host::SplineObject::Alloc(2, 0);
         spline->SetName("S");
         spline->PointData()[1] = host::Vector(1.0, 2.0, kNaN);
         doc.InsertObject(spline);
       },
       "objects[0].points[1][2]"},
      {"float parameter", [](host::Document& doc) { AddNull(doc)->SetParameter(1110, kInf); },
       "objects[0].params.1110.float"},
      {"vector parameter of a child",
       [](host::Document& doc) { AddNull(doc, AddNull(doc))->SetParameter(7, host::Vector(-kInf, 0.0, 0.0)); },
       "objects[0].children[0].params.7.vector[0]"},
      {"position", [](host::Document& doc) { AddNull(doc)->SetPosition(host::Vector(0.0, kNaN, 0.0)); },
       "objects[0].matrix[0][1]"},
      {"tag parameter", [](host::Document& doc) { AddNull(doc)->MakeTag(host::kTypeTextureTag)->SetParameter(5, kNaN); },
       "objects[0].tags[0].params.5.float"},
      {"cache",
       [](host::Document& doc) {
         // The cache object is not inserted into the document; it reaches the file only through
         // SetCache, so the path runs through "cache".
         host::BaseObject* cache = host::BaseObject::Alloc(host::kTypeNull);
         cache->SetParameter(1, kInf);
         AddNull(doc)->SetCache(cache);
       },
       "objects[0].cache.params.1.float"},
      {"layer colour",
       [](host::Document& doc) {
         host::Layer* layer = host::Layer::Alloc();
         layer->SetName("L");
         doc.GetLayerHead()->Insert(layer, nullptr, nullptr);
         // The settings are read, changed and written back, so only the colour differs from the
         // defaults.
         host::LayerSettings settings = layer->GetSettings(&doc, 1);
         settings.color = host::Vector(kNaN, 0.0, 0.0);
         layer->SetSettings(&doc, settings);
       },
       "layers[0].color[0]"},
      {"material parameter",
       [](host::Document& doc) {
         host::Material* mat = host::Material::Alloc(host::kTypeMaterial);
         mat->SetName("M");
         mat->SetParameter(2000, -kInf);
         doc.InsertMaterial(mat);
       },
       "materials[0].params.2000.float"},
      {"document time", [](host::Document& doc) { doc.SetTime({kInf, 1.0}); }, "time[0]"},
  };
  const std::string file = dir_ + "/scene.json";
  // Each case starts from a freshly written old file and a new Document, so one case's spoilage
  // cannot affect the next.
  for (const NonFiniteCase& c : cases) {
    Write(file, "old document\n");
    host::Document doc;
    c.spoil(doc);
    std::string error;
    // The save must report failure, name the path in a fixed message, leave the old bytes in place
    // and leave no temporary file behind.
    EXPECT_FALSE(app::SaveDocument(doc, file, &error)) << c.what;
    EXPECT_EQ(error, "cannot write " + file + ": " + c.place + " is not a finite number") << c.what;
    EXPECT_EQ(Read(file), "old document\n") << c.what;
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"scene.json"}) << c.what << ": no temporary file is left";
  }
}

TEST_F(SaveDocumentTest, FiniteExtremesAreSavedAndLoadBack) {
  host::Document doc;
  host::BaseObject* op = AddNull(doc);
  op->SetParameter(1110, std::numeric_limits<double>::max());
  // The smallest negative subnormal is still finite, so it must be saved rather than rejected
  // along with NaN and infinity.
  op->SetParameter(1111, -std::numeric_limits<double>::denorm_min());
  const std::string file = dir_ + "/scene.json";
  std::string error;
  ASSERT_TRUE(app::SaveDocument(doc, file, &error)) << error;
  host::Document loaded;
  ASSERT_TRUE(app::LoadDocument(&loaded, file, &error)) << error;
  // After reloading, the largest double must come back bit-for-bit equal, so the text form must
  // keep full precision.
  EXPECT_EQ(std::get<double>(loaded.FirstObject()->GetParameter(1110)), std::numeric_limits<double>::max());
}

// Layers nested deeper than load reads them (1001 levels) fail the save and keep the old
// document.
TEST_F(SaveDocumentTest, LayersNestedDeeperThanLoadReadsFailTheSave) {
  const std::string file = dir_ + "/scene.json";
  Write(file, "old");
  host::Document doc;
  // A null parent puts the first layer at the top; each later layer goes under the one before it.
  host::Layer* parent = nullptr;
  // 1002 layers chained one under another give a depth of 1002, one more than the 1001 levels load
  // accepts.
  for (int i = 0; i < 1002; ++i) {
    host::Layer* layer = host::Layer::Alloc();
    layer->SetName(host::String::FromUtf8("L" + std::to_string(i)));
    doc.GetLayerHead()->Insert(layer, parent);
    parent = layer;
  }
  std::string error;
  EXPECT_FALSE(app::SaveDocument(doc, file, &error));
  EXPECT_EQ(error, "cannot write " + file + ": layers nested too deeply (more than 1001 levels)");
  EXPECT_EQ(Read(file), "old");
}

// ---- the replacing file, made either way ----

const char* const kContent = "new content\n";

// Writes kContent.
bool WriteContent(std::FILE* out, std::string*) { return std::fputs(kContent, out) >= 0; }

// Each test runs once for each TemporaryFile kind; Replace always writes kContent through
// WriteContent.
class ReplaceFileTest : public vtest::TempFolderTest, public ::testing::WithParamInterface<host::TemporaryFile> {
 protected:
  bool Replace(const std::string& file, std::string* error) {
    return host::ReplaceFile(file, WriteContent, error, GetParam());
  }
};

TEST_P(ReplaceFileTest, FileNameOfTheLongestLengthTheSystemAllowsIsSavedAndReplaced) {
  // 250 characters plus ".json" makes 255 bytes, the longest single file name common file systems
  // accept.
  const std::string name = std::string(250, 'n') + ".json";
  ASSERT_EQ(name.size(), 255u);
  const std::string file = dir_ + "/" + name;
  std::string error;
  // The first call creates the file and the second replaces it; both must work at full name
  // length, and no temporary file may be left.
  ASSERT_TRUE(Replace(file, &error)) << "new: " << error;
  Write(file, "old");
  ASSERT_TRUE(Replace(file, &error)) << "replaced: " << error;
  EXPECT_EQ(Read(file), kContent);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{name});
}

TEST_P(ReplaceFileTest, LinkToAFileNotThereYetCreatesItWhereTheLinkPoints) {
  fs::create_directory(dir_ + "/docs");
  // A relative link target is resolved from the link's own folder, so the content must land in
  // docs/scene.json.
  fs::create_symlink("docs/scene.json", dir_ + "/current.json");  // relative: read from the link's folder
  // latest.json → current.json → docs/scene.json; the save follows the whole chain, and both links
  // must keep their targets unchanged.
  fs::create_symlink(dir_ + "/current.json", dir_ + "/latest.json");
  std::string error;
  ASSERT_TRUE(Replace(dir_ + "/latest.json", &error)) << error;
  EXPECT_EQ(Read(dir_ + "/docs/scene.json"), kContent);
  EXPECT_EQ(fs::read_symlink(dir_ + "/current.json"), "docs/scene.json");
  EXPECT_EQ(fs::read_symlink(dir_ + "/latest.json"), dir_ + "/current.json");
  EXPECT_EQ(FilesIn(dir_ + "/docs"), std::vector<std::string>{"scene.json"});
}

TEST_P(ReplaceFileTest, LinksThatNeverEndFailAndAreKept) {
  // a.json and b.json point at each other, so resolving either never ends, and the error carries
  // the ELOOP text.
  fs::create_symlink("b.json", dir_ + "/a.json");
  fs::create_symlink("a.json", dir_ + "/b.json");
  std::string error;
  EXPECT_FALSE(Replace(dir_ + "/a.json", &error));
  EXPECT_EQ(error, "cannot write " + dir_ + "/a.json: " + std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(dir_ + "/a.json"));
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"a.json", "b.json"}));
}

TEST_P(ReplaceFileTest, ReplacedFileKeepsItsOwnerGroupAndPermissions) {
  // chown to another owner needs root, so the test is skipped for ordinary users.
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another owner";
  const std::string file = dir_ + "/scene.json";
  Write(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(Replace(file, &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  // The mask 07777 keeps the setuid, setgid and sticky bits as well as rwx, so none may change.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Read(file), kContent);
}

// Another member of the file's group saves: the owner cannot be given away, the group is kept.
TEST_P(ReplaceFileTest, SaveByAnotherMemberOfTheGroupKeepsTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may become another user";
  const std::string file = dir_ + "/scene.json";
  Write(file, "old");
  // A world-writable folder lets the unprivileged child create its temporary file beside the
  // target.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  // Owner 5000 with group 4322 and mode 0664 makes the file writable by the child only through its
  // group.
  ASSERT_EQ(::chown(file.c_str(), 5000, 4322), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const gid_t groups[] = {4322};
    std::string error;
    // Order matters: the extra groups and the gid must be set while still root, because setuid to
    // 4321 drops the right to change them. The primary gid 4323 differs from the file's group, so
    // keeping 4322 must come from the old file.
    const bool saved = ::setgroups(1, groups) == 0 && ::setgid(4323) == 0 && ::setuid(4321) == 0 &&
                       host::ReplaceFile(file, WriteContent, &error, GetParam());
    ::_exit(saved ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // _exit in the child skips the test framework's teardown; only the exit code carries the result
  // back to the parent.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u) << "the saver's: only a privileged process gives a file away";
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Read(file), kContent);
}

TEST_P(ReplaceFileTest, RefusedContentLeavesTheOldFileAndNoTemporaryFile) {
  const std::string file = dir_ + "/scene.json";
  Write(file, "old");
  std::string error;
  // Writes part of the content and then refuses, so the partial output must be thrown away along
  // with the temporary file.
  const host::ContentWriter refuse = [](std::FILE* out, std::string* refusal) {
    std::fputs("part", out);
    *refusal = "the content is refused";
    return false;
  };
  EXPECT_FALSE(host::ReplaceFile(file, refuse, &error, GetParam()));
  EXPECT_EQ(error, "cannot write " + file + ": the content is refused");
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"scene.json"});
}

// Every ReplaceFileTest runs with both kinds; the name generator gives the suffixes Named and
// Unnamed in the output.
INSTANTIATE_TEST_SUITE_P(Temporary, ReplaceFileTest,
                         ::testing::Values(host::TemporaryFile::kUnnamedWhereOffered, host::TemporaryFile::kNamed),
                         [](const ::testing::TestParamInfo<host::TemporaryFile>& kind) {
                           return kind.param == host::TemporaryFile::kNamed ? std::string("Named")
                                                                           : std::string("Unnamed");
                         });

// kill -9 from within the content writer: half a megabyte written, the rest never.
TEST_F(SaveDocumentTest, ProcessKilledWhileWritingLeavesNoFileBehind) {
  // Runs once with no file yet and once over an old file; the first pass leaves nothing, so the
  // second starts with only the file written here.
  for (const bool withOld : {false, true}) {
    const std::string file = dir_ + "/scene.json";
    if (withOld) Write(file, "old");
    // Forked, so that only the child is killed and the test process survives to inspect the
    // folder.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const host::ContentWriter killed = [](std::FILE* out, std::string*) {
        const std::string block(4096, 'x');
        // 128 blocks of 4096 bytes make 524288 bytes, half a megabyte.
        for (int i = 0; i < 128; ++i) std::fwrite(block.data(), 1, block.size(), out);
        // Flushing moves the buffered bytes to the temporary file before the kill, so data is
        // really on disk when the process dies.
        std::fflush(out);
        ::kill(::getpid(), SIGKILL);
        return true;
      };
      std::string error;
      // Uses the default kind of temporary file; SIGKILL cannot be caught, so no cleanup in the
      // process can run.
      host::ReplaceFile(file, killed, &error);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The child must have died from SIGKILL; a normal exit would mean the kill was never reached.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // No temporary file may survive the killed process, and an old document must be left as it
    // was.
    EXPECT_EQ(FilesIn(dir_), withOld ? std::vector<std::string>{"scene.json"} : std::vector<std::string>{});
    if (withOld) {
      EXPECT_EQ(Read(file), "old");
    }
  }
}

}  // namespace
