// Connection arcs: the circle through start, raised mid point and end, and the objects that
// Draw Line builds around it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/faults.h"
#include "support/expect_near.h"
#include "support/host_process.h"
#include "support/module_fixture.h"
#include "support/scene_text.h"
#include "vartelv3/geo/arc_circle.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/geo/globe_point.h"
#include "vartelv3/geo/great_circle.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/connection_arcs.h"
#include "vartelv3/scene/group_nulls.h"

using namespace vartel;

namespace {

using vtest::ExpectNear;
using vtest::FloatParam;
using vtest::Linked;

using host::BaseObject;
using host::Float;
using host::Int32;
using host::Matrix;
using host::String;
using host::Vector;

// Pi over two, the end angle expected when an arc through three points would be nearly a full loop
// and is turned into a quarter turn instead.
constexpr Float kHalfPi = 1.5707963267948966;

// True only when all three components are finite, so a NaN or an infinity in any one component
// fails.
bool Finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Checks the offset and all three axes, so a degenerate input that leaks NaN or infinity into any
// part of an arc's frame is caught.
bool Finite(const Matrix& m) { return Finite(m.off) && Finite(m.v1) && Finite(m.v2) && Finite(m.v3); }

// ---- The geometry alone ----

struct WorkedExample {
  // Used both for the parameterised test's name and by PrintTo, so a failing case is reported by
  // this text.
  const char* name;
  // Start, raised mid point and end, passed to SolveArc in that order.
  Vector a, m, b;
  Vector centre;
  // Absolute tolerance for each component of the centre.
  Float centreTolerance;
  Float radius;
  Float radiusTolerance;
  // When false, the x, y and z fields are left empty and only the centre, radius, mirror check and
  // end angle are tested.
  bool checkAxes;
  Vector x, y, z;
  Float axisTolerance;
  // Angle in radians from the start, along the frame's X towards Y, at which the arc reaches the
  // end point.
  Float endAngle;
  Float endTolerance;
};

// The raised mid points of the globe examples: globe radius 100 plus mid height 10.
const Vector kQuarterMid = RaisedMidPoint(true, 100.0, 10.0, 0.0, 45.0, {}, {});
// With latitude 0 and longitude 90 at radius 110, this lies at (0, 0, 110). Through (100,0,0) and
// (-100,0,0) the centre is (0,0,c) with 100² + c² = (110 − c)², so c = 2100/220 ≈ 9.5455 and the
// radius is about 100.4545, matching the LongerThanAHalfCircle example.
const Vector kHalfMid = RaisedMidPoint(true, 100.0, 10.0, 0.0, 90.0, {}, {});
// On the flat map the mid point is the midpoint of the ends raised by the height on y, so this is
// (0, 10, 0). The circle through (±600,0,0) then has centre (0,c,0) with 600² + c² = (10 − c)²,
// giving c = −17995 and radius 18005.
const Vector kFlatMid = RaisedMidPoint(false, 100.0, 10.0, 0.0, 0.0, {-600.0, 0.0, 0.0}, {600.0, 0.0, 0.0});

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const WorkedExample& example, std::ostream* os) { *os << example.name; }

class WorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExampleTest, SolvesCentreRadiusFrameAndEndAngle) {
  const WorkedExample& c = GetParam();
  // The same solver that Draw Line uses, called here on bare points with no document involved.
  const ArcGeometry arc = SolveArc(c.a, c.m, c.b);
  EXPECT_TRUE(arc.hasCentre);
  ExpectNear(arc.frame.off, c.centre, c.centreTolerance, "centre");
  EXPECT_NEAR(arc.radius, c.radius, c.radiusTolerance);
  if (c.checkAxes) {
    ExpectNear(arc.frame.v1, c.x, c.axisTolerance, "X");
    ExpectNear(arc.frame.v2, c.y, c.axisTolerance, "Y");
    // The plane normal is checked tightly because, in both examples that check axes, the three
    // points lie in a coordinate plane and the normal is a unit axis.
    ExpectNear(arc.frame.v3, c.z, 1e-12, "Z");
  }
  // The frame is mirrored: X x Y = -Z.
  ExpectNear(host::Cross(arc.frame.v1, arc.frame.v2), -arc.frame.v3, 1e-12, "mirror");
  EXPECT_NEAR(arc.endAngle, c.endAngle, c.endTolerance);
}

// Each instance is named by its example's name through the lambda at the end. In the loop cases
// the centre (0,c,0) satisfies 0.2² + c² = (100 − c)², giving c = 49.9998. With ends one unit out,
// c = 9999/200 = 49.995. The end angle 6.2432 is about 2π − 0.04.
INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExampleTest,
    ::testing::Values(
        WorkedExample{"QuarterTurnOnTheGlobe", {100, 0, 0}, kQuarterMid, {0, 0, 100}, {18.8973, 0, 18.8973}, 5e-5,
                      83.2752, 5e-5, true, {0.97391, 0, -0.22693}, {0.22693, 0, 0.97391}, {0, 1, 0}, 5e-6, 2.028637,
                      5e-7},
        WorkedExample{"FlatMap", {-600, 0, 0}, kFlatMid, {600, 0, 0}, {0, -17995, 0}, 1e-9, 18005.0, 1e-9, true,
                      {-0.033324, 0.999445, 0}, {0.999445, 0.033324, 0}, {0, 0, 1}, 5e-7, 0.066660, 5e-7},
        WorkedExample{"LongerThanAHalfCircle", {100, 0, 0}, kHalfMid, {-100, 0, 0}, {0, 0, 9.5455}, 5e-5, 100.4545,
                      5e-5, false, {}, {}, {}, 0.0, 3.331925, 5e-7},
        // Nearly a full loop: the end angle is corrected to a quarter turn.
        WorkedExample{"NearFullLoopCorrected", {-0.2, 0, 0}, {0, 100, 0}, {0.2, 0, 0}, {0, 49.9998, 0}, 1e-9, 50.0002,
                      1e-9, false, {}, {}, {}, 0.0, kHalfPi, 1e-12},
        // The ends are far enough apart for the loop to stay.
        WorkedExample{"NearFullLoopKept", {-1, 0, 0}, {0, 100, 0}, {1, 0, 0}, {0, 49.995, 0}, 1e-9, 50.005, 1e-9,
                      false, {}, {}, {}, 0.0, 6.2432, 5e-5}),
    [](const ::testing::TestParamInfo<WorkedExample>& example) { return std::string(example.param.name); });

TEST(RaisedMidPoint, RisesAboveTheGlobeOrTheMap) {
  // On the equator at longitude 45 and radius 110, x = z = 110·cos 45° ≈ 77.782.
  ExpectNear(kQuarterMid, {77.782, 0, 77.782}, 5e-4, "globe");
  // On the flat map the heights of the ends play no part.
  ExpectNear(RaisedMidPoint(false, 100.0, 7.0, 33.0, 44.0, {-10, 5, 2}, {30, -9, 6}), {10, 7, 4}, 0.0, "flat");
}

TEST(SolveArc, CollinearPointsHaveNoCentreAndAZeroFrame) {
  // All three points lie on the x axis, so no circle passes through them.
  const ArcGeometry arc = SolveArc({-600, 0, 0}, {0, 0, 0}, {600, 0, 0});
  EXPECT_FALSE(arc.hasCentre);
  EXPECT_EQ(arc.frame.off, Vector());
  EXPECT_EQ(arc.frame.v1, Vector());
  EXPECT_EQ(arc.frame.v2, Vector());
  EXPECT_EQ(arc.frame.v3, Vector());
  // No circle gives a zero radius together with the all-zero frame.
  EXPECT_EQ(arc.radius, 0.0);
  // Seen from the origin: A and B opposite (the single-precision pi), M without direction.
  EXPECT_EQ(arc.endAngle, 3.141592653589793);
}

// How far a point lies from the arc's circle, off the radius or off the plane, relative to
// the radius.
Float OffCircle(const Matrix& frame, Float radius, const Vector& p) {
  // Vector from the arc's centre to the point; its length is compared with the radius and its
  // component along the normal v3 gives the distance from the plane.
  const Vector d = p - frame.off;
  // Taking the larger of the two errors and dividing by the radius makes one relative tolerance
  // cover arcs of any size.
  return std::max(std::fabs(d.Length() - radius), std::fabs(host::Dot(d, frame.v3))) / radius;
}

// The point of the arc at an angle from its start, as the host's arc object draws it.
Vector ArcPoint(const Matrix& frame, Float radius, Float angle) {
  // At angle 0 the point is the centre plus radius times X, so an arc's start must lie along its
  // frame's X axis.
  return frame.off + (frame.v1 * std::cos(angle) + frame.v2 * std::sin(angle)) * radius;
}

// Every triangle has its circumcentre, however its plane lies against the axes; the centres
// are worked by hand.
TEST(SolveArc, FindsTheCircumcentreOfAnyTriangle) {
  struct Case {
    Vector a, m, b;
    Vector centre;
  };
  // The planes are tilted against the axes in different ways. In the first case the centre (0.5,
  // 0.5, 0.5) lies √0.75 from each of (0,0,0), (1,0,0) and (0,1,1).
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0.5, 0.5, 0.5}},
      {{10, 0, 0}, {11, 0, 0}, {10, 1, 2}, {10.5, 0.5, 1.0}},
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0.5, 0.5, 0.5}},
      {{0, 5, 0}, {0, 5, 3}, {2, 5, 0}, {1, 5, 1.5}},
      {{0, 0, 4}, {3, 0, 0}, {0, 5, 0}, {1107.0 / 1538, 3125.0 / 1538, 1088.0 / 769}},
  };
  for (const Case& c : cases) {
    // Each case has a different end point, so b identifies the failing case.
    SCOPED_TRACE(::testing::Message() << c.b.x << " " << c.b.y << " " << c.b.z);
    const ArcGeometry arc = SolveArc(c.a, c.m, c.b);
    EXPECT_TRUE(arc.hasCentre);
    ExpectNear(arc.frame.off, c.centre, 1e-12, "centre");
    // The radius must equal the distance from the expected centre to the end.
    EXPECT_NEAR(arc.radius, (c.b - c.centre).Length(), 1e-12);
    EXPECT_TRUE(std::isfinite(arc.endAngle));
  }
}

// Arcs that start and end at their cities wherever the two places lie on the globe (radius 100,
// the user's height 10): a fixed sample of pairs from the 5-degree grid, among them the typed
// default 0N 0E, whose arcs lie in planes that nearly hold the x axis.
TEST(SolveArc, GlobeArcsPassThroughStartMidPointAndEnd) {
  // 37 latitudes from −90 to 90 by 5, times 72 longitudes from −180 to 175, gives 2664 grid
  // places.
  std::vector<std::pair<Float, Float>> grid;  // latitude, longitude
  for (int lat = -90; lat <= 90; lat += 5) {
    for (int lon = -180; lon < 180; lon += 5) grid.emplace_back(lat, lon);
  }
  // Index of 0N 0E in the grid, used as the fixed start of the first batch of pairs.
  const std::size_t origin = std::find(grid.begin(), grid.end(), std::pair<Float, Float>(0, 0)) - grid.begin();
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  // First, pairs from the origin to every grid place, including itself.
  for (std::size_t i = 0; i < grid.size(); ++i) pairs.emplace_back(origin, i);
  // A fixed seed makes the random pairs that fill up to 200000 the same on every run.
  std::mt19937 pick(14);
  while (pairs.size() < 200000) pairs.emplace_back(pick() % grid.size(), pick() % grid.size());

  int checked = 0, failed = 0;
  for (const auto& [from, to] : pairs) {
    const auto [lat1, lon1] = grid[from];
    const auto [lat2, lon2] = grid[to];
    FloatArray latitudes, longitudes;
    const Float distance = DistanceAndMidpoint(lon1, lat1, lon2, lat2, latitudes, longitudes);
    // Skips pairs under 1 km apart. These include a place paired with itself and the 72 copies of
    // each pole, which share one position whatever their longitude.
    if (distance < 1.0) continue;  // the same place: no circle
    const Vector a = LatLonToPoint(lat1, lon1, 100.0);
    const Vector b = LatLonToPoint(lat2, lon2, 100.0);
    // The raised mid point sits above the great-circle midpoint (index 1 of the returned arrays),
    // at globe radius plus the height chosen for this distance.
    const Vector m = LatLonToPoint(latitudes[1], longitudes[1], 100.0 + MidPointHeight(10.0, distance));
    const ArcGeometry arc = SolveArc(a, m, b);
    ++checked;
    // The worst relative error among the three points lying on the circle, the start at angle 0,
    // and the end at the arc's end angle.
    const Float worst = std::max({OffCircle(arc.frame, arc.radius, a), OffCircle(arc.frame, arc.radius, m),
                                  OffCircle(arc.frame, arc.radius, b),
                                  (ArcPoint(arc.frame, arc.radius, 0.0) - a).Length() / arc.radius,
                                  (ArcPoint(arc.frame, arc.radius, arc.endAngle) - b).Length() / arc.radius});
    // Written as !(worst <= 1e-9) so that a NaN also counts as a failure. Only the first five
    // failures are reported in detail, to keep the output readable.
    if (!(worst <= 1e-9) && ++failed <= 5) {
      ADD_FAILURE() << lat1 << "," << lon1 << " to " << lat2 << "," << lon2 << ": off by " << worst << " R";
    }
  }
  EXPECT_EQ(failed, 0) << "of " << checked;
  // Ensures the distance skip leaves nearly all of the 200000 pairs checked.
  EXPECT_GT(checked, 190000);
}

// ---- Draw Line through the main dialog ----

// CityEntry takes the name, the longitude, then the latitude.
const CityEntry kOrigin{"Origin", "+0:0:0", "+0:0:0"};
const CityEntry kEast{"East", "+90:0:0", "+0:0:0"};
// Signs follow the "+" north or east and "-" south or west convention; the fields are degrees,
// minutes and seconds.
const CityEntry kParis{"Paris", "+2:21:8", "+48:51:24"};
const CityEntry kLondon{"London", "-0:7:40", "+51:30:26"};
const CityEntry kNewYork{"New York", "-74:0:21", "+40:42:46"};
const CityEntry kLima{"Lima", "-77:2:0", "-12:2:0"};

// Parameter ids read through FloatParam: the arc's radius, the arc's end angle, and the sweep
// circle's radius.
constexpr Int32 kParamArcRadius = 2001;
constexpr Int32 kParamArcEnd = 2006;
constexpr Int32 kParamCircleRadius = 2012;

// The arc object starts at a, passes through m and ends at b.
void ExpectArcThrough(const BaseObject* arc, const Vector& a, const Vector& m, const Vector& b) {
  // The arc's matrix offset is its centre, and v1, v2, v3 are its X, Y and normal axes.
  const Matrix& frame = arc->GetMatrix();
  const Float radius = FloatParam(arc, kParamArcRadius);
  // Asserted first because OffCircle divides by the radius, and a collinear arc's zero radius
  // would make every later check meaningless.
  ASSERT_GT(radius, 0.0);
  EXPECT_LE(OffCircle(frame, radius, a), 1e-9) << "start";
  EXPECT_LE(OffCircle(frame, radius, m), 1e-9) << "mid point";
  EXPECT_LE(OffCircle(frame, radius, b), 1e-9) << "end";
  // The arc is drawn from angle 0, so the start must sit exactly at ArcPoint(0).
  EXPECT_LE((ArcPoint(frame, radius, 0.0) - a).Length(), 1e-9 * radius) << "start angle";
  EXPECT_LE((ArcPoint(frame, radius, FloatParam(arc, kParamArcEnd)) - b).Length(), 1e-9 * radius) << "end angle";
}

// Depth-first, with each object appended before its children, so the output flattens the whole
// object tree in document order.
void Collect(const std::vector<BaseObject*>& level, std::vector<BaseObject*>& out) {
  for (BaseObject* o : level) {
    out.push_back(o);
    Collect(o->Children(), out);
  }
}

// Searches every object at any depth, not only the top level.
std::vector<BaseObject*> OfType(const host::Document& doc, Int32 type) {
  std::vector<BaseObject*> all, out;
  Collect(doc.Objects(), all);
  for (BaseObject* o : all) {
    if (o->Type() == type) out.push_back(o);
  }
  return out;
}

// Exact name match at any depth; several objects may share one name, such as a sweep and its arc.
std::vector<BaseObject*> Named(const host::Document& doc, const String& name) {
  std::vector<BaseObject*> all, out;
  Collect(doc.Objects(), all);
  for (BaseObject* o : all) {
    if (o->Name() == name) out.push_back(o);
  }
  return out;
}

// Converts the degree texts in the same way as the city entries do, passing longitude before
// latitude. It returns the distance in km and, on request, the great-circle midpoint.
Float Distance(const CityEntry& from, const CityEntry& to, Float* midLatitude = nullptr,
               Float* midLongitude = nullptr) {
  FloatArray latitudes, longitudes;
  const Float d = DistanceAndMidpoint(DmsToDecimal(from.longitude), DmsToDecimal(from.latitude),
                                      DmsToDecimal(to.longitude), DmsToDecimal(to.latitude), latitudes, longitudes);
  // Index 1 of the returned arrays holds the midpoint, as in the grid test.
  if (midLatitude) *midLatitude = latitudes[1];
  if (midLongitude) *midLongitude = longitudes[1];
  return d;
}

class DrawLineTest : public vtest::ModuleTest {
 protected:
  // Each test starts from the main dialog of a freshly set-up module.
  void SetUp() override {
    ModuleTest::SetUp();
    main = &OpenMain();
  }

  // Draws Nowhere - Origin to Ocean - East (a quarter of the equator).
  bool DrawQuarter(BaseObject* parent, Int32 mode) { return main->DrawLine("Nowhere", kOrigin, "Ocean", kEast, parent, mode); }

  // Linear scan of the document's layers; returns null when none has that name.
  host::Layer* LayerNamed(const char* name) {
    for (host::Layer* layer : Doc().GetLayerHead()->Layers()) {
      if (layer->Name() == String(name)) return layer;
    }
    return nullptr;
  }

  MainDialog* main = nullptr;
};

// Draw Line at the settings the worked example uses (globe radius 100, height 10) must produce the
// same centre, axes, radius and end angle that SolveArc gives for kQuarterMid. The distance of
// 10007.557 km is over 2000, so the user's height applies.
TEST_F(DrawLineTest, QuarterTurnArcCarriesTheWorkedExample) {
  EXPECT_TRUE(DrawQuarter(nullptr, IDC_SWEEP_NONE));
  const auto arcs = OfType(Doc(), host::kTypeArc);
  ASSERT_EQ(arcs.size(), 1u);
  const BaseObject* arc = arcs.front();
  const Matrix& frame = arc->GetMatrix();
  ExpectNear(frame.off, {18.8973, 0, 18.8973}, 5e-5, "centre");
  ExpectNear(frame.v1, {0.97391, 0, -0.22693}, 5e-6, "X");
  ExpectNear(frame.v2, {0.22693, 0, 0.97391}, 5e-6, "Y");
  ExpectNear(frame.v3, {0, 1, 0}, 1e-12, "Z");
  EXPECT_NEAR(FloatParam(arc, kParamArcRadius), 83.2752, 5e-5);
  EXPECT_NEAR(FloatParam(arc, kParamArcEnd), 2.028637, 5e-7);
}

// The globe radius is read as a whole number and reaches both the city objects and the arc's
// mid point; the other settings are read as floats. Fractions show which read each one gets.
TEST_F(DrawLineTest, SettingsAreReadAsWholeNumberOrFloat) {
  ASSERT_TRUE(main->SetFloat(IDC_GLOBE_RADIUS, 200.75, 0.0, 1e18, 1.0, host::kFormatFloat));
  ASSERT_TRUE(main->UserSet(IDC_MID_POINT_HEIGHT, 12.5));
  ASSERT_TRUE(main->UserSet(IDC_CITY_SPHERE_RADIUS, 3.25));
  ASSERT_TRUE(main->UserSet(IDC_HORIZONTAL_WIDTH, 1000.5));
  ASSERT_TRUE(main->UserSet(IDC_VERTICAL_HEIGHT, 500.5));
  const CityEntry northWest{"NorthWest", "-90:0:0", "+45:0:0"};
  Float midLatitude = 0.0, midLongitude = 0.0;
  // The connection is longer than 2000 km, so the arc rises by the user's height of 12.5 and not
  // by distance/200.
  ASSERT_GT(Distance(kOrigin, northWest, &midLatitude, &midLongitude), 2000.0);  // the user's height

  for (const bool globe : {true, false}) {
    SCOPED_TRACE(globe ? "globe" : "flat map");
    // Each projection draws into a fresh document, so only one arc is present when the objects are
    // counted.
    host::ResetActiveDocument();
    ASSERT_TRUE(main->UserSet(globe ? IDC_PROJECTION_GLOBE : IDC_PROJECTION_FLAT, Int32{1}));
    main->DrawLine("Nowhere", kOrigin, "Land", northWest, nullptr, IDC_SWEEP_NONE);

    // On the flat map 0N 0E lands at the origin.
    const Vector a = globe ? Vector(200.0, 0.0, 0.0) : Vector();
    // With width 1000.5 and height 500.5, longitude −90 gives x = −90/360·1000.5 = −250.125, and
    // latitude 45 gives z = 45/180·500.5 = 125.125. Both keep their fractions, so those two
    // settings are read as floats.
    const Vector b = globe ? LatLonToPoint(45.0, -90.0, 200.0) : Vector(-250.125, 0.0, 125.125);
    const BaseObject* start = Doc().SearchObject("Nowhere - Origin");
    const BaseObject* end = Doc().SearchObject("Land - NorthWest");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ExpectNear(start->GetPosition(), a, 1e-12, "start");
    ExpectNear(end->GetPosition(), b, 1e-12, "end");
    // Both markers carry 3.25 with its fraction intact, the value set for the city sphere radius.
    EXPECT_EQ(FloatParam(start, 1110), 3.25);
    EXPECT_EQ(FloatParam(end, 1110), 3.25);

    // The arc rises 12.5 above the globe of radius 200, or above the map, over the midpoint.
    const Vector m = globe ? LatLonToPoint(midLatitude, midLongitude, 212.5)
                           : Vector((a.x + b.x) / 2.0, 12.5, (a.z + b.z) / 2.0);
    const auto arcs = OfType(Doc(), host::kTypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    ExpectArcThrough(arcs.front(), a, m, b);
  }
}

TEST_F(DrawLineTest, ConnectionNameJoinsCountriesCitiesAndDistance) {
  struct Case {
    const char* fromCountry;
    CityEntry from;
    const char* toCountry;
    CityEntry to;
    const char* prefix;
  };
  // The second case checks only the prefix up to the distance. The third shows that a country
  // ending in a space yields a double space before the dash.
  const Case cases[] = {
      {"Nowhere", kOrigin, "Ocean", kEast, "Nowhere - Origin - Ocean - East - 10007.557"},
      {"France", kParis, "Peru", kLima, "France - Paris - Peru - Lima - "},
      {"Custom ", kParis, "United Kingdom", kLondon, "Custom  - Paris - United Kingdom - London - 343.533"},
  };
  for (const Case& c : cases) {
    // Builds the expected name in the same form as Draw Line, with the distance formatted by
    // String::FromFloat.
    const String expected = String(c.fromCountry) + " - " + c.from.name + " - " + c.toCountry + " - " + c.to.name +
                            " - " + String::FromFloat(Distance(c.from, c.to));
    SCOPED_TRACE(expected.ToUtf8());
    // rfind at position 0 returns 0 only when the string starts with the prefix.
    EXPECT_EQ(expected.ToUtf8().rfind(c.prefix, 0), 0u);
    main->DrawLine(c.fromCountry, c.from, c.toCountry, c.to, nullptr, IDC_SWEEP_STANDARD);
    // In standard sweep mode the sweep and its arc both take the connection's name.
    ASSERT_EQ(Named(Doc(), expected).size(), 2u);  // the sweep and its arc
    // City markers are named only by country and city, one marker for each end.
    EXPECT_EQ(Named(Doc(), String(c.fromCountry) + " - " + c.from.name).size(), 1u);
    EXPECT_EQ(Named(Doc(), String(c.toCountry) + " - " + c.to.name).size(), 1u);
  }
}

TEST_F(DrawLineTest, SweepModesPlaceTheArc) {
  struct Case {
    Int32 mode;
    bool inGroup;
    const char* tree;
  };
  // Tree text: "|" separates top-level objects and braces list children. Only with no sweep does
  // the arc itself go into the group; otherwise the sweep or generator stays at the top level and
  // only the markers go into the group.
  const Case cases[] = {
      {IDC_SWEEP_NONE, false, "arc|Ocean - East|Nowhere - Origin"},
      {IDC_SWEEP_NONE, true, "Group{arc,Ocean - East,Nowhere - Origin}"},
      {IDC_SWEEP_STANDARD, false, "sweep{circle,arc}|Ocean - East|Nowhere - Origin"},
      {IDC_SWEEP_STANDARD, true, "sweep{circle,arc}|Group{Ocean - East,Nowhere - Origin}"},
      {IDC_SWEEP_VARTEL, false, "generator{arc}|Ocean - East|Nowhere - Origin"},
      {IDC_SWEEP_VARTEL, true, "generator{arc}|Group{Ocean - East,Nowhere - Origin}"},
  };
  const String name = String("Nowhere - Origin - Ocean - East - ") + String::FromFloat(Distance(kOrigin, kEast));
  // Set once, before the loop, so every standard sweep case should build its circle with radius
  // 3.5.
  ASSERT_TRUE(main->UserSet(IDC_SWEEP_RADIUS, 3.5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    host::ResetActiveDocument();
    // The group exists before drawing and is passed as the parent for what Draw Line places under
    // it.
    BaseObject* group = c.inGroup ? CreateGroupNull("Group") : nullptr;
    EXPECT_TRUE(DrawQuarter(group, c.mode));
    EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), c.tree);

    host::Layer* layer = LayerNamed("ConnectionLayer");
    ASSERT_NE(layer, nullptr);
    // The connection layer is red, and the layer count of 2 shows that drawing adds no further
    // layers.
    EXPECT_EQ(layer->GetSettings(&Doc(), 1).color, Vector(255.0, 0.0, 0.0));
    EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), 2u);

    const auto arcs = OfType(Doc(), host::kTypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs.front()->Name(), name);
    // The arc is linked to the connection layer in every mode, whatever wraps it.
    EXPECT_EQ(Linked(arcs.front(), host::kParamLayer), layer);
    EXPECT_NEAR(FloatParam(arcs.front(), kParamArcRadius), 83.2752, 5e-5);
    ExpectNear(arcs.front()->GetMatrix().off, {18.8973, 0, 18.8973}, 5e-5, "centre");

    for (BaseObject* sweep : OfType(Doc(), host::kTypeSweep)) {
      EXPECT_EQ(sweep->Name(), name);
      EXPECT_EQ(Linked(sweep, host::kParamLayer), layer);
    }
    for (BaseObject* circle : OfType(Doc(), host::kTypeCircle)) {
      EXPECT_EQ(FloatParam(circle, kParamCircleRadius), 3.5);
      // The circle profile carries the sweep radius but no layer link; an unset parameter reads as
      // monostate.
      EXPECT_TRUE(std::holds_alternative<std::monostate>(circle->GetParameter(host::kParamLayer)));
    }
    for (BaseObject* generator : OfType(Doc(), ID_VARTELSWEEPOBJECT)) {
      EXPECT_EQ(Linked(generator, host::kParamLayer), layer);
      // The generator keeps frames 0 to 100 and radius 1.0; the sweep radius of 3.5 does not reach
      // it.
      EXPECT_EQ(generator->Parameters().GetInt32(VARTELSWEEP_START_FRAME), 0);
      EXPECT_EQ(generator->Parameters().GetInt32(VARTELSWEEP_END_FRAME), 100);
      EXPECT_EQ(generator->Parameters().GetFloat(VARTELSWEEP_RADIUS), 1.0);
      // Apart from its layer the generator is as the host made it.
      host::Container built = generator->Parameters();
      BaseObject* fresh = BaseObject::Alloc(ID_VARTELSWEEPOBJECT);
      ASSERT_NE(fresh, nullptr);
      host::Container made = fresh->Parameters();
      // The fresh object's parameters were already taken into made, so it is freed before the
      // comparison.
      BaseObject::Free(fresh);
      made.Set(host::kParamLayer, host::Link{layer});
      EXPECT_EQ(built.Values(), made.Values());
    }
  }
}

TEST_F(DrawLineTest, DrawingTwiceAddsASecondArcAndNothingElse) {
  const String name = String("Nowhere - Origin - Ocean - East - ") + String::FromFloat(Distance(kOrigin, kEast));
  struct Case {
    Int32 mode;
    Int32 wrapperType;
    host::Int64 notifications;  // the command run that makes a generator notifies on its own
  };
  const Case cases[] = {
      {IDC_SWEEP_NONE, host::kTypeArc, 1},
      {IDC_SWEEP_STANDARD, host::kTypeSweep, 1},
      {IDC_SWEEP_VARTEL, ID_VARTELSWEEPOBJECT, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    host::ResetActiveDocument();
    DrawQuarter(nullptr, c.mode);
    // Baseline taken after the first draw, so only the second draw's notifications are counted.
    const auto changes = Doc().ChangeCount();
    DrawQuarter(nullptr, c.mode);
    // The second draw adds one notification, or two when a generator is made.
    EXPECT_EQ(Doc().ChangeCount(), changes + c.notifications);

    const auto arcs = OfType(Doc(), host::kTypeArc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0]->Name(), name);
    EXPECT_EQ(arcs[1]->Name(), name);
    // Each draw adds its own wrapper and arc, both under the same name.
    EXPECT_EQ(OfType(Doc(), c.wrapperType).size(), 2u);
    // The markers already exist by name and are reused, not made again.
    EXPECT_EQ(Named(Doc(), "Nowhere - Origin").size(), 1u);
    EXPECT_EQ(Named(Doc(), "Ocean - East").size(), 1u);
    // The connection layer is found again, not created a second time.
    EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), 2u);
  }
}

// The distances nearest to 2000 km that the maths can give, one on each side.
void PlacesAround2000Km(std::string* below, std::string* above) {
  // Starting guess: 2000 km as an angle along the equator, in degrees.
  Float longitude = 2000.0 / kEarthRadiusKm * 180.0 / kPi;
  const auto distance = [](Float lon) {
    FloatArray latitudes, longitudes;
    return DistanceAndMidpoint(0.0, 0.0, lon, 0.0, latitudes, longitudes);
  };
  while (distance(longitude) > 2000.0) longitude = std::nextafter(longitude, 0.0);
  while (distance(std::nextafter(longitude, 90.0)) <= 2000.0) longitude = std::nextafter(longitude, 90.0);
  // By the end of the loops above, longitude is the largest double whose distance is at most 2000,
  // and the next double up exceeds 2000.
  char text[64];
  // %.17g prints enough significant digits for a double to read back as the same value, so the
  // degree text lands on the chosen side of 2000.
  std::snprintf(text, sizeof text, "+%.17g:0:0", longitude);
  *below = text;
  std::snprintf(text, sizeof text, "+%.17g:0:0", std::nextafter(longitude, 90.0));
  *above = text;
}

TEST_F(DrawLineTest, ArcsUpTo2000KmRiseByDistanceLongerOnesToTheUsersHeight) {
  std::string below, above;
  PlacesAround2000Km(&below, &above);
  // 50 is well above distance/200 for any connection under 2000 km, so the two rules give clearly
  // different mid points.
  ASSERT_TRUE(main->UserSet(IDC_MID_POINT_HEIGHT, 50.0));
  struct Case {
    CityEntry from, to;
    bool usersHeight;
  };
  // Paris to London and the "Below" place fall at or under 2000 km; the "Above" place and New York
  // to London exceed it.
  const Case cases[] = {
      {kParis, kLondon, false},
      {kOrigin, CityEntry("Below", below.c_str(), "+0:0:0"), false},
      {kOrigin, CityEntry("Above", above.c_str(), "+0:0:0"), true},
      {kNewYork, kLondon, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.name.ToUtf8() + " " + c.to.longitude.ToUtf8());
    host::ResetActiveDocument();
    main->DrawLine("A", c.from, "B", c.to, nullptr, IDC_SWEEP_NONE);
    Float midLatitude = 0.0, midLongitude = 0.0;
    const Float distance = Distance(c.from, c.to, &midLatitude, &midLongitude);
    // Exactly 2000 km still uses the distance rule; only distances strictly above it switch to the
    // user's height.
    EXPECT_EQ(distance > 2000.0, c.usersHeight);
    // For example, Paris to London at 343.533 km rises about 1.718 units.
    const Float height = c.usersHeight ? 50.0 : distance / 200.0;
    if (!c.usersHeight) {
      // Up to 2000 km, distance/200 is at most 10 units.
      EXPECT_LE(height, 10.0);
    }

    const BaseObject* start = Doc().SearchObject(String("A - ") + c.from.name);
    const BaseObject* end = Doc().SearchObject(String("B - ") + c.to.name);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    // The positions come from the global matrices, so they hold wherever the markers sit in the
    // tree.
    const Vector a = start->GlobalMatrix().off;
    const Vector b = end->GlobalMatrix().off;
    const auto arcs = OfType(Doc(), host::kTypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    // Globe radius 100 plus the height chosen above, over the great-circle midpoint.
    ExpectArcThrough(arcs.front(), a, LatLonToPoint(midLatitude, midLongitude, 100.0 + height), b);
  }
}

// A degree text that carries every digit of a value.
std::string ExactDegrees(Float degrees) {
  char text[64];
  // The sign is written separately and the magnitude with 17 significant digits, so the text
  // carries the exact value, negative values included.
  std::snprintf(text, sizeof text, "%c%.17g:0:0", degrees < 0 ? '-' : '+', std::fabs(degrees));
  return text;
}

// The place `km` away from a place, heading `bearing` degrees east of north, on the sphere.
void PlaceAway(Float latitude, Float longitude, Float km, Float bearing, Float* toLatitude, Float* toLongitude) {
  // Angular distance in radians along the sphere of the earth's radius.
  const Float delta = km / kEarthRadiusKm;
  const Float phi = ToRadians(latitude);
  const Float theta = ToRadians(bearing);
  // Latitude reached by travelling delta radians from phi on the initial bearing theta.
  const Float phi2 = std::asin(std::sin(phi) * std::cos(delta) + std::cos(phi) * std::sin(delta) * std::cos(theta));
  // Longitude offset taken through atan2, so the quadrant follows the bearing; the result is not
  // wrapped into −180..180.
  const Float lambda2 = ToRadians(longitude) + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi),
                                                          std::cos(delta) - std::sin(phi) * std::sin(phi2));
  *toLatitude = ToDegrees(phi2);
  *toLongitude = ToDegrees(lambda2);
}

// Two districts of one city, a few kilometres apart: their arc is a real circle through both
// markers and its raised mid point, on the globe and on the flat map, however small it is
// against the globe or the map (at the default settings 1 km is about 0.016 or 0.03 units).
TEST_F(DrawLineTest, DistrictsAFewKilometresApartGetAnArcThroughBothMarkers) {
  struct Case {
    Float km;
    Float bearing;
  };
  // Short hops in several directions, including one (200°) that heads south-west.
  const Case cases[] = {{1.0, 0.0}, {1.0, 90.0}, {2.0, 45.0}, {5.0, 200.0}};
  const Float latitude = 48.8566, longitude = 2.3522;
  // The centre's texts carry every digit, so the distance computed from them matches the one Draw
  // Line computes.
  const CityEntry centre{"Centre", ExactDegrees(longitude).c_str(), ExactDegrees(latitude).c_str()};
  for (const bool globe : {true, false}) {
    // The projection is set once per pass, while the document is reset for each case.
    ASSERT_TRUE(main->UserSet(globe ? IDC_PROJECTION_GLOBE : IDC_PROJECTION_FLAT, Int32{1}));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.km << " km at " << c.bearing
                                        << (globe ? " on the globe" : " on the map"));
      Float toLatitude = 0.0, toLongitude = 0.0;
      PlaceAway(latitude, longitude, c.km, c.bearing, &toLatitude, &toLongitude);
      const CityEntry district{"District", ExactDegrees(toLongitude).c_str(), ExactDegrees(toLatitude).c_str()};
      Float midLatitude = 0.0, midLongitude = 0.0;
      const Float distance = Distance(centre, district, &midLatitude, &midLongitude);
      // Confirms that PlaceAway and DistanceAndMidpoint agree, so the hop really is the intended
      // number of kilometres.
      ASSERT_NEAR(distance, c.km, 1e-6);

      host::ResetActiveDocument();
      EXPECT_TRUE(main->DrawLine("City", centre, "City", district, nullptr, IDC_SWEEP_NONE));
      const BaseObject* start = Doc().SearchObject("City - Centre");
      const BaseObject* end = Doc().SearchObject("City - District");
      ASSERT_NE(start, nullptr);
      ASSERT_NE(end, nullptr);
      const Vector a = start->GlobalMatrix().off;
      const Vector b = end->GlobalMatrix().off;
      // All hops are far under 2000 km; a 1 km hop rises 0.005 units.
      const Float height = distance / 200.0;
      const Vector m = globe ? LatLonToPoint(midLatitude, midLongitude, 100.0 + height)
                             : Vector((a.x + b.x) / 2.0, height, (a.z + b.z) / 2.0);
      const auto arcs = OfType(Doc(), host::kTypeArc);
      ASSERT_EQ(arcs.size(), 1u);
      const BaseObject* arc = arcs.front();
      const Matrix& frame = arc->GetMatrix();
      const Float radius = FloatParam(arc, kParamArcRadius);
      const Float endAngle = FloatParam(arc, kParamArcEnd);
      ASSERT_TRUE(Finite(frame));
      // A circle, not the frame at the origin of points taken for collinear.
      ASSERT_GT(radius, 0.0);
      // The collinear fallback leaves an all-zero frame, so a unit-length normal shows that a real
      // circle was found.
      EXPECT_GT(frame.v3.Length(), 0.5);
      // A small arc of its circle: well under a half turn.
      EXPECT_GT(endAngle, 0.0);
      EXPECT_LT(endAngle, 3.0);

      // Tolerances relative to the arc's own size, the distance between the markers.
      const Float scale = (b - a).Length();
      ASSERT_GT(scale, 0.0);
      const std::pair<const char*, Vector> points[] = {{"start", a}, {"mid point", m}, {"end", b}};
      for (const auto& [what, p] : points) {
        const Vector d = p - frame.off;
        EXPECT_LE(std::fabs(d.Length() - radius), 1e-6 * scale) << what << " off the circle";
        EXPECT_LE(std::fabs(host::Dot(d, frame.v3)), 1e-6 * scale) << what << " off the plane";
      }
      EXPECT_LE((ArcPoint(frame, radius, 0.0) - a).Length(), 1e-6 * scale) << "start marker";
      EXPECT_LE((ArcPoint(frame, radius, endAngle) - b).Length(), 1e-6 * scale) << "end marker";
    }
  }
}

TEST_F(DrawLineTest, CollinearFlatMapArcIsStillBuiltAtTheOrigin) {
  // A user's height of 0 on a connection over 2000 km puts the mid point on the map.
  ASSERT_TRUE(main->UserSet(IDC_PROJECTION_FLAT, Int32{1}));
  // On the equator, −45 to +45 spans 10007.557 km, which exceeds 2000 and so uses the height of 0.
  // The raised mid point stays on the map, in line with both markers.
  ASSERT_TRUE(main->UserSet(IDC_MID_POINT_HEIGHT, 0.0));
  main->DrawLine("West", CityEntry("W", "-45:0:0", "+0:0:0"), "East", CityEntry("E", "+45:0:0", "+0:0:0"), nullptr,
                 IDC_SWEEP_NONE);
  // With no sweep and no parent, the arc sits at the top level next to the two markers.
  EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), "arc|East - E|West - W");
  const BaseObject* arc = Doc().FirstObject();
  // Identical to what SolveArc returns for collinear points: an all-zero frame.
  EXPECT_EQ(arc->GetMatrix(), (Matrix{Vector(), Vector(), Vector(), Vector()}));
  EXPECT_EQ(FloatParam(arc, kParamArcRadius), 0.0);
  // The same end angle as SolveArc's collinear result, taken over unchanged.
  EXPECT_EQ(FloatParam(arc, kParamArcEnd), 3.141592653589793);
  // A 90° span along the equator gives the same distance text as the quarter connection.
  EXPECT_EQ(arc->Name().ToUtf8().rfind("West - W - East - E - 10007.557", 0), 0u);
  EXPECT_EQ(Linked(arc, host::kParamLayer), LayerNamed("ConnectionLayer"));
}

TEST_F(DrawLineTest, CoincidentPlacesOnTheGlobeGiveAFiniteArc) {
  // Same coordinates as Paris, under another name.
  const CityEntry twin{"Twin", kParis.longitude, kParis.latitude};
  struct Case {
    const char* toCountry;
    CityEntry to;
    std::size_t cityObjects;
  };
  // Drawing Paris to itself reuses the one "France - Paris" marker; the twin gets a second marker
  // at the same spot.
  const Case cases[] = {{"France", kParis, 1}, {"Elsewhere", twin, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toCountry);
    host::ResetActiveDocument();
    EXPECT_TRUE(main->DrawLine("France", kParis, c.toCountry, c.to, nullptr, IDC_SWEEP_STANDARD));
    // The markers are the document's null objects, so their count is the number of city objects.
    EXPECT_EQ(OfType(Doc(), host::kTypeNull).size(), c.cityObjects);
    const auto arcs = OfType(Doc(), host::kTypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    const BaseObject* arc = arcs.front();
    EXPECT_TRUE(Finite(arc->GetMatrix()));
    EXPECT_TRUE(std::isfinite(FloatParam(arc, kParamArcRadius)));
    EXPECT_TRUE(std::isfinite(FloatParam(arc, kParamArcEnd)));
    // A distance of zero is formatted as "0" at the end of the name.
    EXPECT_EQ(arc->Name(), String("France - Paris - ") + c.toCountry + " - " + c.to.name + " - 0");
    EXPECT_EQ(Linked(arc, host::kParamLayer), LayerNamed("ConnectionLayer"));
  }
}

// A degree text whose value is beyond any number, from the city list or a search, has no place:
// no marker, no arc, and the console names it.
TEST_F(DrawLineTest, PlacesWhoseTextsAreNoNumberBuildNothing) {
  const CityEntry farEast{"FarEast", "+1e400:0:0", "+0:0:0"};
  const CityEntry farSouth{"FarSouth", "+0:0:0", "-0:0:1e400"};
  struct Case {
    CityEntry from, to;
    std::vector<std::string> console;
  };
  // Each unplaceable side gets its own console line, prefixed by its A or B side, with A reported
  // before B.
  const Case cases[] = {
      {kOrigin, farEast, {"Coordinates out of range: B - FarEast"}},
      {farSouth, kOrigin, {"Coordinates out of range: A - FarSouth"}},
      {farEast, farSouth, {"Coordinates out of range: A - FarEast", "Coordinates out of range: B - FarSouth"}},
  };
  for (const bool globe : {true, false}) {
    ASSERT_TRUE(main->UserSet(globe ? IDC_PROJECTION_GLOBE : IDC_PROJECTION_FLAT, Int32{1}));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.from.name.ToUtf8() + " to " + c.to.name.ToUtf8() + (globe ? " on the globe" : " on the map"));
      host::ResetActiveDocument();
      host::ClearEvents();
      // Draw Line still returns true when it builds nothing.
      EXPECT_TRUE(main->DrawLine("A", c.from, "B", c.to, nullptr, IDC_SWEEP_STANDARD));
      EXPECT_TRUE(Doc().Objects().empty());
      // Not even the connection layer is made.
      EXPECT_TRUE(Doc().GetLayerHead()->Layers().empty());
      EXPECT_EQ(Console(), c.console);
    }
    host::ClearEvents();
    // Placing a single city follows the same rule.
    EXPECT_TRUE(main->PlaceCity("B", farEast, nullptr));
    EXPECT_TRUE(Doc().Objects().empty());
    EXPECT_EQ(Console(), std::vector<std::string>{"Coordinates out of range: B - FarEast"});
  }
}

// A place is built only where its degree texts name a place on the earth: both texts read
// as numbers, latitude within -90..90 and longitude within -180..180 degrees. Otherwise no
// marker and no arc, and the console names the place.
TEST_F(DrawLineTest, OnlyPlacesOnTheEarthAreBuilt) {
  struct Case {
    const char* what;
    const char* longitude;
    const char* latitude;
    bool placeable;
  };
  // Bounds are inclusive: exactly 90 and 180 are accepted. Minutes and seconds are counted towards
  // the range, since 90:59:59 N is rejected. A missing trailing field is accepted, but an empty
  // one after a colon is rejected, and a trailing CR is tolerated.
  const Case cases[] = {
      {"no numbers", "abc", "def", false},
      {"empty texts", "", "", false},
      {"empty latitude", "+2:21:8", "", false},
      {"a sign only", "+", "+48:51:24", false},
      {"an unreadable minute", "+2:x:8", "+48:51:24", false},
      {"an empty second", "+2:21:", "+48:51:24", false},
      {"latitude past the north pole", "+0:0:0", "+91:0:0", false},
      {"typed 90:59:59 N", "+0:0:0", "+90:59:59", false},
      {"one second past the south pole", "+0:0:0", "-90:0:1", false},
      {"longitude one second past 180 W", "-180:0:1", "+0:0:0", false},
      {"longitude past 180 E", "+181:0:0", "+0:0:0", false},
      {"the north pole", "+0:0:0", "+90:0:0", true},
      {"the south pole on 180 W", "-180:0:0", "-90:0:0", true},
      {"180 E", "+180:0:0", "+0:0:0", true},
      {"a fraction of a second", "+0:0:30.5", "-0:24:0", true},
      {"degrees only", "+12", "-12", true},
      {"a list line's CR", "+2:21:8", "+48:51:24\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CityEntry place{"Place", c.longitude, c.latitude};
    // Unplaceable places are always on side B here, so the expected line names "B - Place".
    const std::vector<std::string> said =
        c.placeable ? std::vector<std::string>{} : std::vector<std::string>{"Coordinates out of range: B - Place"};

    host::ResetActiveDocument();
    host::ClearEvents();
    EXPECT_TRUE(main->PlaceCity("B", place, nullptr));
    EXPECT_EQ(Named(Doc(), "B - Place").size(), c.placeable ? 1u : 0u);
    EXPECT_EQ(Console(), said);

    host::ResetActiveDocument();
    host::ClearEvents();
    // Paris is valid, but when side B cannot be placed, Paris's marker is not built either.
    EXPECT_TRUE(main->DrawLine("A", kParis, "B", place, nullptr, IDC_SWEEP_NONE));
    EXPECT_EQ(OfType(Doc(), host::kTypeArc).size(), c.placeable ? 1u : 0u);
    // Everything is built or nothing at all: both markers and the arc, or an empty document.
    EXPECT_EQ(Doc().Objects().size(), c.placeable ? 3u : 0u);  // both markers and the arc, or nothing
    EXPECT_EQ(Console(), said);
  }
}

TEST_F(DrawLineTest, AMissingCityObjectStopsBeforeAnythingIsBuilt) {
  // Neither end, then only the start.
  for (const char* tree : {"", "Nowhere - Origin"}) {
    SCOPED_TRACE(tree);
    // Baseline used to show that the build announces nothing.
    const auto changes = Doc().ChangeCount();
    // Settings are given directly, because BuildLineArc is called here without going through the
    // dialog.
    SceneSettings settings;
    settings.globe = true;
    settings.globeRadius = 100.0;
    settings.sweepMode = IDC_SWEEP_STANDARD;
    settings.sweepRadius = 1.0;
    // The record describes the quarter connection; the start and end markers it looks for are
    // named by country and city.
    BuildLineArc({"Nowhere", "Origin", "Ocean", "East", 10007.5575, 0.0, 45.0, 10.0}, settings, nullptr);
    // Nothing is added: an empty document on the first pass, and only the start marker on the
    // second.
    EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), tree);
    EXPECT_EQ(LayerNamed("ConnectionLayer"), nullptr);
    // A build that stops for a missing marker makes no change notification.
    EXPECT_EQ(Doc().ChangeCount(), changes);
    // Makes the start marker, so the next pass has a start but still no end.
    main->CreateCityObject("Nowhere", kOrigin, 100.0, 2.0, nullptr, true, 600.0, 300.0);
  }
  host::ResetActiveDocument();

  // City markers that cannot be made leave Draw Line nothing to join.
  host::faults::FailObjectType(host::kTypeNull);
  // When markers cannot be allocated, Draw Line still returns true but builds nothing, not even
  // the layer.
  EXPECT_TRUE(DrawQuarter(nullptr, IDC_SWEEP_VARTEL));
  EXPECT_TRUE(Doc().Objects().empty());
  EXPECT_EQ(LayerNamed("ConnectionLayer"), nullptr);
}

TEST_F(DrawLineTest, ACommandRunThatMakesNoGeneratorBuildsNoArc) {
  DrawQuarter(nullptr, IDC_SWEEP_VARTEL);
  ASSERT_EQ(vtest::DescribeTree(Doc().Objects()), "generator{arc}|Ocean - East|Nowhere - Origin");
  // After the first draw, the generator is the active object.
  ASSERT_NE(Doc().GetActiveObject(), nullptr);

  // The earlier generator is still the active object; it must not receive the new arc.
  host::faults::FailObjectType(ID_VARTELSWEEPOBJECT);
  // No new generator can be made on this run.
  EXPECT_TRUE(DrawQuarter(nullptr, IDC_SWEEP_VARTEL));
  // The tree is unchanged: no second arc, and nothing added under the old generator.
  EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), "generator{arc}|Ocean - East|Nowhere - Origin");
}

TEST_F(DrawLineTest, FailedAllocationsStopTheBuildUnannounced) {
  struct Case {
    Int32 mode;
    Int32 failingType;
    const char* tree;
    host::Int64 notifications;
  };
  // Each case stops where its allocation fails. A sweep that was already made stays in place,
  // empty.
  const Case cases[] = {
      {IDC_SWEEP_STANDARD, host::kTypeSweep, "Ocean - East|Nowhere - Origin", 0},
      {IDC_SWEEP_STANDARD, host::kTypeCircle, "sweep|Ocean - East|Nowhere - Origin", 0},
      {IDC_SWEEP_STANDARD, host::kTypeArc, "sweep|Ocean - East|Nowhere - Origin", 0},
      {IDC_SWEEP_NONE, host::kTypeArc, "Ocean - East|Nowhere - Origin", 0},
      // The host's command run announces the generator itself.
      {IDC_SWEEP_VARTEL, host::kTypeArc, "generator|Ocean - East|Nowhere - Origin", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    // Clears the previous case's allocation failure before this case's setup.
    host::faults::Reset();
    host::ResetActiveDocument();
    // Markers are made before the baseline, so the count covers only the arc build.
    main->CreateCityObject("Nowhere", kOrigin, 100.0, 2.0, nullptr, true, 600.0, 300.0);
    main->CreateCityObject("Ocean", kEast, 100.0, 2.0, nullptr, true, 600.0, 300.0);
    const auto changes = Doc().ChangeCount();
    host::faults::FailObjectType(c.failingType);
    EXPECT_TRUE(DrawQuarter(nullptr, c.mode));
    EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), c.tree);
    EXPECT_EQ(Doc().ChangeCount(), changes + c.notifications);
    // Any sweep left behind has already been named and linked to the connection layer.
    for (BaseObject* sweep : OfType(Doc(), host::kTypeSweep)) {
      EXPECT_EQ(Linked(sweep, host::kParamLayer), LayerNamed("ConnectionLayer"));
      EXPECT_EQ(sweep->Name().ToUtf8().rfind("Nowhere - Origin - Ocean - East - ", 0), 0u);
    }
  }
}

// ---- Through vartel-host ----

using Json = nlohmann::json;

// Reads a three-element JSON array; at() throws if an element is missing.
Vector VectorOf(const Json& v) { return {v.at(0).get<Float>(), v.at(1).get<Float>(), v.at(2).get<Float>()}; }

// Walks the saved tree depth-first through each object's "children". Every saved object must carry
// that key, or at() throws.
void CollectSaved(const Json& level, std::vector<Json>* out) {
  for (const Json& o : level) {
    out->push_back(o);
    CollectSaved(o.at("children"), out);
  }
}

// Every object of a document that vartel-host saved.
std::vector<Json> SavedObjects(const std::string& path) {
  // The whole flattened object list of the saved document.
  std::vector<Json> out;
  CollectSaved(Json::parse(vtest::ReadFile(path)).at("objects"), &out);
  return out;
}

// The object of that name; an arc's name ends in its distance, so arcs are found by the rest.
const Json* SavedNamed(const std::vector<Json>& objects, const std::string& name, bool arc = false) {
  for (const Json& o : objects) {
    const std::string saved = o.at("name").get<std::string>();
    // In arc mode, both the arc type and the name prefix must match; otherwise the name must match
    // exactly. The first match is returned.
    if (arc ? o.at("type") == host::kTypeArc && saved.rfind(name, 0) == 0 : saved == name) return &o;
  }
  return nullptr;
}

// A typed side as degree texts: "+" north or east, "-" south or west.
struct TypedSide {
  // Degree texts in the form "+D:M:S"; the leading sign gives the hemisphere.
  std::string latitude, longitude;
};

// Negative values become "-"; zero becomes "+0:0:0".
std::string DegreeText(int degrees) { return (degrees < 0 ? "-" : "+") + std::to_string(std::abs(degrees)) + ":0:0"; }
// A typed side in whole degrees, negative for south and west.
TypedSide Whole(int latitude, int longitude) { return {DegreeText(latitude), DegreeText(longitude)}; }
// The country "Custom " plus " - " gives the double space; latitude text comes before longitude.
// For example, Whole(60, 100) gives "Custom  - +60:0:0 - +100:0:0".
std::string MarkerName(const TypedSide& side) { return "Custom  - " + side.latitude + " - " + side.longitude; }

// Script lines that type all six fields and both hemispheres of a side; `first` is the side's
// latitude degree field.
void TypeSide(int first, const TypedSide& side, std::vector<std::string>* args) {
  // Six consecutive fields starting at first: the latitude's degrees, minutes and seconds, then
  // the longitude's.
  int field = first;
  for (const std::string& text : {side.latitude, side.longitude}) {
    const DegreeParts parts = SplitDegreeText(text.c_str());
    for (const String& part : {parts.degrees, parts.minutes, parts.seconds}) {
      args->insert(args->end(), {"-e", "set " + std::to_string(field++) + " " + part.ToUtf8()});
    }
  }
  // Hemispheres come from the sign of each text and go into the two fields after the six degree
  // fields.
  const int latHemi = side.latitude[0] == '-' ? IDC_HEMI_S : IDC_HEMI_N;
  const int lonHemi = side.longitude[0] == '-' ? IDC_HEMI_W : IDC_HEMI_E;
  args->insert(args->end(), {"-e", "set " + std::to_string(first + 6) + " " + std::to_string(latHemi)});
  args->insert(args->end(), {"-e", "set " + std::to_string(first + 7) + " " + std::to_string(lonHemi)});
}

using Connections = std::vector<std::pair<TypedSide, TypedSide>>;

// Types and draws each connection in one run of vartel-host, after the setting lines, and
// saves the document into dir: its objects.
std::vector<Json> DrawTyped(const Connections& connections, const std::vector<std::string>& settings,
                            const std::string& dir) {
  // The document is saved inside dir, which is also passed as --writable.
  const std::string saved = dir + "/arcs.json";
  std::vector<std::string> args = {"--writable", dir, "--document", saved, "-e", "command 1037989"};
  for (const std::string& line : settings) args.insert(args.end(), {"-e", line});
  for (const auto& [from, to] : connections) {
    // Both sides are typed before the press line, so each connection is drawn from fully set
    // fields.
    TypeSide(IDC_FROM_LAT_DEG, from, &args);
    TypeSide(IDC_TO_LAT_DEG, to, &args);
    args.insert(args.end(), {"-e", "press 100014"});
  }
  args.insert(args.end(), {"-e", "save"});
  // The host runs with dir as its working directory.
  const vtest::HostRun run = vtest::RunHost(args, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // On a failed run the result is empty, so the later ASSERTs on found objects fail instead of a
  // missing file being parsed.
  return run.status == 0 ? SavedObjects(saved) : std::vector<Json>{};
}

// A connection's saved markers and arc; null where missing.
struct SavedConnection {
  // Each pointer points into the list passed to FindSaved, so that list must outlive this struct.
  const Json *start, *end, *arc;
};
// The arc is found by the prefix "from marker - to marker - ", since its name ends in the
// distance.
SavedConnection FindSaved(const std::vector<Json>& objects, const TypedSide& from, const TypedSide& to) {
  return {SavedNamed(objects, MarkerName(from)), SavedNamed(objects, MarkerName(to)),
          SavedNamed(objects, MarkerName(from) + " - " + MarkerName(to) + " - ", true)};
}

TEST(ArcsThroughTheHost, TypedSidesLieOnTheirArcsCircle) {
  const Connections connections = {{Whole(0, 0), Whole(60, 100)},
                                   {Whole(0, 0), Whole(10, 20)},
                                   {Whole(0, 180), Whole(-40, -60)},
                                   {Whole(30, 0), Whole(-30, 0)}};
  // The same connections are drawn in one host run on the globe and in another on the flat map.
  for (const bool globe : {true, false}) {
    SCOPED_TRACE(globe ? "globe" : "flat map 1000 x 500");
    const std::string dir = vtest::MakeTempDir();
    // Only the flat-map run adds setting lines; the globe run uses the defaults.
    const std::vector<std::string> settings =
        globe ? std::vector<std::string>{} : std::vector<std::string>{"set 14017 1", "set 14018 1000", "set 14019 500"};
    const std::vector<Json> objects = DrawTyped(connections, settings, dir);
    for (const auto& [from, to] : connections) {
      SCOPED_TRACE(MarkerName(from) + " to " + MarkerName(to));
      const SavedConnection saved = FindSaved(objects, from, to);
      ASSERT_TRUE(saved.start && saved.end && saved.arc);
      // Row 0 of the saved matrix is the offset, the arc's centre.
      const Vector centre = VectorOf(saved.arc->at("matrix").at(0));
      // "2001" is the same parameter as kParamArcRadius.
      const Float radius = saved.arc->at("params").at("2001").at("float").get<Float>();
      // Each marker's position must be one radius from the centre, within a relative 1e-6.
      for (const Json* marker : {saved.start, saved.end}) {
        EXPECT_LT(std::fabs((VectorOf(marker->at("matrix").at(0)) - centre).Length() - radius), 1e-6 * radius)
            << marker->at("name");
      }
    }
    std::filesystem::remove_all(dir);
  }
}

// Every pair of antipodes takes the same arc on the globe of radius 100 with the user's height
// 10: longer than a half circle, through both markers and the raised point a quarter turn from
// both, however rounding leaves the two places' directions.
TEST(ArcsThroughTheHost, AntipodesAllGetTheSameArcThroughBothMarkers) {
  // Some pairs are given in minutes and seconds, so their directions round differently.
  const Connections antipodes = {
      {{"-3:0:0", "-12:0:0"}, {"+3:0:0", "+168:0:0"}},
      {{"+33:0:0", "+44:0:0"}, {"-33:0:0", "-136:0:0"}},
      {{"+90:0:0", "+25:0:0"}, {"-90:0:0", "-140:0:0"}},        // the poles
      {{"-45:0:0", "-180:0:0"}, {"+45:0:0", "+0:0:0"}},         // the date line
      {{"+0:0:0", "+180:0:0"}, {"+0:0:0", "+0:0:0"}},
      {{"+0:0:0", "-90:0:0"}, {"+0:0:0", "+90:0:0"}},           // the equator
      {{"+12:34:56", "-56:7:8"}, {"-12:34:56", "+123:52:52"}},  // minutes and seconds
      {{"-0:0:1", "+179:59:59"}, {"+0:0:1", "-0:0:1"}},
  };
  const std::string dir = vtest::MakeTempDir();
  const std::vector<Json> objects = DrawTyped(antipodes, {}, dir);
  for (const auto& [from, to] : antipodes) {
    SCOPED_TRACE(MarkerName(from) + " to " + MarkerName(to));
    const SavedConnection saved = FindSaved(objects, from, to);
    ASSERT_TRUE(saved.start && saved.end && saved.arc);
    const Json& matrix = saved.arc->at("matrix");
    const Float radius = saved.arc->at("params").at("2001").at("float").get<Float>();
    const Float endAngle = saved.arc->at("params").at("2006").at("float").get<Float>();
    // The same circle as the LongerThanAHalfCircle example: a chord of 200 through the globe's
    // centre, raised to 110, gives a radius of 100.4545 and an end angle of 3.331925.
    EXPECT_NEAR(radius, 100.4545, 5e-5);
    EXPECT_NEAR(endAngle, 3.331925, 5e-7);
    // Saved rows 0 to 3 are the offset, X, Y and normal, in the order Matrix takes them.
    const Matrix frame{VectorOf(matrix.at(0)), VectorOf(matrix.at(1)), VectorOf(matrix.at(2)), VectorOf(matrix.at(3))};
    // The start marker must sit at angle 0 and the end marker at the end angle, exactly as the arc
    // is drawn.
    ExpectNear(ArcPoint(frame, radius, 0.0), VectorOf(saved.start->at("matrix").at(0)), 1e-9, "start marker");
    ExpectNear(ArcPoint(frame, radius, endAngle), VectorOf(saved.end->at("matrix").at(0)), 1e-9, "end marker");
  }
  std::filesystem::remove_all(dir);
}

// Its circle through the markers and the raised midpoint, worked with exact arithmetic.
TEST(ArcsThroughTheHost, TokyoToLimaKeepsItsArc) {
  const std::string dir = vtest::MakeTempDir();
  // The route line ends in CRLF, so the file reader has to accept a trailing CR.
  vtest::WriteFile(dir + "/routes.txt", "Japan,Tokyo > Peru,Lima\r\n");
  const vtest::HostRun run =
      vtest::RunHost({"--writable", dir, "--document", dir + "/routes.json", "-e", "command 1037989", "-e",
                      "set 40011 \"" + dir + "/routes.txt\"", "-e", "press 40011", "-e", "save"},
                     dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Json> objects = SavedObjects(dir + "/routes.json");
  // The arc is found by its name without the distance.
  const Json* arc = SavedNamed(objects, "Japan - Tokyo - Peru - Lima - ", true);
  ASSERT_NE(arc, nullptr);
  // The tolerance of 1e-9 is far tighter than any of the digits shown.
  ExpectNear(VectorOf(arc->at("matrix").at(0)), {-8.026708265027176, 7.523172475275215, -8.584803518830732}, 1e-9,
             "centre");
  EXPECT_NEAR(arc->at("params").at("2001").at("float").get<Float>(), 96.04560925294398, 1e-9);
  EXPECT_NEAR(arc->at("params").at("2006").at("float").get<Float>(), 2.7049958401017307, 1e-9);
  std::filesystem::remove_all(dir);
}

}  // namespace
