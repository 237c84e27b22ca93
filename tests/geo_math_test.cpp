// Degree texts, great-circle distance and midpoint, arc heights and globe positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/param_name.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/geo/globe_point.h"
#include "vartelv3/geo/great_circle.h"

using namespace vartel;

namespace {

using host::Float;
using host::String;

// A quarter of the Earth's circumference, pi / 2 * 6371.009 km.
constexpr Float kQuarterTurnKm = 10007.5575;

struct DmsCase {
  const char* text;
  Float expected;
  Float tolerance;
};

void PrintTo(const DmsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DmsToDecimalTest : public ::testing::TestWithParam<DmsCase> {};

TEST_P(DmsToDecimalTest, ReadsSignDegreesMinutesAndSeconds) {
  const DmsCase& c = GetParam();
  EXPECT_NEAR(DmsToDecimal(c.text), c.expected, c.tolerance) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DmsToDecimalTest,
    ::testing::Values(DmsCase{"+48:51:24", 48.856667, 5e-7}, DmsCase{"-0:30:0", -0.5, 0.0},
                      DmsCase{"+0:0:0", 0.0, 0.0}, DmsCase{"+0:0:30.5", 0.0084722, 5e-8},
                      // Without a sign the first digit is taken as the sign and dropped.
                      DmsCase{"48:51:24", 8.856667, 5e-7},
                      // Texts that are not degree texts give what their pieces yield.
                      DmsCase{"", 0.0, 0.0}, DmsCase{"-", 0.0, 0.0}, DmsCase{"+12", 12.0, 0.0},
                      DmsCase{"-12:30", -12.5, 0.0}, DmsCase{"+1:x:36", 1.01, 1e-12}),
    [](const ::testing::TestParamInfo<DmsCase>& param) { return vtest::TextParamName(param.param.text); });

TEST(SplitDegreeText, NeverReadsBeyondTheText) {
  struct Case {
    const char* text;
    const char* degrees;
    const char* minutes;
    const char* seconds;
    host::Int32 separators;
  };
  const Case cases[] = {
      {"+48:51:24", "48", "51", "24", 2}, {"+48:51:", "48", "51", "", 2}, {"+48:51", "48", "51", "", 1},
      {"+48", "48", "", "", 0},           {"+", "", "", "", 0},           {"", "", "", "", 0},
      {"+:", "", "", "", 1},              {"+::", "", "", "", 2},         {"+1:2:3:4", "1", "2", "3:4", 2},
  };
  for (const Case& c : cases) {
    const DegreeParts parts = SplitDegreeText(c.text);
    EXPECT_EQ(parts.degrees, String(c.degrees)) << c.text;
    EXPECT_EQ(parts.minutes, String(c.minutes)) << c.text;
    EXPECT_EQ(parts.seconds, String(c.seconds)) << c.text;
    EXPECT_EQ(parts.separators, c.separators) << c.text;
  }
}

// Whether a degree text holds numbers where DmsToDecimal reads them; the range is not its
// business ("+1e400:0:0" reads as a number, infinite).
TEST(IsDegreeText, EveryPartThereMustReadWholeAsANumber) {
  struct Case {
    const char* text;
    bool degreeText;
  };
  const Case cases[] = {
      {"+48:51:24", true},   {"-0:24:0", true},     {"+0:0:30.5", true},  {"-12:30", true},
      {"+12", true},         {"+48:51:24\r", true}, {"+48:51:24 ", true}, {"+1e400:0:0", true},
      {"48:51:24", true},  // "4" is taken as the sign, as DmsToDecimal takes it
      {"", false},           {"+", false},          {"-", false},         {"abc", false},
      {"def", false},        {" ", false},          {"+:51:24", false},   {"+48::24", false},
      {"+48:51:", false},    {"+48:", false},       {"+48 :51:24", false}, {"+ 48:51:24", false},
      {"+1:x:36", false},    {"+48:51:24,x,y", false}, {"+1:2:3:4", false}, {"+48.5.1:0:0", false},
      {"+.:0:0", false},     {"+e5:0:0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDegreeText(c.text), c.degreeText) << '"' << c.text << '"';
}

// Every place the search hands over is read back as a degree text.
TEST(IsDegreeText, AcceptsWhatDecimalToDmsWrites) {
  for (const char* decimal : {"48.8566", "-2.3522", "-74.006", "-0.4", "0", "-0", "90", "-180", "10.1", "1e400", "nan"}) {
    EXPECT_TRUE(IsDegreeText(DecimalToDms(decimal))) << decimal;
  }
}

TEST(DecimalToDms, TruncatesEachPartWithoutRoundingOrOverflow) {
  struct Case {
    const char* decimal;
    const char* degrees;
  };
  const Case cases[] = {
      {"48.8566", "+48:51:23"}, {"-2.3522", "-2:21:7"}, {"-74.006", "-74:0:21"}, {"-0.4", "-0:24:0"},
      {"0.5", "+0:30:0"},       {"10.1", "+10:5:59"},   {"0", "+0:0:0"},         {"-0", "+0:0:0"},
      // A search answer's text out of range or no number at all: no whole-number conversion
      // overflows; the text keeps its sign and zero parts.
      {"1e10", "+0:0:0"},       {"-1e10", "-0:0:0"},    {"2147483648", "+0:0:0"}, {"1e400", "+0:0:0"},
      {"-1e400", "-0:0:0"},     {"inf", "+0:0:0"},      {"nan", "+0:0:0"},        {"-nan", "+0:0:0"},
      {"2147483646.5", "+2147483646:30:0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalToDms(c.decimal).ToUtf8(), c.degrees) << c.decimal;
}

TEST(DecimalToDms, RoundTripLosesUpToOneSecondTowardZero) {
  EXPECT_NEAR(DmsToDecimal(DecimalToDms("48.8566")), 48.856389, 5e-7);
  EXPECT_NEAR(DmsToDecimal(DecimalToDms("-2.3522")), -2.351944, 5e-7);
}

// Distance and midpoint between two places given as degree texts.
struct GreatCircleCase {
  const char* name;
  const char* latitude1;
  const char* longitude1;
  const char* latitude2;
  const char* longitude2;
  Float distance;
  Float distanceTolerance;
  Float midLatitude;
  Float midLongitude;
  Float midTolerance;
  Float height;  // MidPointHeight for a user's height of 37
};

void PrintTo(const GreatCircleCase& c, std::ostream* os) { *os << c.name; }

class DistanceAndMidpointTest : public ::testing::TestWithParam<GreatCircleCase> {};

TEST_P(DistanceAndMidpointTest, GivesDistanceAndThreeEntriesPerList) {
  const GreatCircleCase& c = GetParam();
  const Float lat1 = DmsToDecimal(c.latitude1), lon1 = DmsToDecimal(c.longitude1);
  const Float lat2 = DmsToDecimal(c.latitude2), lon2 = DmsToDecimal(c.longitude2);
  FloatArray latitudes, longitudes;
  const Float distance = DistanceAndMidpoint(lon1, lat1, lon2, lat2, latitudes, longitudes);
  EXPECT_NEAR(distance, c.distance, c.distanceTolerance);
  EXPECT_NEAR(MidPointHeight(37.0, distance), c.height, 5e-6);
  ASSERT_EQ(latitudes.Count(), 3);
  ASSERT_EQ(longitudes.Count(), 3);
  EXPECT_EQ(latitudes[0], lat1);
  EXPECT_EQ(longitudes[0], lon1);
  EXPECT_NEAR(latitudes[1], c.midLatitude, c.midTolerance);
  EXPECT_NEAR(longitudes[1], c.midLongitude, c.midTolerance);
  EXPECT_EQ(latitudes[2], lat2);
  EXPECT_EQ(longitudes[2], lon2);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DistanceAndMidpointTest,
    ::testing::Values(
        GreatCircleCase{"QuarterOfTheEquator", "+0:0:0", "+0:0:0", "+0:0:0", "+90:0:0", kQuarterTurnKm, 5e-5, 0.0,
                        45.0, 1e-12, 37.0},
        GreatCircleCase{"ParisLondon", "+48:51:24", "+2:21:8", "+51:30:26", "-0:7:40", 343.533, 5e-4, 50.18854,
                        1.14664, 5e-6, 1.71767},
        GreatCircleCase{"NewYorkLondon", "+40:42:46", "-74:0:21", "+51:30:26", "-0:7:40", 5570.228, 5e-4, 52.36832,
                        -41.29013, 5e-6, 37.0}),
    [](const ::testing::TestParamInfo<GreatCircleCase>& place) { return std::string(place.param.name); });

TEST(DistanceAndMidpoint, EmptiesTheListsFirst) {
  FloatArray latitudes, longitudes;
  for (Float junk : {7.0, 8.0, 9.0, 10.0}) {
    latitudes.Append(junk);
    longitudes.Append(junk);
  }
  DistanceAndMidpoint(0.0, 0.0, 90.0, 0.0, latitudes, longitudes);
  ASSERT_EQ(latitudes.Count(), 3);
  ASSERT_EQ(longitudes.Count(), 3);
  EXPECT_EQ(latitudes[0], 0.0);
  EXPECT_EQ(latitudes[1], 0.0);
  EXPECT_EQ(latitudes[2], 0.0);
  EXPECT_EQ(longitudes[0], 0.0);
  EXPECT_NEAR(longitudes[1], 45.0, 1e-12);
  EXPECT_EQ(longitudes[2], 90.0);
}

TEST(DistanceAndMidpoint, CoincidentPlacesHaveThePlaceAsMidpoint) {
  const Float places[][2] = {{0.0, 0.0}, {2.3522, 48.8566}, {-74.006, 40.7128}, {179.5, -89.9}, {0.0, 90.0}};
  for (const auto& p : places) {
    FloatArray latitudes, longitudes;
    const Float distance = DistanceAndMidpoint(p[0], p[1], p[0], p[1], latitudes, longitudes);
    EXPECT_EQ(distance, 0.0);
    ASSERT_EQ(latitudes.Count(), 3);
    ASSERT_EQ(longitudes.Count(), 3);
    for (Int64 i = 0; i < 3; ++i) {
      EXPECT_EQ(latitudes[i], p[1]) << p[0] << " " << p[1] << " entry " << i;
      EXPECT_EQ(longitudes[i], p[0]) << p[0] << " " << p[1] << " entry " << i;
    }
  }
}

// Antipodes lie on many great circles; whichever midpoint is chosen must be a real point a
// quarter turn from both places.
TEST(DistanceAndMidpoint, AntipodalPlacesGetAFiniteMidpointAQuarterTurnFromBoth) {
  const Float places[][4] = {
      {0.0, 0.0, 180.0, 0.0},  {0.0, 90.0, 0.0, -90.0},   {2.35, 48.85, -177.65, -48.85},
      {10.0, -30.0, -170.0, 30.0}, {-120.0, 0.0, 60.0, 0.0}, {180.0, 45.0, 0.0, -45.0},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1] << " to " << p[2] << "," << p[3]);
    FloatArray latitudes, longitudes;
    EXPECT_NEAR(DistanceAndMidpoint(p[0], p[1], p[2], p[3], latitudes, longitudes), 2.0 * kQuarterTurnKm, 1e-3);
    ASSERT_EQ(latitudes.Count(), 3);
    ASSERT_EQ(longitudes.Count(), 3);
    const Float midLatitude = latitudes[1], midLongitude = longitudes[1];
    ASSERT_TRUE(std::isfinite(midLatitude));
    ASSERT_TRUE(std::isfinite(midLongitude));
    // On the great circle through place 1's meridian.
    EXPECT_NEAR(std::remainder(midLongitude - p[0], 180.0), 0.0, 1e-9) << midLongitude;
    FloatArray scratchLat, scratchLon;
    EXPECT_NEAR(DistanceAndMidpoint(p[0], p[1], midLongitude, midLatitude, scratchLat, scratchLon), kQuarterTurnKm,
                1e-3);
    EXPECT_NEAR(DistanceAndMidpoint(midLongitude, midLatitude, p[2], p[3], scratchLat, scratchLon), kQuarterTurnKm,
                1e-3);
  }
}

// Every pair of antipodes in whole degrees, poles and the date line included, each way round:
// the midpoint is a quarter turn from both places. Rounding leaves the central angle's sine
// near 1e-8 for most of them, where the sum of the two places' directions is mere noise.
TEST(DistanceAndMidpoint, EveryWholeDegreeAntipodalPairHasItsMidpointAQuarterTurnFromBoth) {
  int checked = 0, failed = 0;
  for (int latitude = -90; latitude <= 90; ++latitude) {
    for (int longitude = -180; longitude <= 180; ++longitude) {
      for (const int antipodeLongitude : {longitude - 180, longitude + 180}) {
        if (antipodeLongitude < -180 || antipodeLongitude > 180) continue;
        ++checked;
        FloatArray latitudes, longitudes;
        DistanceAndMidpoint(longitude, latitude, antipodeLongitude, -latitude, latitudes, longitudes);
        const host::Vector mid = LatLonToPoint(latitudes[1], longitudes[1], 1.0);
        // The cosine of the angle to each place: 0 for a quarter turn.
        const Float off = std::max(std::fabs(host::Dot(mid, LatLonToPoint(latitude, longitude, 1.0))),
                                   std::fabs(host::Dot(mid, LatLonToPoint(-latitude, antipodeLongitude, 1.0))));
        if (!(off < 1e-12) && ++failed <= 5) {
          ADD_FAILURE() << latitude << "," << longitude << " to " << -latitude << "," << antipodeLongitude
                        << ": midpoint " << latitudes[1] << "," << longitudes[1];
        }
      }
    }
  }
  EXPECT_EQ(failed, 0) << "of " << checked;
  EXPECT_EQ(checked, 181 * 362);
}

// Places a second of arc from antipodal are no antipodes: their midpoint halves their own
// great circle, which the antipode rule (a quarter turn north of place 1) would not. So do
// places a millionth of a degree from antipodal, whose central angle rounds to a half turn.
TEST(DistanceAndMidpoint, NearAntipodesKeepTheirOwnMidpoint) {
  const char* const pairs[][4] = {
      {"+0:0:0", "+0:0:0", "+0:0:0", "+179:59:59"},
      {"+0:0:0", "+0:0:0", "+0:0:0", "+179:59:59.9964"},
      {"-3:0:0", "-12:0:0", "+3:0:1", "+168:0:0"},
      {"+33:0:0", "+44:0:0", "-33:0:0", "-135:59:59"},
      {"+90:0:0", "+0:0:0", "-89:59:59", "+0:0:0"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(::testing::Message() << p[0] << " " << p[1] << " to " << p[2] << " " << p[3]);
    const Float lat1 = DmsToDecimal(p[0]), lon1 = DmsToDecimal(p[1]);
    const Float lat2 = DmsToDecimal(p[2]), lon2 = DmsToDecimal(p[3]);
    FloatArray latitudes, longitudes;
    const Float distance = DistanceAndMidpoint(lon1, lat1, lon2, lat2, latitudes, longitudes);
    FloatArray scratchLat, scratchLon;
    const Float toMid = DistanceAndMidpoint(lon1, lat1, longitudes[1], latitudes[1], scratchLat, scratchLon);
    const Float fromMid = DistanceAndMidpoint(longitudes[1], latitudes[1], lon2, lat2, scratchLat, scratchLon);
    // A second of arc is some 31 m; the halves agree to a few centimetres.
    ASSERT_GT(distance, 2.0 * kQuarterTurnKm - 0.035);
    EXPECT_NEAR(toMid, distance / 2.0, 1e-4);
    EXPECT_NEAR(fromMid, distance / 2.0, 1e-4);
  }
}

TEST(MidPointHeight, RisesWithDistanceUpTo2000KmThenTakesTheUsersHeight) {
  struct Case {
    Float userHeight;
    Float distance;
    Float expected;
  };
  const Float justAbove2000 = std::nextafter(2000.0, 3000.0);
  const Case cases[] = {
      {10.0, 2000.0, 10.0}, {37.0, 2000.0, 10.0},       {37.0, justAbove2000, 37.0}, {37.0, 5570.228, 37.0},
      {37.0, 1000.0, 5.0},  {37.0, 0.0, 0.0},           {0.0, 2500.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MidPointHeight(c.userHeight, c.distance), c.expected) << c.userHeight << " " << c.distance;
  }
}

TEST(LatLonToPoint, PutsPlacesOnTheGlobeWithYUp) {
  struct Case {
    Float latitude;
    Float longitude;
    host::Vector expected;
    Float tolerance;
  };
  const Case cases[] = {
      {0.0, 0.0, {100.0, 0.0, 0.0}, 1e-12},
      {90.0, 0.0, {6.1e-15, 100.0, 0.0}, 1e-15},
      {0.0, 90.0, {6.1e-15, 0.0, 100.0}, 1e-15},
      {-90.0, 0.0, {6.1e-15, -100.0, 0.0}, 1e-15},
      {0.0, -90.0, {6.1e-15, 0.0, -100.0}, 1e-15},
      {DmsToDecimal("+48:51:23"), DmsToDecimal("+2:21:7"), {65.739, 75.306, 2.700}, 5e-4},
  };
  for (const Case& c : cases) {
    const host::Vector p = LatLonToPoint(c.latitude, c.longitude, 100.0);
    EXPECT_NEAR(p.x, c.expected.x, c.tolerance) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(p.y, c.expected.y, c.tolerance) << c.latitude << " " << c.longitude;
    EXPECT_NEAR(p.z, c.expected.z, c.tolerance) << c.latitude << " " << c.longitude;
  }
}

}  // namespace
