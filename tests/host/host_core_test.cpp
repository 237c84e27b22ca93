// The host's small services: file names and folders, failure injection, the allocator,
// containers, input state and feedback events.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/container.h"
#include "host/faults.h"
#include "host/feedback.h"
#include "host/filename.h"
#include "host/hyperfile.h"
#include "host/input.h"
#include "host/memory.h"
#include "host/object.h"
#include "host/plainfile.h"
#include "host/resource.h"
#include "support/temp_folder.h"

namespace {

using namespace host;
namespace fs = std::filesystem;

// A test here may point the writable folder into its temporary folder. TearDown sets it back to an
// empty name so that setting does not outlive the folder.
class TempFolder : public vtest::TempFolderTest {
 protected:
  void TearDown() override {
    TempFolderTest::TearDown();
    SetWritableFolder(Filename());
  }
};

// --- file names ----------------------------------------------------------------------------

TEST(FilenameParts, DirectoryFileAndSuffix) {
  struct Case {
    const char* path;
    const char* directory;
    const char* file;
    const char* withoutSuffix;
  };
  // WithoutSuffix cuts only at a dot in the last part, and only the last of two suffixes goes. A
  // leading-dot name, a dotted folder and an empty file part keep the path whole. A file at the
  // root has / as its folder.
  const Case cases[] = {
      {"/docs/Routes.c4d", "/docs", "Routes.c4d", "/docs/Routes"},
      {"Routes.c4d", "", "Routes.c4d", "Routes"},
      {"/docs/archive.tar.gz", "/docs", "archive.tar.gz", "/docs/archive.tar"},
      {"/docs/.hidden", "/docs", ".hidden", "/docs/.hidden"},
      {"/my.folder/Untitled 1", "/my.folder", "Untitled 1", "/my.folder/Untitled 1"},
      {"/top", "/", "top", "/top"},
      {"/docs/", "/docs", "", "/docs/"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const Filename f(c.path);
    EXPECT_EQ(f.Directory().Path(), c.directory) << c.path;
    EXPECT_EQ(f.File().Path(), c.file) << c.path;
    EXPECT_EQ(f.WithoutSuffix().Path(), c.withoutSuffix) << c.path;
  }
}

TEST(FilenameParts, JoinAvoidsDoubleSlashes) {
  // A join puts exactly one slash between parts, whatever slashes they bring, and an empty part
  // adds nothing.
  EXPECT_EQ((Filename("/w") + Filename("vartelv3")).Path(), "/w/vartelv3");
  EXPECT_EQ((Filename("/w/") + Filename("vartelv3")).Path(), "/w/vartelv3");
  EXPECT_EQ((Filename("/w/") + Filename("/x")).Path(), "/w/x");
  EXPECT_EQ((Filename("") + Filename("Routes.txt")).Path(), "Routes.txt");
  EXPECT_EQ((Filename("/w") + Filename("")).Path(), "/w");
  EXPECT_EQ((Filename("/w") + Filename("res") + Filename("VARTEL_cities.txt")).Path(), "/w/res/VARTEL_cities.txt");
}

TEST(FilenameParts, SetDirectoryAndFile) {
  // The answer file's path is built as an empty name, then its folder, then its file.
  Filename answer;
  // SetDirectory on an empty name gives a name that is only that folder. SetFile then adds the
  // file under it.
  answer.SetDirectory(Filename("/w") + Filename("vartelv3"));
  EXPECT_EQ(answer.Directory().Path(), "/w/vartelv3");
  answer.SetFile(Filename("vartelv3.tmp"));
  EXPECT_EQ(answer.Path(), "/w/vartelv3/vartelv3.tmp");

  Filename f("/a/b.txt");
  f.SetFile(Filename("c.txt"));
  EXPECT_EQ(f.Path(), "/a/c.txt");
  f.SetDirectory(Filename("/x/y"));
  EXPECT_EQ(f.Path(), "/x/y/c.txt");
  // For a name with no folder, SetFile replaces all of it.
  Filename bare("name.txt");
  bare.SetFile(Filename("other.txt"));
  EXPECT_EQ(bare.Path(), "other.txt");
}

TEST(FilenameParts, TextAndEquality) {
  // Path hands back the UTF-8 bytes, while ToString reads them as text. There the two bytes of ü
  // make one character, U+00FC, at index 4.
  const Filename f(String::FromUtf8("/d/Z\xC3\xBCrich.txt"));
  EXPECT_EQ(f.Path(), "/d/Z\xC3\xBCrich.txt");
  EXPECT_EQ(f.ToString().At(4), 0xFC);
  // An empty Filename and one built from an empty text are equal.
  EXPECT_TRUE(Filename() == Filename(""));
  EXPECT_TRUE(Filename("/d") != Filename());
}

using HostFolders = TempFolder;

TEST_F(HostFolders, WritableFolderIsTheOneSetOrTheUsersCacheFolder) {
  // A folder set explicitly is what HostFolder gives for kFolderWritable, and folder ID 1 reads
  // empty.
  SetWritableFolder(Filename(dir_));
  EXPECT_EQ(HostFolder(kFolderWritable).Path(), dir_);
  EXPECT_TRUE(HostFolder(1).IsEmpty());

  SetWritableFolder(Filename());
  // The value is copied because setenv may invalidate the pointer getenv returned. It is restored
  // at the end so later tests see the environment they started with.
  const char* savedXdg = std::getenv("XDG_CACHE_HOME");
  const std::string xdg = savedXdg ? savedXdg : "";
  ::setenv("XDG_CACHE_HOME", "/cache", 1);
  // With no folder set, the writable folder is XDG_CACHE_HOME with vartel appended.
  EXPECT_EQ(HostFolder(kFolderWritable).Path(), "/cache/vartel");
  const char* home = std::getenv("HOME");
  // Checked only when HOME is set and non-empty. A relative XDG_CACHE_HOME and an unset one both
  // fall back to HOME/.cache/vartel.
  if (home && *home) {
    ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(HostFolder(kFolderWritable).Path(), std::string(home) + "/.cache/vartel");
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(HostFolder(kFolderWritable).Path(), std::string(home) + "/.cache/vartel");
  }
  if (savedXdg) {
    ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

TEST_F(HostFolders, CreateFolderMakesOneLevel) {
  const Filename made = Filename(dir_) + Filename("vartelv3");
  // CreateFolder makes one level and also returns true when the folder already exists. It fails
  // for a missing parent, for an existing plain file and for an empty name.
  EXPECT_TRUE(CreateFolder(made));
  EXPECT_TRUE(fs::is_directory(made.Path()));
  EXPECT_TRUE(CreateFolder(made));  // already there
  EXPECT_FALSE(CreateFolder(Filename(dir_) + Filename("a") + Filename("b")));
  std::ofstream(dir_ + "/plain") << "x";
  EXPECT_FALSE(CreateFolder(Filename(dir_) + Filename("plain")));
  EXPECT_FALSE(CreateFolder(Filename()));
}

// --- failure injection and the allocator ---------------------------------------------------

class Faults : public ::testing::Test {
 protected:
  void TearDown() override { faults::Reset(); }
};

TEST_F(Faults, NthAllocationFromNowFailsOnce) {
  // Counting starts at this call. The third allocation after it fails, and only that one, so d
  // succeeds.
  faults::FailNth(3);
  void* a = Alloc(8);
  void* b = Alloc(8);
  void* c = Alloc(8);
  void* d = Alloc(8);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr);
  Free(a);
  Free(b);
  Free(d);
}

TEST_F(Faults, NthCountsEveryKind) {
  // One counter covers every allocation kind, so the second allocation here is the file object,
  // not a block.
  faults::FailNth(2);
  void* block = Alloc(16);
  ASSERT_NE(block, nullptr);
  PlainFile* file = PlainFile::Alloc();  // the second allocation, though of another kind
  EXPECT_EQ(file, nullptr);
  file = PlainFile::Alloc();
  EXPECT_NE(file, nullptr);
  PlainFile::Free(file);
  Free(block);

  faults::FailNth(1);
  // FailNth(0) disarms the pending FailNth(1), so nothing is left to fail.
  faults::FailNth(0);  // disarms
  EXPECT_FALSE(faults::ShouldFail(AllocKind::kBlock));
}

TEST_F(Faults, AllOfAKindFailUntilReset) {
  // FailAll stops only the named kind, every time until Reset, while blocks are still handed out.
  faults::FailAll(AllocKind::kHyperFile);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HyperFile::Alloc(), nullptr);
  void* block = Alloc(4);
  EXPECT_NE(block, nullptr);
  Free(block);
  faults::Reset();
  HyperFile* hf = HyperFile::Alloc();
  EXPECT_NE(hf, nullptr);
  HyperFile::Free(hf);
  // Free sets the caller's pointer to null.
  EXPECT_EQ(hf, nullptr);

  // Two kinds can be failed at once; the second FailAll does not undo the first.
  faults::FailAll(AllocKind::kPlainFile);
  faults::FailAll(AllocKind::kBitmap);
  EXPECT_EQ(PlainFile::Alloc(), nullptr);
  EXPECT_EQ(Bitmap::Alloc(), nullptr);
}

TEST_F(Faults, ObjectTypesAndRegistrations) {
  // Object failures are keyed by kind and type. kTypeSweep fails only as kObject, not as kClone,
  // and other types pass.
  faults::FailObjectType(kTypeSweep);
  EXPECT_TRUE(faults::ShouldFail(AllocKind::kObject, kTypeSweep));
  EXPECT_FALSE(faults::ShouldFail(AllocKind::kObject, kTypeCircle));
  EXPECT_FALSE(faults::ShouldFail(AllocKind::kClone, kTypeSweep));

  // Refused registrations are tracked per ID, and Reset clears them along with the object
  // failures.
  faults::RefuseRegistration(1038265);
  EXPECT_TRUE(faults::RegistrationRefused(1038265));
  EXPECT_FALSE(faults::RegistrationRefused(1037989));
  faults::Reset();
  EXPECT_FALSE(faults::RegistrationRefused(1038265));
  EXPECT_FALSE(faults::ShouldFail(AllocKind::kObject, kTypeSweep));
}

TEST_F(Faults, FailedReallocKeepsTheOldBlock) {
  // A null pointer makes Realloc allocate a fresh block.
  auto* block = static_cast<char*>(Realloc(nullptr, 4));  // null in: a new block
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  faults::FailAll(AllocKind::kBlock);
  // A failed Realloc returns null and leaves the old block, contents untouched, with the caller.
  // The caller must keep its own pointer in order to free it.
  EXPECT_EQ(Realloc(block, 1 << 20), nullptr);
  EXPECT_STREQ(block, "abc");
  faults::Reset();
  auto* grown = static_cast<char*>(Realloc(block, 1 << 20));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abc");
  Free(grown);
}

TEST_F(Faults, NegativeSizesGetNoBlock) {
  const Int64 before = LiveBlocks();
  // A negative size gets no block, from either Alloc or Realloc, and Realloc keeps the old one.
  // LiveBlocks ends where it began, so no refused call left a block counted.
  EXPECT_EQ(Alloc(-1), nullptr);
  auto* block = static_cast<char*>(Alloc(4));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  EXPECT_EQ(Realloc(block, -8), nullptr);
  EXPECT_STREQ(block, "abc");
  Free(block);
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(Faults, LiveBlocksCountsAllocationsAndNewDelete) {
  const Int64 before = LiveBlocks();
  void* zero = Alloc(0);  // a real block even for no bytes
  EXPECT_NE(zero, nullptr);
  struct Pair {
    int a, b;
  };
  Pair* p = New<Pair>(Pair{1, 2});
  ASSERT_NE(p, nullptr);
  // New goes through the same counter as Alloc, giving two live blocks more.
  EXPECT_EQ(LiveBlocks(), before + 2);
  Delete(p);
  Free(zero);
  // Delete and Free both set the caller's pointer to null.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(zero, nullptr);
  EXPECT_EQ(LiveBlocks(), before);
  Free(zero);  // null is ignored

  // A New whose storage is refused returns null and counts nothing.
  faults::FailNth(1);
  EXPECT_EQ(New<Pair>(Pair{3, 4}), nullptr);
  EXPECT_EQ(LiveBlocks(), before);
}

// --- containers ----------------------------------------------------------------------------

TEST(Containers, MissingOrOtherKindReadsTheDefault) {
  Container c;
  // A missing ID reads as the given default, or as a zero value when none is given.
  EXPECT_EQ(c.GetInt32(1), 0);
  EXPECT_EQ(c.GetInt32(1, 7), 7);
  EXPECT_EQ(c.GetFloat(1, 2.5), 2.5);
  EXPECT_EQ(c.GetVector(1), Vector());
  EXPECT_EQ(c.GetString(1, String("d")), String("d"));
  EXPECT_EQ(c.GetTime(1), Time());
  EXPECT_EQ(c.GetLink(1), nullptr);
  EXPECT_EQ(c.Find(1), nullptr);

  c.SetFloat(2, 1.5);
  c.SetInt32(kQualifierKey, 3);
  c.SetString(4, String("Lima"));
  c.SetVector(5, Vector(1, 2, 3));
  c.SetTime(6, Time{25, 1});
  EXPECT_EQ(c.GetInt32(2, -1), -1);  // a Float is not an Int32
  EXPECT_EQ(c.GetFloat(2), 1.5);
  EXPECT_EQ(c.GetInt32(kQualifierKey), 3);
  // The qualifier key holds an Int32, so a Float read of it falls back to the default.
  EXPECT_EQ(c.GetFloat(kQualifierKey, 9.0), 9.0);
  EXPECT_EQ(c.GetString(4), String("Lima"));
  EXPECT_EQ(c.GetVector(5), Vector(1, 2, 3));
  EXPECT_EQ(c.GetTime(6), (Time{25, 1}));
  ASSERT_NE(c.Find(4), nullptr);
  // Find returns the stored variant, and the string kept its kind.
  EXPECT_TRUE(std::holds_alternative<String>(*c.Find(4)));
}

// Values stay ordered by ID whatever order they come in, and a value of the container itself
// can be stored under another ID while the container grows.
TEST(Containers, ValuesStayOrderedAndOwnValuesCanBeStoredAgain) {
  Container c;
  const String longText("a text far too long to fit inside the string object itself");
  c.SetString(5, longText);
  c.Set(1, *c.Find(5));  // grows from one place to two while reading its own first value
  // Each Set reads a value stored earlier in the same container, so that value has to survive the
  // storage growing under it.
  c.Set(3, *c.Find(1));
  c.Set(9, *c.Find(3));
  c.SetInt32(5, 7);  // replaced in place
  std::vector<Int32> ids;
  for (const auto& entry : c.Values()) ids.push_back(entry.first);
  // IDs come out sorted as 1, 3, 5, 9, though they were set as 5, 1, 3, 9.
  EXPECT_EQ(ids, (std::vector<Int32>{1, 3, 5, 9}));
  for (Int32 id : {1, 3, 9}) EXPECT_EQ(c.GetString(id), longText) << id;
  EXPECT_EQ(c.GetInt32(5), 7);
}

TEST(Containers, LinkToAFreedNodeReadsEmpty) {
  Container c;
  auto* tag = new Tag(kTypeTextureTag);
  // The link does not keep the node alive. Once the tag is deleted, reading the link gives null,
  // just as a link stored as null does.
  c.SetLink(1, tag);
  EXPECT_EQ(c.GetLink(1), tag);
  delete tag;
  EXPECT_EQ(c.GetLink(1), nullptr);
  c.SetLink(2, nullptr);
  EXPECT_EQ(c.GetLink(2), nullptr);
}

// --- input and feedback --------------------------------------------------------------------

TEST(Input, LoggingKeyHeldOrReleased) {
  Container result;
  // The logging key reads 0 until it is held.
  EXPECT_TRUE(QueryInputState(kDeviceKeyboard, kLoggingKeyChannel, &result));
  EXPECT_EQ(result.GetInt32(kInputValueKey, -1), 0);
  SetKeyHeld(kDeviceKeyboard, kLoggingKeyChannel, true);
  EXPECT_TRUE(QueryInputState(kDeviceKeyboard, kLoggingKeyChannel, &result));
  EXPECT_EQ(result.GetInt32(kInputValueKey), 1);
  // Another keyboard channel answers 0 even while the logging key is held.
  EXPECT_TRUE(QueryInputState(kDeviceKeyboard, 61459, &result));
  EXPECT_EQ(result.GetInt32(kInputValueKey), 0);
  SetKeyHeld(kDeviceKeyboard, kLoggingKeyChannel, false);
  EXPECT_TRUE(QueryInputState(kDeviceKeyboard, kLoggingKeyChannel, &result));
  EXPECT_EQ(result.GetInt32(kInputValueKey), 0);

  Container untouched;
  // An unknown device returns false and leaves the result untouched, and a null result also gets
  // false.
  EXPECT_FALSE(QueryInputState(FourCC("mous"), kLoggingKeyChannel, &untouched));
  EXPECT_FALSE(untouched.Has(kInputValueKey));
  EXPECT_FALSE(QueryInputState(kDeviceKeyboard, kLoggingKeyChannel, nullptr));
}

TEST(Feedback, EventsAreKeptInOrderAndHandedToTheSink) {
  // Events are global, so clearing first keeps earlier tests' events out of the counts.
  ClearEvents();
  std::vector<EventKind> seen;
  SetEventSink([&seen](const Event& e) { seen.push_back(e.kind); });
  EXPECT_EQ(CurrentPointer(), kPointerNormal);
  SetPointer(kPointerBusy);
  EXPECT_EQ(CurrentPointer(), kPointerBusy);
  ConsoleLine(String("urlstring: http://127.0.0.1/search"));
  MessageBox(String("Error downloading OSM result! \n(Internet Connection?)"));
  EXPECT_TRUE(OpenBrowser(String("http://example.org/help")));
  SetPointer(kPointerNormal);
  ConsoleLine(String("Download ok"));

  // Six events in call order: pointer busy, console, message box, browser, pointer normal,
  // console. The sink saw each of them.
  ASSERT_EQ(Events().size(), 6u);
  EXPECT_EQ(Events()[2].kind, EventKind::kMessage);
  EXPECT_EQ(Events()[2].code, kMessageBoxType);
  EXPECT_EQ(Events()[0].code, kPointerBusy);
  const std::vector<String> console = EventTexts(EventKind::kConsole);
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[1], String("Download ok"));
  EXPECT_EQ(EventTexts(EventKind::kBrowser).at(0), String("http://example.org/help"));
  EXPECT_EQ(seen.size(), 6u);

  // With the sink removed, events are still recorded but no longer handed on.
  SetEventSink(nullptr);
  ClearEvents();
  EXPECT_TRUE(Events().empty());
  ConsoleLine(String("after"));
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(Events().size(), 1u);
  // Cleared again so the next test starts with no events.
  ClearEvents();
}

}  // namespace
