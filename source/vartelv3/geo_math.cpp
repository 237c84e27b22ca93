/*
 * Converts between signed degree texts and decimal degrees, and does the sphere maths for an arc
 * between two places. SplitDegreeText cuts a text at its colons for DmsToDecimal.
 * DistanceAndMidpoint takes degrees, works in radians through the two local helpers, and writes
 * three points into both lists. MidPointHeight works from its distance, and LatLonToPoint places a
 * point given in degrees.
 */
#include "vartelv3/geo_math.h"

#include <cmath>

using host::Int32;

DegreeParts SplitDegreeText(const String& text) {
  DegreeParts parts;
  Int32 p1 = -1;
  Int32 p2 = -1;
  // The search starts at 1 because character 0 is the sign; with no colon, "+48.5" leaves degrees
  // "48.5".
  if (!text.Find(":", &p1, 1)) {
    // No separator: everything after the sign is degrees.
    parts.degrees = text.From(1);
    return parts;
  }
  // For "+48:51:24", p1 is 3 and degrees is "48"; then p2 is 6, minutes is "51" and seconds is
  // "24".
  parts.degrees = text.Sub(1, p1 - 1);
  if (!text.Find(":", &p2, p1 + 1)) {
    parts.minutes = text.From(p1 + 1);
    return parts;
  }
  parts.minutes = text.Sub(p1 + 1, p2 - p1 - 1);
  parts.seconds = text.From(p2 + 1);
  return parts;
}

Float DmsToDecimal(const String& text) {
  const DegreeParts parts = SplitDegreeText(text);
  Float value = parts.minutes.ToFloat() / 60.0 + parts.degrees.ToFloat();
  value = parts.seconds.ToFloat() / 3600.0 + value;
  // The sign is applied after adding up, so "-48:30" gives -(48 + 0.5) = -48.5 rather than -47.5.
  if (text.At(0) == '-') value = -value;
  return value;
}

String DecimalToDms(const String& text) {
  const Float v = text.ToFloat();
  // The sign comes from the value, so "-0.5" gives d 0, m 30, s 0 and the text "-0:30:0".
  String result = v < 0 ? "-" : "+";
  const Float a = std::fabs(v);
  // Out-of-range texts must not overflow the integer conversions.
  auto truncate = [](Float f) { return std::isfinite(f) && f < 2147483647.0 ? static_cast<Int32>(f) : 0; };
  const Int32 d = truncate(a);
  // Each step keeps the fraction times 60: 48.8566 gives 48, then 51.396 so 51, then 23.76 so 23.
  Float f = (a - d) * 60.0;
  const Int32 m = truncate(f);
  f = (f - m) * 60.0;
  const Int32 s = truncate(f);
  result += String::FromInt(d) + ":" + String::FromInt(m) + ":" + String::FromInt(s);
  return result;
}

namespace {
Float ToRadians(Float degrees) { return degrees * kPi / 180.0; }
Float ToDegrees(Float radians) { return radians * 180.0 / kPi; }
}  // namespace

Float DistanceAndMidpoint(Float longitude1, Float latitude1, Float longitude2, Float latitude2,
                          FloatArray& latitudes, FloatArray& longitudes) {
  const Float phi1 = ToRadians(latitude1);
  const Float lambda1 = ToRadians(longitude1);
  const Float phi2 = ToRadians(latitude2);
  const Float lambda2 = ToRadians(longitude2);

  const Float sinLon = std::sin((lambda1 - lambda2) * 0.5);
  const Float sinLat = std::sin((phi1 - phi2) * 0.5);
  // Haversine: h is the squared sine of half the central angle, so delta = 2 asin(sqrt h) runs
  // from 0 to pi.
  const Float h = std::cos(phi1) * std::cos(phi2) * sinLon * sinLon + sinLat * sinLat;
  // Rounding may push h a hair above 1 for antipodes.
  const Float delta = 2.0 * std::asin(std::sqrt(std::fmin(h, 1.0)));
  const Float distance = delta * kEarthRadiusKm;

  latitudes.Flush();
  longitudes.Flush();
  latitudes.Append(latitude1);
  longitudes.Append(longitude1);

  Float midLatitude = latitude1;
  Float midLongitude = longitude1;
  const Float sinDelta = std::sin(delta);
  // A sine this small leaves only coinciding places or antipodes, and delta above 1 picks the
  // antipodes; place 1 at latitude 30, longitude 10 then gives the midpoint 60, -170.
  if (std::fabs(sinDelta) > 1e-12) {
    // Halfway, both places weigh the same: sin(delta / 2) / sin(delta).
    const Float w = std::sin(0.5 * delta) / sinDelta;
    const Float x = w * std::cos(phi1) * std::cos(lambda1) + w * std::cos(phi2) * std::cos(lambda2);
    const Float y = w * std::cos(phi1) * std::sin(lambda1) + w * std::cos(phi2) * std::sin(lambda2);
    const Float z = w * std::sin(phi1) + w * std::sin(phi2);
    midLatitude = ToDegrees(std::atan2(z, std::sqrt(x * x + y * y)));
    // Places at 0, 0 and 0, 90 give delta pi/2, w about 0.707 and a sum (0.707, 0.707, 0), so the
    // midpoint is 0, 45.
    midLongitude = ToDegrees(std::atan2(y, x));
  } else if (delta > 1.0) {
    // Antipodes lie on many great circles: take the one along place 1's meridian and go a
    // quarter turn north from place 1, over the pole when needed.
    if (latitude1 <= 0.0) {
      midLatitude = latitude1 + 90.0;
    } else {
      midLatitude = 90.0 - latitude1;
      midLongitude = longitude1 > 0.0 ? longitude1 - 180.0 : longitude1 + 180.0;
    }
  }
  // Otherwise the places coincide and so does the midpoint.
  latitudes.Append(midLatitude);
  longitudes.Append(midLongitude);
  latitudes.Append(latitude2);
  longitudes.Append(longitude2);
  return distance;
}

// A 1000 km arc rises 5; past 2000 km the user's height is used instead.
Float MidPointHeight(Float userHeight, Float distance) { return distance > 2000.0 ? userHeight : distance / 200.0; }

host::Vector LatLonToPoint(Float latitude, Float longitude, Float radius) {
  const Float phi = ToRadians(latitude);
  const Float lambda = ToRadians(longitude);
  return {std::cos(lambda) * (std::cos(phi) * radius), std::sin(phi) * radius,
          std::cos(phi) * radius * std::sin(lambda)};
}
