// Country outlines: finding a record of the outline file by code or name, the extrude,
// wrap deformer, null and spline built from it, damaged files, and the dialog's Search.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/faults.h"
#include "host/hyperfile.h"
#include "host/kit.h"
#include "host/memory.h"
#include "host/object.h"
#include "support/host_process.h"
#include "support/module_fixture.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/country_outlines.h"
#include "vartelv3/scene/outline_file.h"

using namespace vartel;

namespace host {
// googletest finds this overload by argument-dependent lookup in host, so a failed EXPECT_EQ on
// two Vectors prints both as (x, y, z) rather than as raw bytes.
void PrintTo(const Vector& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace host

namespace {

namespace fs = std::filesystem;
using host::Float;
using host::Int64;
using host::Vector;

// The wrap angles are compared with EXPECT_EQ, not within a tolerance, so these literals must
// equal the stored angles exactly.
constexpr Float kPi = 3.141592653589793;
constexpr Float kHalfPi = 1.5707963267948966;

// std::get_if yields null when the parameter holds another alternative, so a parameter of the
// wrong type becomes nullopt and fails the comparison instead of throwing.
template <typename T>
std::optional<T> Param(const host::Node& node, Int32 id) {
  const host::Value v = node.GetParameter(id);
  if (const T* p = std::get_if<T>(&v)) return *p;
  return std::nullopt;
}

// Children() is walked in order, so the result checks both which objects were built and their
// order, e.g. {null, wrap} under a globe extrude.
std::vector<Int32> ChildTypes(const host::BaseObject& op) {
  std::vector<Int32> types;
  for (const host::BaseObject* child : op.Children()) types.push_back(child->Type());
  return types;
}

// One record as the outline file lays it out; claimedPoints replaces the stored point count.
struct OutlineRecord {
  // The stored name, codes and name joined by bars, e.g. "DE|DEU|GERMANY|".
  std::string name;
  std::vector<Vector> points;
  // Point counts of the segments, in order; for an intact record they sum to points.size().
  std::vector<Int64> sizes;
  // Set only to write a damaged record whose count disagrees with the vectors that follow it.
  std::optional<Int64> claimedPoints;
};

// A closed ring of n points around (cx, cy) in the 200 x 100 frame.
std::vector<Vector> Ring(int n, Float cx, Float cy) {
  std::vector<Vector> points;
  for (int i = 0; i < n; ++i) {
    // Point i sits at angle 2πi/n on a unit circle, e.g. n = 4 around (60, 13) gives (61, 13),
    // (60, 14), (59, 13) and (60, 12), up to rounding.
    const Float a = 2.0 * kPi * i / n;
    points.emplace_back(cx + std::cos(a), cy + std::sin(a), 0.0);
  }
  return points;
}

// NaN and infinity are used only to damage one coordinate of an otherwise valid ring.
constexpr Float kNaN = std::numeric_limits<Float>::quiet_NaN();
constexpr Float kInf = std::numeric_limits<Float>::infinity();

// The points with point i replaced.
std::vector<Vector> WithPoint(std::vector<Vector> points, std::size_t i, const Vector& point) {
  // at() throws on an index past the end, so a mistyped case fails loudly instead of writing
  // outside the vector.
  points.at(i) = point;
  return points;
}

OutlineRecord Square(const std::string& name, Float cx, Float cy) {
  // Unit square with its corner at (cx, cy), stored as one segment of 4 points, with the real
  // count.
  return {name, {{cx, cy, 0}, {cx + 1, cy, 0}, {cx + 1, cy + 1, 0}, {cx, cy + 1, 0}}, {4}, std::nullopt};
}

// 168 points in three rings of 120, 40 and 8.
OutlineRecord Emirates() {
  // 120 + 40 + 8 = 168 points, and the sizes list matches the rings in the order they are
  // appended.
  OutlineRecord r{"AE|ARE|UNITED_ARAB_EMIRATES|", Ring(120, 60, 13), {120, 40, 8}, std::nullopt};
  for (const Vector& p : Ring(40, 58, 12)) r.points.push_back(p);
  for (const Vector& p : Ring(8, 56, 11)) r.points.push_back(p);
  return r;
}

// Germany comes before Georgia, so a code that matched the start of a name would pick it.
std::vector<OutlineRecord> SampleRecords() {
  // Both FR records share the two-letter code, and New Zealand has a negative y, so the frame is
  // not only its upper half.
  return {Square("DE|DEU|GERMANY|", 5.8, 26.2),     Square("GE|GEO|GEORGIA|", 24.1, 23.6), Emirates(),
          Square("FR|FRA|FRANCE|", 1.3, 25.9),      Square("FR|FXX|METROPOLITAN_FRANCE|", 1.4, 25.8),
          Square("NZ|NZL|NEW_ZEALAND|", 97.1, -22.9)};
}

// Writes each record as name, point count, the points, segment count and the segment sizes; true
// only if the open and every write succeeded.
bool WriteOutlineFile(const std::string& path, const std::vector<OutlineRecord>& records) {
  host::HyperFile* file = host::HyperFile::Alloc();
  // A failed allocation answers false before anything is opened or written.
  if (!file) return false;
  // 12344 is the ident the reads below also open with; a file opened with another ident is treated
  // as foreign by the search.
  bool ok = file->Open(12344, path, host::kHyperWrite, 0);
  for (const OutlineRecord& r : records) {
    if (!ok) break;
    // The && chain stops writing at the first failed call, and the loop then breaks before the
    // next record, so a failure never leaves later records half written.
    ok = file->WriteString(host::String(r.name.c_str())) &&
         file->WriteInt64(r.claimedPoints.value_or(static_cast<Int64>(r.points.size())));
    for (const Vector& p : r.points) ok = ok && file->WriteVector(p);
    ok = ok && file->WriteInt64(static_cast<Int64>(r.sizes.size()));
    for (Int64 s : r.sizes) ok = ok && file->WriteInt64(s);
  }
  // Close and Free run on failure too, so a failed write leaks no file object.
  file->Close();
  host::HyperFile::Free(file);
  return ok;
}

// The module runs from a folder of its own, whose res/VARTEL_init.out each test writes.
class CountryOutlinesTest : public vtest::ModuleTest {
 protected:
  // Each test gets its own module folder with fresh resources, so tests cannot see each other's
  // outline file.
  CountryOutlinesTest() : moduleDir_(vtest::MakeTempDir()) {
    vtest::CopyResources(moduleDir_);
    fs::remove(OutlinePath());  // each test writes its own, or tests without one
  }
  // The error_code overload keeps remove_all from throwing inside a destructor.
  ~CountryOutlinesTest() override {
    std::error_code ec;
    fs::remove_all(moduleDir_, ec);
  }
  // Points the module at this test's folder, so it reads the outline file this fixture writes.
  std::string ModuleFolder() const override { return moduleDir_; }

  std::string OutlinePath() const { return moduleDir_ + "/res/VARTEL_init.out"; }
  // ASSERT_TRUE can only sit in a function returning void, which is why this helper answers
  // nothing.
  void WriteOutlines(const std::vector<OutlineRecord>& records) {
    ASSERT_TRUE(WriteOutlineFile(OutlinePath(), records));
  }

  // Globe of radius 100, extrude -2, map 1200 x 600: the dialog's defaults.
  static bool SearchGlobe(const char* text) { return LoadCountrySpline(text, 100.0, false, -2.0, 1200.0, 600.0); }

  // The extrude's null's spline, or nullptr.
  static host::SplineObject* SplineOf(host::BaseObject* extrude) {
    // Each level is checked, so a partly built extrude without its null or spline yields nullptr
    // instead of a crash.
    if (!extrude || !extrude->Down() || !extrude->Down()->Down()) return nullptr;
    // Down() is the first child: the null, which comes ahead of the wrap deformer, and then the
    // null's spline.
    return extrude->Down()->Down()->ToSpline();
  }

 private:
  std::string moduleDir_;
};

TEST(UnderscoresToBlanksTest, ReplacesOnlyUnderscores) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"United_Arab_Emirates", "United Arab Emirates"}, {"FRANCE", "FRANCE"}, {"_A__", " A  "}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(UnderscoresToBlanks(c.in).ToUtf8(), c.out) << c.in;
}

// Two characters compare with the two-letter code, three with the three-letter code, and longer
// texts with the whole name; the first record that matches wins.
TEST_F(CountryOutlinesTest, KeyDependsOnTheSearchTextsLength) {
  WriteOutlines(SampleRecords());
  const struct {
    const char* search;
    const char* splineName;  // nullptr: not found
  } cases[] = {
      {"GE", "GE|GEO|GEORGIA|"},  // not GERMANY, although its name starts with GE
      {"DE", "DE|DEU|GERMANY|"},
      {"DEU", "DE|DEU|GERMANY|"},
      {"GEO", "GE|GEO|GEORGIA|"},
      {"GERMANY", "DE|DEU|GERMANY|"},
      {"UNITED ARAB EMIRATES", "AE|ARE|UNITED_ARAB_EMIRATES|"},
      {"FR", "FR|FRA|FRANCE|"},  // the first of two records with that code
      {"FXX", "FR|FXX|METROPOLITAN_FRANCE|"},
      {"NEW ZEALAND", "NZ|NZL|NEW_ZEALAND|"},
      {"GER", nullptr},   // the start of a name is no code
      {"GERM", nullptr},  // names compare whole
      {"FRANCE|", nullptr},
      {"UNITED_ARAB_EMIRATES", nullptr},  // the stored form is not searchable
      {"fr", nullptr},                    // no case folding here
      {"F", nullptr},
      {"", nullptr},  // would otherwise match the first record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    // A fresh document per case, so the object count sees only this search.
    host::ResetActiveDocument();
    const bool found = SearchGlobe(c.search);
    if (!c.splineName) {
      EXPECT_FALSE(found);
      EXPECT_TRUE(Doc().Objects().empty());
      continue;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(Doc().Objects().size(), 1u);
    host::BaseObject* extrude = Doc().FirstObject();
    // The extrude takes the search text as given, while the spline below it keeps the stored
    // record name.
    EXPECT_EQ(extrude->Name().ToUtf8(), c.search);
    host::SplineObject* spline = SplineOf(extrude);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->Name().ToUtf8(), c.splineName);
  }
}

TEST_F(CountryOutlinesTest, GlobeBuildsTheExtrudeWithWrapNullAndClosedSpline) {
  WriteOutlines(SampleRecords());
  // A successful search counts as exactly one document change.
  const Int64 changes = Doc().ChangeCount();
  ASSERT_TRUE(SearchGlobe("DE"));
  EXPECT_EQ(Doc().ChangeCount(), changes + 1);

  host::BaseObject* extrude = Doc().FirstObject();
  ASSERT_NE(extrude, nullptr);
  EXPECT_EQ(extrude->Type(), host::kTypeExtrude);
  EXPECT_EQ(extrude->Name().ToUtf8(), "DE");
  // The movement vector carries the extrude argument, -2, on z.
  EXPECT_EQ(Param<Vector>(*extrude, 1002), Vector(0, 0, -2));
  EXPECT_EQ(Param<Int32>(*extrude, 1001), 2);
  EXPECT_EQ(Param<Int32>(*extrude, 1000), 4);
  EXPECT_EQ(Param<Int32>(*extrude, 1004), 1);
  EXPECT_EQ(Param<Int32>(*extrude, 2013), 0);
  EXPECT_EQ(Param<Int32>(*extrude, 2010), 1);
  // Grid width 1.0 for extrude -2; other depths are traced in
  // ExtrudeDepthSetsMovementAndGridWidth.
  EXPECT_EQ(Param<Float>(*extrude, 2011), 1.0);
  EXPECT_EQ(extrude->GetRotation(), Vector(0, 0, 0));
  EXPECT_EQ(extrude->GetScale(), Vector(1, 1, 1));
  // The globe extrude sits one radius back: radius 100 gives z = -100.
  EXPECT_EQ(extrude->GetPosition(), Vector(0, 0, -100));

  // The null first, ahead of the wrap deformer.
  ASSERT_EQ(ChildTypes(*extrude), (std::vector<Int32>{host::kTypeNull, host::kTypeWrap}));
  const host::BaseObject* wrap = extrude->Children()[1];
  // The wrap's 200 x 100 frame matches the frame the outline points are drawn in.
  EXPECT_EQ(Param<Int32>(*wrap, 1007), 200);
  EXPECT_EQ(Param<Int32>(*wrap, 1008), 100);
  // The wrap radius equals the globe radius passed in, 100.
  EXPECT_EQ(Param<Float>(*wrap, 1004), 100.0);
  EXPECT_EQ(Param<Int32>(*wrap, 1006), 0);
  // Longitude spans -π to π and latitude -π/2 to π/2, so the whole 200 x 100 frame maps onto the
  // sphere.
  EXPECT_EQ(Param<Float>(*wrap, 1000), -kPi);
  EXPECT_EQ(Param<Float>(*wrap, 1001), kPi);
  EXPECT_EQ(Param<Float>(*wrap, 1002), -kHalfPi);
  EXPECT_EQ(Param<Float>(*wrap, 1003), kHalfPi);
  EXPECT_EQ(Param<Int32>(*wrap, 901), 1);
  EXPECT_TRUE(wrap->Children().empty());

  const host::BaseObject* null = extrude->Children()[0];
  ASSERT_EQ(ChildTypes(*null), std::vector<Int32>{host::kTypeSpline});
  host::SplineObject* spline = SplineOf(extrude);
  ASSERT_NE(spline, nullptr);
  // The spline keeps the points exactly as stored, in one closed segment of 4 for Germany's
  // square.
  EXPECT_EQ(spline->SplineType(), 4);
  EXPECT_EQ(Param<Int32>(*spline, 1002), 1);
  EXPECT_EQ(spline->Points(), SampleRecords()[0].points);
  ASSERT_EQ(spline->SegmentCount(), 1);
  EXPECT_EQ(spline->Segments()[0].count, 4);
  EXPECT_TRUE(spline->Segments()[0].closed);
}

TEST_F(CountryOutlinesTest, FlatMapScalesAndTurnsTheExtrudeWithoutWrap) {
  WriteOutlines(SampleRecords());
  ASSERT_TRUE(LoadCountrySpline("FRA", 100.0, true, -2.0, 1200.0, 600.0));
  host::BaseObject* extrude = Doc().FirstObject();
  ASSERT_NE(extrude, nullptr);
  // The scale comes from map size over frame size: 1200 / 200 = 6 across and 600 / 100 = 6 up.
  EXPECT_EQ(extrude->GetScale(), Vector(6, 6, 1));
  // The flat map is turned by -π/2 about y and stays at the origin, with no wrap deformer under
  // the extrude.
  EXPECT_EQ(extrude->GetRotation(), Vector(0, -kHalfPi, 0));
  EXPECT_EQ(extrude->GetPosition(), Vector(0, 0, 0));
  EXPECT_EQ(ChildTypes(*extrude), std::vector<Int32>{host::kTypeNull});
  ASSERT_NE(SplineOf(extrude), nullptr);
  EXPECT_EQ(Param<Int32>(*SplineOf(extrude), 1002), 1);
}

TEST_F(CountryOutlinesTest, ExtrudeDepthSetsMovementAndGridWidth) {
  WriteOutlines(SampleRecords());
  const struct {
    Float extrude;
    Float gridWidth;
  } cases[] = {{-2.0, 1.0}, {250.0, 2.5}, {100.0, 1.0}, {50.0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extrude);
    host::ResetActiveDocument();
    ASSERT_TRUE(LoadCountrySpline("DE", 100.0, false, c.extrude, 1200.0, 600.0));
    // The movement z is always the depth passed in, whatever grid width results.
    EXPECT_EQ(Param<Vector>(*Doc().FirstObject(), 1002), Vector(0, 0, c.extrude));
    EXPECT_EQ(Param<Float>(*Doc().FirstObject(), 2011), c.gridWidth);
  }
}

TEST_F(CountryOutlinesTest, SegmentsKeepTheirSizesAndClose) {
  WriteOutlines(SampleRecords());
  ASSERT_TRUE(SearchGlobe("ARE"));
  host::SplineObject* spline = SplineOf(Doc().FirstObject());
  ASSERT_NE(spline, nullptr);
  // All 168 points land in one spline, split into segments by the stored sizes.
  EXPECT_EQ(spline->PointCount(), 168);
  EXPECT_EQ(spline->Points(), Emirates().points);
  ASSERT_EQ(spline->SegmentCount(), 3);
  const Int32 sizes[] = {120, 40, 8};
  for (int i = 0; i < 3; ++i) {
    // Segments keep the stored order 120, 40, 8, and each one is closed.
    EXPECT_EQ(spline->Segments()[static_cast<std::size_t>(i)].count, sizes[i]);
    EXPECT_TRUE(spline->Segments()[static_cast<std::size_t>(i)].closed);
  }
}

TEST_F(CountryOutlinesTest, EverySearchAddsAnOutline) {
  WriteOutlines(SampleRecords());
  const Int64 changes = Doc().ChangeCount();
  ASSERT_TRUE(SearchGlobe("DE"));
  ASSERT_TRUE(SearchGlobe("DE"));
  // A repeated search builds a second, separate extrude instead of reusing the first, and each
  // build adds one change.
  ASSERT_EQ(Doc().Objects().size(), 2u);
  EXPECT_NE(Doc().Objects()[0], Doc().Objects()[1]);
  for (const host::BaseObject* op : Doc().Objects()) EXPECT_EQ(op->Name().ToUtf8(), "DE");
  EXPECT_EQ(Doc().ChangeCount(), changes + 2);
}

TEST_F(CountryOutlinesTest, MissingOrForeignFileFindsNothing) {
  // With no outline file the search answers false and inserts nothing.
  EXPECT_FALSE(SearchGlobe("DE"));  // no outline file at all

  host::HyperFile* other = host::HyperFile::Alloc();
  // The same name string under ident 4711 is not read as an outline record.
  ASSERT_TRUE(other->Open(4711, OutlinePath(), host::kHyperWrite, 0));
  other->WriteString("DE|DEU|GERMANY|");
  other->Close();
  host::HyperFile::Free(other);
  EXPECT_FALSE(SearchGlobe("DE"));  // another ident

  WriteOutlines(SampleRecords());
  // Once no HyperFile can be allocated, even an intact file finds nothing.
  host::faults::FailAll(host::AllocKind::kHyperFile);
  EXPECT_FALSE(SearchGlobe("DE"));
  EXPECT_TRUE(Doc().Objects().empty());
}

// Cuts the file inside the Emirates' points, which follow Germany's and Georgia's records.
TEST_F(CountryOutlinesTest, TruncatedRecordEndsTheSearch) {
  // Writing only the first two records gives the byte offset where the Emirates record begins,
  // because the writer emits the same bytes for them either way.
  const std::vector<OutlineRecord> records = SampleRecords();
  ASSERT_EQ(records[2].name, "AE|ARE|UNITED_ARAB_EMIRATES|");
  WriteOutlines({records[0], records[1]});
  const auto emiratesStart = fs::file_size(OutlinePath());
  WriteOutlines(records);
  const auto fullSize = fs::file_size(OutlinePath());
  fs::resize_file(OutlinePath(), emiratesStart + 100 * 25);  // about 100 points in
  // Confirms the cut really shortened the file.
  ASSERT_LT(fs::file_size(OutlinePath()), fullSize);

  const Int64 blocks = host::LiveBlocks();
  // ARE is cut off, NZ lies past the cut and XX is absent; none of them may skip over the damage
  // and build anything.
  for (const char* search : {"ARE", "NZ", "XX"}) {
    SCOPED_TRACE(search);
    EXPECT_FALSE(SearchGlobe(search));
    EXPECT_TRUE(Doc().Objects().empty());
    EXPECT_EQ(host::LiveBlocks(), blocks);  // file and arrays released
  }
  // The records before the cut are still read and built.
  EXPECT_TRUE(SearchGlobe("GE"));  // the records before the cut still load
}

TEST_F(CountryOutlinesTest, CorruptCountsAndSizesFindNothing) {
  const struct {
    const char* what;
    OutlineRecord record;
    // A wrong point count leaves the reader no way to find where the record ends; damaged segments
    // or coordinates are only detected after the whole record has been read, so the scan can go
    // on.
    bool nextRecordReachable;  // whether a scan can read past the damaged record
  } cases[] = {
      {"points claimed beyond the file", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {3}, Int64{2'000'000}}, false},
      {"points claimed beyond any spline", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {3}, Int64{1'000'000'000'000}}, false},
      {"negative point count", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {3}, Int64{-5}}, false},
      {"segments beyond the points", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {3, 5}, std::nullopt}, true},
      {"segments short of the points", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {2}, std::nullopt}, true},
      {"negative segment size", {"XX|XXX|CLAIM|", Ring(3, 0, 0), {5, -2}, std::nullopt}, true},
      {"a point that is not a number", {"XX|XXX|CLAIM|", WithPoint(Ring(3, 0, 0), 1, {0, kNaN, 0}), {3}, std::nullopt}, true},
      {"an infinite point", {"XX|XXX|CLAIM|", WithPoint(Ring(3, 0, 0), 2, {0, 0, -kInf}), {3}, std::nullopt}, true},
  };
  // Each case writes the damaged record first, with an intact Germany behind it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::ResetActiveDocument();
    WriteOutlines({c.record, Square("DE|DEU|GERMANY|", 5.8, 26.2)});
    const Int64 blocks = host::LiveBlocks();
    EXPECT_FALSE(SearchGlobe("XX"));
    EXPECT_TRUE(Doc().Objects().empty());
    // LiveBlocks is unchanged after the failed search, so the file and arrays are freed on every
    // failing path.
    EXPECT_EQ(host::LiveBlocks(), blocks);
    // Germany is found only when the scan can get past the damaged record.
    EXPECT_EQ(SearchGlobe("DE"), c.nextRecordReachable);
    EXPECT_EQ(host::LiveBlocks(), blocks);

    // The arrays hold no more than the values actually read.
    host::HyperFile* file = host::HyperFile::Alloc();
    ASSERT_TRUE(file->Open(12344, OutlinePath(), host::kHyperRead, 0));
    String name;
    ASSERT_TRUE(file->ReadString(&name));
    VectorArray points;
    Int64Array sizes;
    // Reading the damaged body directly must fail as well.
    EXPECT_FALSE(ReadOutlineBody(file, &points, &sizes));
    // At most the 3 vectors present are kept, and capacity stays at 16 or below even for a claim
    // of 10^12 points, so the reader does not reserve the claimed count up front.
    EXPECT_LE(points.Count(), 3);
    EXPECT_LE(points.Capacity(), 16);
    EXPECT_LE(sizes.Capacity(), 16);
    file->Close();
    host::HyperFile::Free(file);
  }
}

TEST_F(CountryOutlinesTest, ShortStoredNamesGiveAnEmptyNameKey) {
  // With length 4 or more the key is the name part; "DE|DEU|" has none, so its key is empty.
  EXPECT_EQ(OutlineKey("DE|DEU|", 4).ToUtf8(), "");
  EXPECT_EQ(OutlineKey("", 4).ToUtf8(), "");
  // A stored name shorter than the length gives what is there: "D" for 2.
  EXPECT_EQ(OutlineKey("D", 2).ToUtf8(), "D");
  // For length 3 the key is what follows the first bar: "DE|D" gives "D".
  EXPECT_EQ(OutlineKey("DE|D", 3).ToUtf8(), "D");
  WriteOutlines({Square("DE|DEU|", 0, 0), Square("NZ|NZL|NEW_ZEALAND|", 0, 0)});
  // The empty name key of the first record does not match "DEU|", and neither does New Zealand's
  // name.
  EXPECT_FALSE(SearchGlobe("DEU|"));
  EXPECT_TRUE(Doc().Objects().empty());
  EXPECT_TRUE(SearchGlobe("NEW ZEALAND"));
  // The record with no name part is still found by its three-letter code.
  EXPECT_TRUE(SearchGlobe("DEU"));
}

TEST_F(CountryOutlinesTest, AllocationFailureStopsAndKeepsWhatWasInserted) {
  WriteOutlines(SampleRecords());
  // Each case fails one object type and checks how far the build got before stopping.
  const struct {
    Int32 failingType;
    bool flat;
    bool extrudeBuilt;
    std::vector<Int32> extrudeChildren;
  } cases[] = {
      {host::kTypeExtrude, false, false, {}},
      {host::kTypeWrap, false, true, {}},
      {host::kTypeNull, true, true, {}},
      {host::kTypeNull, false, true, {host::kTypeWrap}},
      {host::kTypeSpline, false, true, {host::kTypeNull, host::kTypeWrap}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingType);
    host::ResetActiveDocument();
    host::faults::Reset();
    host::faults::FailObjectType(c.failingType);
    const Int64 changes = Doc().ChangeCount();
    const Int64 blocks = host::LiveBlocks();
    EXPECT_FALSE(LoadCountrySpline("DE", 100.0, c.flat, -2.0, 1200.0, 600.0));
    // No change is counted for a failed build, even though the extrude stays inserted.
    EXPECT_EQ(Doc().ChangeCount(), changes);
    // Objects built before the failure and not inserted are freed, so no block stays live.
    EXPECT_EQ(host::LiveBlocks(), blocks);
    if (!c.extrudeBuilt) {
      EXPECT_TRUE(Doc().Objects().empty());
      continue;
    }
    ASSERT_EQ(Doc().Objects().size(), 1u);
    EXPECT_EQ(Doc().FirstObject()->Type(), host::kTypeExtrude);
    EXPECT_EQ(ChildTypes(*Doc().FirstObject()), c.extrudeChildren);
    // The position stays at the origin in every failed case, whereas a full globe build moves it
    // to z = -100.
    EXPECT_EQ(Doc().FirstObject()->GetPosition(), Vector(0, 0, 0));
    if (c.failingType == host::kTypeSpline) {
      // When the spline fails, the null is inserted empty.
      EXPECT_TRUE(Doc().FirstObject()->Down()->Children().empty());
    }
  }
}

// The main dialog's Search button.
TEST_F(CountryOutlinesTest, SearchButtonBuildsTheTypedCountry) {
  WriteOutlines(SampleRecords());
  MainDialog& dialog = OpenMain();
  // The button upper-cases the typed text, so "fr" finds FR here although LoadCountrySpline does
  // not fold case.
  for (const char* typed : {"fr", "France"}) {
    SCOPED_TRACE(typed);
    host::ResetActiveDocument();
    ASSERT_TRUE(dialog.UserSet(IDC_SPLINE_SEARCH_TEXT, String(typed)));
    dialog.UserPress(IDC_SPLINE_SEARCH);
    ASSERT_EQ(Doc().Objects().size(), 1u);
    // The extrude is named with the upper-cased text, "FR" or "FRANCE".
    EXPECT_EQ(Doc().FirstObject()->Name(), String(typed).ToUpper());
    ASSERT_NE(SplineOf(Doc().FirstObject()), nullptr);
    EXPECT_EQ(SplineOf(Doc().FirstObject())->Name().ToUtf8(), "FR|FRA|FRANCE|");
    EXPECT_EQ(Doc().FirstObject()->GetPosition(), Vector(0, 0, -100));  // globe radius 100 by default
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CountryOutlinesTest, SearchButtonPassesTheDialogsSettings) {
  WriteOutlines(SampleRecords());
  MainDialog& dialog = OpenMain();
  // Radius 150 moves the extrude to z = -150 and sets the wrap radius to 150.
  ASSERT_TRUE(dialog.UserSet(IDC_GLOBE_RADIUS, Int32{150}));
  ASSERT_TRUE(dialog.UserSet(IDC_SPLINE_EXTRUDE, Float{250.0}));
  ASSERT_TRUE(dialog.UserSet(IDC_SPLINE_SEARCH_TEXT, String("de")));
  dialog.UserPress(IDC_SPLINE_SEARCH);
  ASSERT_EQ(Doc().Objects().size(), 1u);
  host::BaseObject* globe = Doc().FirstObject();
  EXPECT_EQ(globe->GetPosition(), Vector(0, 0, -150));
  EXPECT_EQ(Param<Float>(*globe->Children()[1], 1004), 150.0);
  EXPECT_EQ(Param<Vector>(*globe, 1002), Vector(0, 0, 250));
  // Extrude 250 gives grid width 2.5, as for LoadCountrySpline.
  EXPECT_EQ(Param<Float>(*globe, 2011), 2.5);

  ASSERT_TRUE(dialog.UserSet(IDC_PROJECTION, Int32{IDC_PROJECTION_FLAT}));
  ASSERT_TRUE(dialog.UserSet(IDC_HORIZONTAL_WIDTH, Float{400.0}));
  dialog.UserPress(IDC_SPLINE_SEARCH);
  ASSERT_EQ(Doc().Objects().size(), 2u);
  // After two builds the newer, flat one is FirstObject, so new objects go to the front.
  host::BaseObject* flat = Doc().FirstObject();
  // Width 400 over the 200-wide frame gives 2 across; the height 600 / 100 = 6 is unchanged.
  EXPECT_EQ(flat->GetScale(), Vector(2, 6, 1));
  EXPECT_EQ(flat->GetRotation(), Vector(0, -kHalfPi, 0));
  EXPECT_EQ(ChildTypes(*flat), std::vector<Int32>{host::kTypeNull});
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CountryOutlinesTest, SearchButtonReportsTheTextAsTyped) {
  WriteOutlines(SampleRecords());
  MainDialog& dialog = OpenMain();
  for (const char* typed : {"abc", ""}) {
    ASSERT_TRUE(dialog.UserSet(IDC_SPLINE_SEARCH_TEXT, String(typed)));
    dialog.UserPress(IDC_SPLINE_SEARCH);
  }
  // The message repeats the text as typed, not upper-cased; an empty text leaves just " Not
  // Found!".
  EXPECT_EQ(Messages(), (std::vector<std::string>{"abc Not Found!", " Not Found!"}));
  EXPECT_TRUE(Doc().Objects().empty());
}

// A file that cannot serve a search is said on the console once per search, beside the
// not-found answer; an intact file that lacks the country says nothing more.
TEST_F(CountryOutlinesTest, AnOutlineFileThatCannotServeIsSaidOnTheConsole) {
  // Writing prefixes of the sample gives the byte offsets where the second and third records
  // begin.
  const std::vector<OutlineRecord> records = SampleRecords();
  WriteOutlines({records[0]});
  const auto secondRecord = fs::file_size(OutlinePath());
  WriteOutlines({records[0], records[1]});
  const auto thirdRecord = fs::file_size(OutlinePath());
  const std::string unreadable = "Cannot read the country outlines " + OutlinePath();
  // Records are numbered from 1 in this message.
  const std::string damagedAt = "The country outlines " + OutlinePath() + " are damaged at record ";
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* search;
    std::vector<std::string> console;
  } cases[] = {
      {"missing", [this] { fs::remove(OutlinePath()); }, "NZ", {unreadable}},
      {"another ident",
       [this] {
         host::HyperFile* other = host::HyperFile::Alloc();
         ASSERT_TRUE(other->Open(4711, OutlinePath(), host::kHyperWrite, 0));
         other->WriteString("NZ|NZL|NEW_ZEALAND|");
         other->Close();
         host::HyperFile::Free(other);
       },
       "NZ", {unreadable}},
      {"no record", [this] { WriteOutlines({}); }, "NZ", {"The country outlines " + OutlinePath() + " hold no country"}},
      {"cut inside the third record's points",
       [&] {
         WriteOutlines(records);
         // 200 bytes into the third record, the Emirates, is still inside its points.
         fs::resize_file(OutlinePath(), thirdRecord + 200);
       },
       "NZ", {damagedAt + "3"}},
      {"cut inside the second record's name",
       [&] {
         WriteOutlines(records);
         // 7 bytes into the second record falls inside its name string.
         fs::resize_file(OutlinePath(), secondRecord + 7);
       },
       "NZ", {damagedAt + "2"}},
      {"the match cut off", [&] {
         WriteOutlines(records);
         fs::resize_file(OutlinePath(), thirdRecord + 200);
       },
       "ARE", {damagedAt + "3"}},
      {"a point of the match not a number", [&] {
         // NaN in the matching record is reported as damage at record 3 and builds nothing.
         std::vector<OutlineRecord> withNaN = records;
         withNaN[2].points[5].x = kNaN;
         WriteOutlines(withNaN);
       },
       "ARE", {damagedAt + "3"}},
      {"a point of a record passed over not a number", [&] {
         // NaN in Germany, which a search for GE passes over, is not reported and does not stop
         // the scan.
         std::vector<OutlineRecord> withNaN = records;
         withNaN[0].points[1].y = kNaN;
         WriteOutlines(withNaN);
       },
       "GE", {}},
      {"intact without the country", [this] { WriteOutlines(SampleRecords()); }, "XX", {}},
      {"a record before the cut", [&] {
         WriteOutlines(records);
         fs::resize_file(OutlinePath(), thirdRecord + 200);
       },
       "GE", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::ResetActiveDocument();
    c.arrange();
    // The dialog is opened after arrange, and events are cleared only after opening, so the
    // console holds only what the press produced.
    MainDialog& dialog = OpenMain();
    host::ClearEvents();
    ASSERT_TRUE(dialog.UserSet(IDC_SPLINE_SEARCH_TEXT, String(c.search)));
    dialog.UserPress(IDC_SPLINE_SEARCH);
    EXPECT_EQ(Console(), c.console);
    // Only the GE cases build anything, and the press shows no message then.
    const bool found = c.console.empty() && std::string(c.search) == "GE";
    EXPECT_EQ(Messages(), found ? std::vector<std::string>{} : std::vector<std::string>{std::string(c.search) + " Not Found!"});
    // Closing each dialog keeps the next case's OpenMain from meeting one already open.
    dialog.Close();
  }
}

// The outline file shipped in res/: the module is not whole without it.
class ShippedOutlinesTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // Stops the test early with a clear reason instead of failing on the open below.
    ASSERT_TRUE(vtest::FileExists(ModuleFolder() + "/res/VARTEL_init.out")) << "res/VARTEL_init.out is missing";
  }
};

TEST_F(ShippedOutlinesTest, HoldsUniqueCodesAndPointsInsideTheFrame) {
  host::HyperFile* file = host::HyperFile::Alloc();
  ASSERT_TRUE(file->Open(12344, ModuleFolder() + "/res/VARTEL_init.out", host::kHyperRead, 0));
  std::set<std::u16string> twoLetter, threeLetter;
  int records = 0;
  String name;
  // The loop ends when no further name can be read, at the end of the file.
  while (file->ReadString(&name)) {
    SCOPED_TRACE(name.ToUtf8());
    ++records;
    // Codes must be unique, so a search by code can reach every record.
    EXPECT_TRUE(twoLetter.insert(OutlineKey(name, 2).Chars()).second);
    EXPECT_TRUE(threeLetter.insert(OutlineKey(name, 3).Chars()).second);
    EXPECT_FALSE(OutlineKey(name, 4).IsEmpty());
    // Stored names are upper case because the button upper-cases what is typed before searching.
    EXPECT_EQ(name.ToUtf8(), name.ToUpper().ToUtf8());
    VectorArray points;
    Int64Array sizes;
    ASSERT_TRUE(ReadOutlineBody(file, &points, &sizes));
    EXPECT_GT(points.Count(), 0);
    Int64 outside = 0;
    for (Int64 i = 0; i < points.Count(); ++i) {
      // Written as !(a <= b) so that a NaN coordinate also counts as outside.
      if (!(std::abs(points[i].x) <= 100.0 && std::abs(points[i].y) <= 50.0)) ++outside;
    }
    EXPECT_EQ(outside, 0);
  }
  file->Close();
  host::HyperFile::Free(file);
  // The shipped file holds at least 170 countries.
  EXPECT_GE(records, 170);
}

// A copy of the shipped file with one point of France's outline made NaN, searched through
// vartel-host: France is damaged and builds nothing; Germany still builds.
TEST_F(ShippedOutlinesTest, ACopyWithANaNPointInFranceFindsNoFrance) {
  std::vector<OutlineRecord> records;
  std::size_t france = 0;
  host::HyperFile* file = host::HyperFile::Alloc();
  ASSERT_TRUE(file->Open(12344, ModuleFolder() + "/res/VARTEL_init.out", host::kHyperRead, 0));
  String name;
  while (file->ReadString(&name)) {
    VectorArray points;
    Int64Array sizes;
    ASSERT_TRUE(ReadOutlineBody(file, &points, &sizes));
    OutlineRecord r{name.ToUtf8(), {}, {}, std::nullopt};
    // The points and sizes are copied as read, so writing them back reproduces the record unless a
    // test changes it.
    for (Int64 i = 0; i < points.Count(); ++i) r.points.push_back(points[i]);
    for (Int64 i = 0; i < sizes.Count(); ++i) r.sizes.push_back(sizes[i]);
    // Holds the index of a record whose two-letter key is FR; if several match, the last one.
    if (OutlineKey(name, 2).ToUtf8() == "FR") france = records.size();
    records.push_back(r);
  }
  file->Close();
  host::HyperFile::Free(file);
  ASSERT_EQ(OutlineKey(String(records.at(france).name.c_str()), 2).ToUtf8(), "FR");
  // Only the middle point's y becomes NaN, so the record still reads fully and only its validation
  // fails.
  records[france].points.at(records[france].points.size() / 2).y = kNaN;

  // A fresh folder holds the built module, its resources and the altered outline file, so the
  // shipped file stays unchanged.
  const std::string dir = vtest::MakeTempDir();
  fs::create_directory(dir + "/module");
  fs::copy_file(std::string(VARTEL_BUILD_DIR) + "/vartel.so", dir + "/module/vartel.so");
  vtest::CopyResources(dir + "/module");
  const std::string outlines = dir + "/module/res/VARTEL_init.out";
  ASSERT_TRUE(WriteOutlineFile(outlines, records));
  // The script searches twice for France spellings, prints the scene, then searches for "de" and
  // prints again.
  const vtest::HostRun run = vtest::RunHost(
      {"--module", dir + "/module/vartel.so", "--writable", dir, "-e", "command 1037989", "-e", "set 14052 \"fr\"",
       "-e", "press 14053", "-e", "set 14052 \"france\"", "-e", "press 14053", "-e", "print scene", "-e",
       "set 14052 \"de\"", "-e", "press 14053", "-e", "print scene"},
      dir);
  // The host's stderr is shown when it exits with a nonzero status.
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string damaged =
      "console: The country outlines " + outlines + " are damaged at record " + std::to_string(france + 1);
  std::vector<std::string> said;
  // Keeps only outline console lines, messages, object lists and lines naming "DE"; everything
  // else the host prints is ignored.
  for (const std::string& line : vtest::Lines(run.out)) {
    if (line.rfind("console: The country", 0) == 0 || line.rfind("message:", 0) == 0 || line.rfind("objects:", 0) == 0 ||
        line.find("\"DE\"") != std::string::npos) {
      said.push_back(line);
    }
  }
  // Expected: damage and not-found for each France search, "objects: none", then the object list
  // header and Germany's line.
  ASSERT_EQ(said.size(), 7u) << run.out;
  EXPECT_EQ(said[0], damaged);
  // The message shows the lowercase text as typed.
  EXPECT_EQ(said[1], "message: fr Not Found!");
  EXPECT_EQ(said[2], damaged);
  EXPECT_EQ(said[3], "message: france Not Found!");
  EXPECT_EQ(said[4], "objects: none");
  EXPECT_EQ(said[5], "objects:");
  EXPECT_NE(said[6].find("\"DE\""), std::string::npos);
  // Removed only on success; a failed ASSERT above returns before this line.
  fs::remove_all(dir);
}

TEST_F(ShippedOutlinesTest, CodesAndNameFindFrance) {
  // Both codes and the name reach the same stored France record.
  for (const char* search : {"FR", "FRA", "FRANCE"}) {
    SCOPED_TRACE(search);
    host::ResetActiveDocument();
    ASSERT_TRUE(LoadCountrySpline(search, 100.0, false, -2.0, 1200.0, 600.0));
    host::BaseObject* extrude = Doc().FirstObject();
    EXPECT_EQ(extrude->Name().ToUtf8(), search);
    ASSERT_NE(extrude->Down(), nullptr);
    ASSERT_NE(extrude->Down()->Down(), nullptr);
    const String stored = extrude->Down()->Down()->Name();
    // Keys of length 2, 3 and 6 split the stored name into its two codes and its name.
    EXPECT_EQ(OutlineKey(stored, 2).ToUtf8(), "FR");
    EXPECT_EQ(OutlineKey(stored, 3).ToUtf8(), "FRA");
    EXPECT_EQ(OutlineKey(stored, 6).ToUtf8(), "FRANCE");
  }
}

}  // namespace
