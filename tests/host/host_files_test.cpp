// Plain files and hyper files: the byte-level reads and writes, and the checks that make a
// missing, foreign, truncated or lying file fail cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "host/faults.h"
#include "host/hyperfile.h"
#include "host/memory.h"
#include "host/plainfile.h"
#include "support/temp_folder.h"

// Records the largest single request to operator new while armed, so that a test can see
// that a stored count did not size an allocation.
namespace {
// While this is set, the replacement operator new keeps the largest size seen in g_largestNew;
// tests arm it only around the call they watch.
std::atomic<bool> g_watchNew{false};
std::atomic<std::size_t> g_largestNew{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that across the two operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // A request for zero bytes asks malloc for one, so a distinct non-null pointer still comes back.
  // A malloc failure becomes std::bad_alloc, as operator new must throw.
  if (g_watchNew && size > g_largestNew) g_largestNew = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms release with free to match the malloc above; the sized form ignores its size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace host;
namespace fs = std::filesystem;

// Ident given to HyperFile::Open when writing and reading; a file opened for reading under a
// different ident is refused.
constexpr Int32 kOutlineIdent = 12344;
constexpr Int32 kTextType = FourCC("C4DC");
constexpr Int32 kTextCreator = FourCC("C4D1");

// Base fixture for the file tests. Every path is built under dir_, the temporary folder that
// vtest::TempFolderTest provides.
class Files : public vtest::TempFolderTest {
 protected:
  Filename Path(const char* name) const { return Filename(dir_) + Filename(name); }
  void WriteBytes(const char* name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call.
    std::ofstream(Path(name).Path(), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const char* name) const {
    std::ifstream in(Path(name).Path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
};

// --- plain files ---------------------------------------------------------------------------

class PlainFiles : public Files {
 protected:
  // Each test gets one PlainFile, allocated here and freed in TearDown, where Free also sets file_
  // to null.
  void SetUp() override {
    Files::SetUp();
    file_ = PlainFile::Alloc();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    PlainFile::Free(file_);
    EXPECT_EQ(file_, nullptr);
    Files::TearDown();
  }
  bool Open(const char* name, Int32 mode) {
    // Opens name inside the temp folder in the given mode. Reads pass 0 and the other modes pass 2
    // as the fourth argument, along with the fixed type and creator codes.
    return file_->Open(Path(name), mode, mode == kFileRead ? 0 : 2, 1, kTextType, kTextCreator);
  }
  PlainFile* file_ = nullptr;
};

TEST_F(PlainFiles, ReadsBytesWithLengthAndPosition) {
  // The four bytes include one above 0x7F, so reading must return the bytes exactly, with no text
  // conversion.
  WriteBytes("cities.txt", "ab\n\xE9");
  ASSERT_TRUE(Open("cities.txt", kFileRead));
  EXPECT_EQ(file_->Length(), 4);
  EXPECT_EQ(file_->Position(), 0);
  std::string got;
  char byte = 0;
  // Position advances by one for each byte read, and ReadByte answers false at the end.
  while (file_->ReadByte(&byte)) {
    got.push_back(byte);
    EXPECT_EQ(file_->Position(), static_cast<Int64>(got.size()));
  }
  EXPECT_EQ(got, "ab\n\xE9");
  EXPECT_EQ(file_->Position(), file_->Length());
  byte = 'x';
  // A failed read leaves the output byte untouched.
  EXPECT_FALSE(file_->ReadByte(&byte));
  EXPECT_EQ(byte, 'x');
  EXPECT_FALSE(file_->WriteByte('z'));  // open for reading only
  file_->Close();
  // Once the file is closed, reads fail.
  EXPECT_FALSE(file_->ReadByte(&byte));
  EXPECT_EQ(ReadBytes("cities.txt"), "ab\n\xE9");
}

TEST_F(PlainFiles, AppendCreatesTheFileThenWritesAtItsEnd) {
  const std::string line = "France,Paris > Peru,Lima \n";
  for (int round = 0; round < 2; ++round) {
    // Round 0 creates Routes.txt. Round 1 starts at the old end, so the position is 0 and then
    // line.size(), and the file ends up as two copies of the line.
    ASSERT_TRUE(Open("Routes.txt", kFileAppend));
    EXPECT_EQ(file_->Position(), static_cast<Int64>(round * line.size()));
    for (char c : line) ASSERT_TRUE(file_->WriteByte(c));
    EXPECT_EQ(file_->Length(), static_cast<Int64>((round + 1) * line.size()));
    char byte = 0;
    EXPECT_FALSE(file_->ReadByte(&byte));  // open for writing only
    file_->Close();
  }
  EXPECT_EQ(ReadBytes("Routes.txt"), line + line);
}

TEST_F(PlainFiles, WriteReplacesTheContent) {
  WriteBytes("answer.tmp", "old old old");
  // Write mode cuts the existing 11 bytes down to 0.
  ASSERT_TRUE(Open("answer.tmp", kFileWrite));
  EXPECT_EQ(file_->Length(), 0);
  ASSERT_TRUE(file_->WriteByte('n'));
  EXPECT_EQ(file_->Length(), 1);
  EXPECT_EQ(file_->Position(), 1);
  // Opening again closes the first file, so its byte is on disk.
  WriteBytes("other.txt", "xy");
  ASSERT_TRUE(Open("other.txt", kFileRead));
  EXPECT_EQ(file_->Length(), 2);
  EXPECT_EQ(ReadBytes("answer.tmp"), "n");
}

TEST_F(PlainFiles, WriteThatTheDeviceRefusesFailsAtOnce) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // /dev/full takes every open and refuses every write.
  ASSERT_TRUE(file_->Open(Filename("/dev/full"), kFileWrite, 2, 1, kTextType, kTextCreator));
  // The open succeeds but the first write fails, and the failed byte counts toward neither length
  // nor position.
  EXPECT_FALSE(file_->WriteByte('a'));
  EXPECT_EQ(file_->Length(), 0);
  EXPECT_EQ(file_->Position(), 0);
}

TEST_F(PlainFiles, MissingFilesAndFoldersFailToOpen) {
  EXPECT_FALSE(Open("missing.txt", kFileRead));
  EXPECT_FALSE(Open("no-folder/log.txt", kFileAppend));
  EXPECT_FALSE(Open("no-folder/answer.tmp", kFileWrite));
  fs::create_directory(Path("folder").Path());
  EXPECT_FALSE(Open("folder", kFileRead));
  EXPECT_FALSE(Open("folder", kFileAppend));
  // An empty Filename cannot be opened.
  EXPECT_FALSE(file_->Open(Filename(), kFileRead, 0, 1, kTextType, kTextCreator));
  EXPECT_FALSE(Open("x.txt", 7));  // no such mode
  // After these failed opens no file is open, so the length is 0 and writes fail, and mode 7
  // created no file.
  EXPECT_EQ(file_->Length(), 0);
  EXPECT_FALSE(file_->WriteByte('a'));
  EXPECT_FALSE(fs::exists(Path("x.txt").Path()));
}

// Each failed open or write keeps the system's reason, for the caller to show.
TEST_F(PlainFiles, FailedOpensAndWritesGiveTheSystemsReason) {
  WriteBytes("plain", "x");
  fs::create_directory(Path("folder").Path());
  // ErrorReason starts empty. After each failure it holds the system's text for that error, as the
  // platform's error strings word it.
  EXPECT_EQ(file_->ErrorReason(), String()) << "none failed yet";
  struct Case {
    const char* name;
    Int32 mode;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.txt", kFileRead, "No such file or directory"},
      {"no-folder/log.txt", kFileAppend, "No such file or directory"},
      {"plain/log.txt", kFileAppend, "Not a directory"},
      {"plain/batch.txt", kFileRead, "Not a directory"},
      {"folder", kFileRead, "Is a directory"},  // which fopen alone would open
      {"folder", kFileAppend, "Is a directory"},
      {"x.txt", 7, "Invalid argument"},  // no such mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Open(c.name, c.mode));
    EXPECT_EQ(file_->ErrorReason().ToUtf8(), c.reason);
  }
  // An empty Filename reports the same reason as a missing file.
  EXPECT_FALSE(file_->Open(Filename(), kFileRead, 0, 1, kTextType, kTextCreator));
  EXPECT_EQ(file_->ErrorReason().ToUtf8(), "No such file or directory");

  if (!fs::exists("/dev/full")) return;
  ASSERT_TRUE(file_->Open(Filename("/dev/full"), kFileAppend, 2, 1, kTextType, kTextCreator));
  // /dev/full opens for append, but a block write fails with the no-space reason.
  EXPECT_FALSE(file_->WriteBlock("abc", 3));
  EXPECT_EQ(file_->ErrorReason().ToUtf8(), "No space left on device");
  ASSERT_TRUE(Open("plain", kFileRead));
  // Writing to a file that is open for reading reports a bad descriptor.
  EXPECT_FALSE(file_->WriteByte('a'));  // open for reading only
  EXPECT_EQ(file_->ErrorReason().ToUtf8(), "Bad file descriptor");
}

TEST_F(PlainFiles, BlockGoesOutWholeAndACutTakesItBack) {
  ASSERT_TRUE(Open("Routes.txt", kFileWrite));
  // A 28-byte block moves length and position together to 28.
  ASSERT_TRUE(file_->WriteBlock("Chile,Santiago > Peru,Lima \n", 28));
  EXPECT_EQ(file_->Length(), 28);
  EXPECT_EQ(file_->Position(), 28);
  // Truncate only shortens, so asking for 29 on a 28-byte file fails.
  EXPECT_FALSE(file_->Truncate(29));  // only back
  // Cutting to 6 also moves the position back to 6, so the next block writes from there and the
  // file becomes "Chile," plus "!\n".
  ASSERT_TRUE(file_->Truncate(6));
  EXPECT_EQ(file_->Length(), 6);
  EXPECT_EQ(file_->Position(), 6);
  ASSERT_TRUE(file_->WriteBlock("!\n", 2));  // writing goes on from the cut
  file_->Close();
  EXPECT_EQ(ReadBytes("Routes.txt"), "Chile,!\n");

  ASSERT_TRUE(Open("Routes.txt", kFileRead));
  // On a file open for reading, Truncate and WriteBlock both fail and the bytes on disk stay as
  // they were.
  EXPECT_FALSE(file_->Truncate(0));  // open for reading only
  EXPECT_FALSE(file_->WriteBlock("x", 1));
  file_->Close();
  EXPECT_EQ(ReadBytes("Routes.txt"), "Chile,!\n");

  if (!fs::exists("/dev/full")) return;
  ASSERT_TRUE(file_->Open(Filename("/dev/full"), kFileWrite, 2, 1, kTextType, kTextCreator));
  // A block that the device refuses adds nothing to the length.
  EXPECT_FALSE(file_->WriteBlock("abc", 3));
  EXPECT_EQ(file_->Length(), 0);
}

// A disk that takes only part of a block, as a full one does: a child process whose files may
// not grow beyond 16 bytes writes 20 at the end of 10, then cuts back and writes 4.
TEST_F(PlainFiles, BlockThatTheDiskCutsShortCountsWhatWentOut) {
  WriteBytes("Routes.txt", "0123456789");
  // The steps run in a child process, so its file-size limit never applies to the test runner
  // itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    // Each exit code marks the step that failed. _exit leaves without running exit handlers in the
    // child's copy of the test process.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || !Open("Routes.txt", kFileAppend)) ::_exit(10);
    // The file holds 10 bytes and the limit is 16, so only 6 of the 20 fit. WriteBlock must still
    // report failure, yet count those 6, leaving length and position at 16.
    if (file_->WriteBlock("abcdefghijklmnopqrst", 20)) ::_exit(11);
    if (file_->ErrorReason() != String("File too large")) ::_exit(15);
    if (file_->Length() != 16 || file_->Position() != 16) ::_exit(12);
    // Cutting back to 10 drops the 6 partial bytes, and the 4-byte block then fits under 16.
    if (!file_->Truncate(10) || file_->Length() != 10) ::_exit(13);
    if (!file_->WriteBlock("wxyz", 4)) ::_exit(14);
    file_->Close();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent expects exit 0 and the 10 original bytes followed by "wxyz", with the partly
  // written bytes gone.
  EXPECT_EQ(ReadBytes("Routes.txt"), "0123456789wxyz");
}

// --- hyper files ---------------------------------------------------------------------------

class HyperFiles : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    hf_ = HyperFile::Alloc();
    ASSERT_NE(hf_, nullptr);
  }
  void TearDown() override {
    HyperFile::Free(hf_);
    Files::TearDown();
  }
  // Writes a file through the writer; fill adds the values.
  template <typename Fill>
  void Write(const char* name, Int32 ident, Fill fill) {
    // Opens the file for writing under ident and runs fill on it. Closing afterwards makes the
    // data complete before any test reads it back.
    ASSERT_TRUE(hf_->Open(ident, Path(name), kHyperWrite, 1));
    fill(hf_);
    hf_->Close();
  }
  bool OpenRead(const char* name, Int32 ident = kOutlineIdent) {
    return hf_->Open(ident, Path(name), kHyperRead, 1);
  }
  HyperFile* hf_ = nullptr;
};

TEST_F(HyperFiles, ValuesRoundTrip) {
  // The name mixes ASCII with a Latin letter, a CJK ideograph and a character outside the Basic
  // Multilingual Plane. So the stored string must keep a UTF-16 surrogate pair intact.
  const String name(std::u16string(u"FR_FRA_France \u00E9\u4E2D\U0001F600"));
  Write("init.out", kOutlineIdent, [&](HyperFile* f) {
    EXPECT_TRUE(f->WriteString(name));
    EXPECT_TRUE(f->WriteInt64(-5000000000LL));
    // The checks below compare exactly, so 1e-300 and the float must come back bit for bit.
    EXPECT_TRUE(f->WriteVector(Vector(1.5, -2.25, 1e-300)));
    EXPECT_TRUE(f->WriteInt32(-7));
    EXPECT_TRUE(f->WriteFloat(3.141592653589793));
    EXPECT_TRUE(f->WriteString(String()));
  });
  ASSERT_TRUE(OpenRead("init.out"));
  String s;
  Int64 i64 = 0;
  Vector v;
  Int32 i32 = 0;
  Float f = 0;
  // empty starts as "x", so the test can see the read replace it with the stored empty string.
  String empty("x");
  EXPECT_TRUE(hf_->ReadString(&s));
  EXPECT_TRUE(hf_->ReadInt64(&i64));
  EXPECT_TRUE(hf_->ReadVector(&v));
  EXPECT_TRUE(hf_->ReadInt32(&i32));
  EXPECT_TRUE(hf_->ReadFloat(&f));
  EXPECT_TRUE(hf_->ReadString(&empty));
  EXPECT_EQ(s, name);
  EXPECT_EQ(i64, -5000000000LL);
  EXPECT_EQ(v, Vector(1.5, -2.25, 1e-300));
  EXPECT_EQ(i32, -7);
  EXPECT_EQ(f, 3.141592653589793);
  EXPECT_TRUE(empty.IsEmpty());
  // The end: the next read fails and keeps the value.
  EXPECT_TRUE(hf_->AtEnd());
  EXPECT_FALSE(hf_->ReadString(&s));
  EXPECT_EQ(s, name);
  // A file open for reading takes no writes.
  EXPECT_FALSE(hf_->WriteInt32(1));
}

TEST_F(HyperFiles, HeaderMustMatch) {
  Write("init.out", kOutlineIdent, [](HyperFile* f) { f->WriteInt32(1); });
  // A file written under kOutlineIdent refuses to open under any other ident.
  EXPECT_FALSE(OpenRead("init.out", 12345));
  EXPECT_FALSE(OpenRead("missing.out"));
  WriteBytes("text.out", "Europe,France,Paris,+2:21:8,+48:51:24\n");
  // A text file, a four-byte file, and a copy with byte 4 changed all fail the header check.
  EXPECT_FALSE(OpenRead("text.out"));
  WriteBytes("short.out", "VHYP");
  EXPECT_FALSE(OpenRead("short.out"));
  std::string otherVersion = ReadBytes("init.out");
  otherVersion[4] = 2;
  WriteBytes("version.out", otherVersion);
  EXPECT_FALSE(OpenRead("version.out"));
  Int32 v = 0;
  // A failed open leaves nothing open, so reads fail until a good open succeeds.
  EXPECT_FALSE(hf_->ReadInt32(&v));  // nothing is open
  EXPECT_TRUE(OpenRead("init.out"));
  EXPECT_TRUE(hf_->ReadInt32(&v));
  EXPECT_EQ(v, 1);
}

TEST_F(HyperFiles, WrongTagFailsAndLeavesTheValueToReadAsItsType) {
  Write("init.out", kOutlineIdent, [](HyperFile* f) { f->WriteString(String("DE_DEU_Germany_")); });
  ASSERT_TRUE(OpenRead("init.out"));
  Int64 count = 42;
  Vector v(1, 2, 3);
  // Each read checks the stored value's tag first. A mismatch fails without consuming the value or
  // touching the output, so the string can still be read afterwards.
  EXPECT_FALSE(hf_->ReadInt64(&count));
  EXPECT_FALSE(hf_->ReadVector(&v));
  EXPECT_EQ(count, 42);
  EXPECT_EQ(v, Vector(1, 2, 3));
  String s;
  EXPECT_TRUE(hf_->ReadString(&s));
  EXPECT_EQ(s, String("DE_DEU_Germany_"));
}

TEST_F(HyperFiles, TruncatedValuesFailCleanly) {
  Write("init.out", kOutlineIdent, [](HyperFile* f) {
    f->WriteInt64(2);
    f->WriteVector(Vector(10, 20, 0));
    f->WriteVector(Vector(30, 40, 0));
  });
  const std::string whole = ReadBytes("init.out");
  // Cut inside the second vector, then inside a string's units, then inside its count.
  WriteBytes("cut.out", whole.substr(0, whole.size() - 5));
  ASSERT_TRUE(OpenRead("cut.out"));
  Int64 n = 0;
  Vector v;
  ASSERT_TRUE(hf_->ReadInt64(&n));
  ASSERT_TRUE(hf_->ReadVector(&v));
  EXPECT_FALSE(hf_->AtEnd());
  Vector kept(7, 7, 7);
  // A failed read of a cut value keeps the output, fails again when repeated, and does not count
  // as the end of the file.
  EXPECT_FALSE(hf_->ReadVector(&kept));
  EXPECT_EQ(kept, Vector(7, 7, 7));
  EXPECT_FALSE(hf_->ReadVector(&kept));
  EXPECT_FALSE(hf_->AtEnd()) << "a value cut off is no end";

  Write("name.out", kOutlineIdent, [](HyperFile* f) { f->WriteString(String("PE_PER_Peru_")); });
  const std::string named = ReadBytes("name.out");
  // Cuts of 1 byte, 3 bytes and all but 14 bytes fall in the places named above. Each read fails
  // and leaves "kept" in place.
  for (std::size_t cut : {std::size_t{1}, std::size_t{3}, named.size() - 14}) {
    WriteBytes("cutname.out", named.substr(0, named.size() - cut));
    ASSERT_TRUE(OpenRead("cutname.out"));
    String s("kept");
    EXPECT_FALSE(hf_->ReadString(&s)) << cut;
    EXPECT_EQ(s, String("kept"));
  }
}

TEST_F(HyperFiles, StoredStringCountIsCheckedBeforeAllocating) {
  Write("init.out", kOutlineIdent, [](HyperFile*) {});
  // The header of a file written with no values, reused as the prefix of each hand-made file.
  const std::string header = ReadBytes("init.out");
  struct Case {
    const char* what;
    std::string count;  // little-endian Int32
  };
  const Case cases[] = {
      {"2^30 units", std::string("\x00\x00\x00\x40", 4)},
      {"negative", std::string("\x00\x00\x00\x80", 4)},
      {"one unit too many", std::string("\x03\x00\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    // Each file holds the header, one byte, the lying count, and four bytes that make two 16-bit
    // units. The count must be checked against what is left before any buffer is sized from it; a
    // count of 3 is one unit more than the file holds.
    WriteBytes("lying.out", header + std::string(1, '\x01') + c.count + std::string("a\0b\0", 4));
    ASSERT_TRUE(OpenRead("lying.out"));
    String s("kept");
    g_largestNew = 0;
    // The watch is armed only for the read itself, so the fixture's own allocations do not count.
    g_watchNew = true;
    const bool read = hf_->ReadString(&s);
    g_watchNew = false;
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(s, String("kept")) << c.what;
    // Any request of 1024 bytes or more would show that the count sized a buffer; 2^30 units would
    // ask for far more.
    EXPECT_LT(g_largestNew.load(), std::size_t{1024}) << c.what;
  }
}

TEST_F(HyperFiles, WriteFailsWhereNoFileCanBe) {
  // Opening for writing in a missing folder fails, and writes then fail too. Opening with mode 3
  // is refused as well.
  EXPECT_FALSE(hf_->Open(kOutlineIdent, Path("no-folder/init.out"), kHyperWrite, 1));
  EXPECT_FALSE(hf_->WriteInt64(1));
  EXPECT_FALSE(hf_->Open(kOutlineIdent, Path("init.out"), 3, 1));
}

}  // namespace
