// The module's resources (the generator's description and labels) and bitmaps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/faults.h"
#include "host/resource.h"
#include "support/temp_folder.h"

namespace {

using namespace host;
namespace fs = std::filesystem;

// kRes is the res folder under the source tree, which holds the module's own description, label
// strings and icons, so tests that load it check the files that ship with the module.
const Filename kRes = Filename(VARTEL_SOURCE_DIR) + Filename("res");

// Each test works in its own temporary folder dir_ from TempFolderTest; TearDown frees whatever
// LoadResources kept before the base fixture runs, so no description stays loaded into the next
// test.
class Resources : public vtest::TempFolderTest {
 protected:
  void TearDown() override {
    FreeResources();
    TempFolderTest::TearDown();
  }
  // Writes the bytes in binary mode, so nothing is translated, at a path relative to dir_,
  // creating any missing parent folders first.
  void Put(const std::string& relative, const std::string& bytes) const {
    const fs::path p = fs::path(dir_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A resource folder holding one small, well-formed description named "other".
  void PutValidOther() const {
    // The description gives each parameter its id, ident, type and limits; the strings file maps
    // an ident to its label, here OTHER_SIZE to "Size".
    Put("description/other.json",
        R"({"name":"other","parameters":[{"id":7,"ident":"OTHER_SIZE","type":"float","min":0,"max":1,"step":0.5}]})");
    Put("strings/description/other.json", R"({"OTHER_SIZE":"Size"})");
  }
};

TEST_F(Resources, TheModuleFolderDescribesTheSweepGenerator) {
  ASSERT_TRUE(LoadResources(kRes));
  const Description* d = FindDescription(String("vartelsweep"));
  ASSERT_NE(d, nullptr);
  // Parameters keep the order of the description file, which the loop below relies on when it
  // compares index by index.
  ASSERT_EQ(d->params.size(), 3u);
  struct Expected {
    Int32 id;
    const char* ident;
    const char* type;
    const char* label;
  };
  const Expected expected[] = {
      {1002, "VARTELSWEEP_START_FRAME", "int", "Start Frame"},
      {1003, "VARTELSWEEP_END_FRAME", "int", "End Frame"},
      {1004, "VARTELSWEEP_RADIUS", "float", "Radius"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const DescriptionParam& p = d->params[i];
    EXPECT_EQ(p.id, expected[i].id);
    EXPECT_EQ(p.ident, String(expected[i].ident));
    EXPECT_EQ(p.type, String(expected[i].type));
    EXPECT_EQ(p.label, String(expected[i].label));
    EXPECT_LT(p.min, p.max);
    EXPECT_GT(p.step, 0.0);
  }
  // The defaults the generator starts with lie inside the limits.
  EXPECT_LE(d->params[0].min, 0.0);
  EXPECT_GE(d->params[1].max, 100.0);
  EXPECT_LE(d->params[2].min, 1.0);
  EXPECT_GE(d->params[2].max, 1.0);
  // Lookup matches the whole name, so one extra character finds nothing.
  EXPECT_EQ(FindDescription(String("vartelsweepx")), nullptr);

  // After FreeResources the earlier pointer d must not be used again; lookups answer null.
  FreeResources();
  EXPECT_EQ(FindDescription(String("vartelsweep")), nullptr);
}

TEST_F(Resources, LoadingAgainReplacesWhatWasLoaded) {
  ASSERT_TRUE(LoadResources(kRes));
  PutValidOther();
  // A second load replaces rather than merges: only what dir_ holds is found afterwards.
  ASSERT_TRUE(LoadResources(Filename(dir_)));
  EXPECT_EQ(FindDescription(String("vartelsweep")), nullptr);
  const Description* d = FindDescription(String("other"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->params.size(), 1u);
  EXPECT_EQ(d->params[0].label, String("Size"));
  EXPECT_EQ(d->params[0].step, 0.5);
}

TEST_F(Resources, MissingOrMalformedFilesFail) {
  struct Case {
    const char* what;
    const char* description;  // nullptr: no description file
    const char* strings;      // nullptr: no strings file
  };
  const char* good = R"({"name":"other","parameters":[{"id":7,"ident":"OTHER_SIZE","type":"float"}]})";
  // Each case breaks one rule: a missing file, JSON cut off, a wrong field type, min above max, or
  // an ident with no label in the strings file.
  const Case cases[] = {
      {"no description", nullptr, R"({"OTHER_SIZE":"Size"})"},
      {"no strings", good, nullptr},
      {"cut-off JSON", R"({"name":"other","parameters":[)", R"({"OTHER_SIZE":"Size"})"},
      {"no name", R"({"parameters":[]})", R"({})"},
      {"parameters not a list", R"({"name":"other","parameters":3})", R"({})"},
      {"unknown type", R"({"name":"other","parameters":[{"id":7,"ident":"OTHER_SIZE","type":"text"}]})",
       R"({"OTHER_SIZE":"Size"})"},
      {"id not a number", R"({"name":"other","parameters":[{"id":"7","ident":"OTHER_SIZE","type":"int"}]})",
       R"({"OTHER_SIZE":"Size"})"},
      {"min above max",
       R"({"name":"other","parameters":[{"id":7,"ident":"OTHER_SIZE","type":"int","min":5,"max":1}]})",
       R"({"OTHER_SIZE":"Size"})"},
      {"label missing", good, R"({"OTHER":"Size"})"},
      {"strings not an object", good, R"(["Size"])"},
  };
  for (const Case& c : cases) {
    // Clearing the folder and recreating only description/ makes each case start empty, holding
    // just the files that case names.
    fs::remove_all(dir_);
    fs::create_directories(fs::path(dir_) / "description");
    if (c.description) Put("description/other.json", c.description);
    if (c.strings) Put("strings/description/other.json", c.strings);
    EXPECT_FALSE(LoadResources(Filename(dir_))) << c.what;
    // A failed load leaves nothing of the failing description behind.
    EXPECT_EQ(FindDescription(String("other")), nullptr) << c.what;
  }
  // A folder that does not exist and an empty Filename fail as well.
  EXPECT_FALSE(LoadResources(Filename(dir_) + Filename("missing")));
  EXPECT_FALSE(LoadResources(Filename()));
}

TEST_F(Resources, AFailedLoadKeepsWhatWasLoaded) {
  ASSERT_TRUE(LoadResources(kRes));
  Put("description/broken.json", "{");
  // A failed load keeps the set from the last successful load, so a load takes effect whole or not
  // at all.
  EXPECT_FALSE(LoadResources(Filename(dir_)));
  EXPECT_NE(FindDescription(String("vartelsweep")), nullptr);
}

// --- bitmaps -------------------------------------------------------------------------------

class Bitmaps : public Resources {
 protected:
  void SetUp() override {
    Resources::SetUp();
    bmp_ = Bitmap::Alloc();
    ASSERT_NE(bmp_, nullptr);
  }
  void TearDown() override {
    // Free takes the pointer by reference and sets it to null, which the next line checks.
    Bitmap::Free(bmp_);
    EXPECT_EQ(bmp_, nullptr);
    Resources::TearDown();
  }
  bool Init(const char* name) { return bmp_->Init(Filename(dir_) + Filename(name)); }
  Bitmap* bmp_ = nullptr;
};

TEST_F(Bitmaps, TheModuleIconsLoadWithTheirSizes) {
  // One icon in PNG and one in TIFF; each must read as 32 x 32.
  for (const char* icon : {"vartel.png", "vartelsweep.tif"}) {
    EXPECT_TRUE(bmp_->Init(kRes + Filename(icon))) << icon;
    EXPECT_EQ(bmp_->Width(), 32) << icon;
    EXPECT_EQ(bmp_->Height(), 32) << icon;
  }
}

// Le16 and Be16 give the low 16 bits of v as two bytes in little- or big-endian order; Be32 gives
// four bytes big-endian, so Be32(640) is 00 00 02 80.
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Be32(unsigned v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

TEST_F(Bitmaps, HeadersOfBothByteOrdersGiveTheSize) {
  // Big-endian TIFF: width as LONG, height as SHORT (in the first two bytes of the field).
  const std::string mm = std::string("MM\0*", 4) + Be32(8) + Be16(2) +  //
                         Be16(256) + Be16(4) + Be32(1) + Be32(640) +    //
                         Be16(257) + Be16(3) + Be32(1) + Be16(480) + Be16(0) + Be32(0);
  Put("big.tif", mm);
  ASSERT_TRUE(Init("big.tif"));
  EXPECT_EQ(bmp_->Width(), 640);
  EXPECT_EQ(bmp_->Height(), 480);

  // Eight signature bytes, then an IHDR chunk of length 13 whose first eight data bytes are width
  // 200 and height 100, big-endian.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(200) + Be32(100) +
                          std::string("\x08\x06\x00\x00\x00", 5);
  Put("wide.png", png);
  ASSERT_TRUE(Init("wide.png"));
  EXPECT_EQ(bmp_->Width(), 200);
  EXPECT_EQ(bmp_->Height(), 100);
}

TEST_F(Bitmaps, UnreadableFilesFail) {
  // Signature (8), length (4), "IHDR" (4) and width (4) make 20 bytes, so substr(0, 20) ends
  // before the height.
  const std::string pngHead = std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(32) + Be32(32);
  const std::string ii = std::string("II*\0", 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The TIFF cases start with "II*\0", the little-endian header; the directory offset of 0xF0 lies
  // past the 8-byte file, and a count of 5 entries needs 60 bytes where only 20 follow.
  const Case cases[] = {
      {"text", "Europe,France,Paris,+2:21:8,+48:51:24\n"},
      {"empty", ""},
      {"cut-off PNG", pngHead.substr(0, 20)},
      {"PNG of width 0", std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(0) + Be32(32)},
      {"PNG without IHDR first", std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IDAT" + Be32(32) + Be32(32)},
      {"TIFF directory beyond the end", ii + std::string("\xF0\x00\x00\x00", 4)},
      {"TIFF directory cut off", ii + std::string("\x08\x00\x00\x00", 4) + Le16(5) + std::string(20, '\0')},
      {"TIFF without a height", ii + std::string("\x08\x00\x00\x00", 4) + Le16(1) + Le16(256) + Le16(3) +
                                    std::string("\x01\x00\x00\x00", 4) + Le16(32) + Le16(0)},
  };
  for (const Case& c : cases) {
    Put("icon.bin", c.bytes);
    EXPECT_FALSE(Init("icon.bin")) << c.what;
    // A failed Init leaves the width at 0.
    EXPECT_EQ(bmp_->Width(), 0) << c.what;
  }
  EXPECT_FALSE(Init("missing.tif"));
  // A folder with a .png name fails: the name alone does not make the path a readable file.
  fs::create_directory(fs::path(dir_) / "folder.png");
  EXPECT_FALSE(Init("folder.png"));
}

}  // namespace
