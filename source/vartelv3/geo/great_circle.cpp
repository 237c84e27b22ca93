#include "vartelv3/geo/great_circle.h"

#include <cmath>

#include "vartelv3/geo/globe_point.h"

namespace vartel {

using host::Float;
using host::Vector;

namespace {

// A place's unit vector from the earth's centre times weight, with z towards the north pole
// and x towards latitude 0, longitude 0; latitude phi and longitude lambda in radians.
Vector WeightedDirection(Float weight, Float phi, Float lambda) {
  return {weight * std::cos(phi) * std::cos(lambda), weight * std::cos(phi) * std::sin(lambda),
          weight * std::sin(phi)};
}

// Antipodes by their unit vectors, which cancel: the central angle's sine near pi is left
// with rounding noise of about 1e-8, far too coarse to tell antipodes by.
bool AreAntipodes(Float phi1, Float lambda1, Float phi2, Float lambda2) {
  return (WeightedDirection(1.0, phi1, lambda1) + WeightedDirection(1.0, phi2, lambda2)).Length() <
         kAntipodeTolerance;
}

}  // namespace

Float DistanceAndMidpoint(Float longitude1, Float latitude1, Float longitude2, Float latitude2,
                          FloatArray& latitudes, FloatArray& longitudes) {
  const Float phi1 = ToRadians(latitude1);
  const Float lambda1 = ToRadians(longitude1);
  const Float phi2 = ToRadians(latitude2);
  const Float lambda2 = ToRadians(longitude2);

  const Float sinLon = std::sin((lambda1 - lambda2) * 0.5);
  const Float sinLat = std::sin((phi1 - phi2) * 0.5);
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
  if (AreAntipodes(phi1, lambda1, phi2, lambda2)) {
    // Antipodes lie on many great circles: take the one along place 1's meridian and go a
    // quarter turn north from place 1, over the pole when needed.
    if (latitude1 <= 0.0) {
      midLatitude = latitude1 + 90.0;
    } else {
      midLatitude = 90.0 - latitude1;
      midLongitude = longitude1 > 0.0 ? longitude1 - 180.0 : longitude1 + 180.0;
    }
  } else if (std::fabs(sinDelta) > 1e-12 || delta > 1.0) {
    // Halfway, both places weigh the same: sin(delta / 2) / sin(delta). Near antipodes delta
    // may round to pi and the weight grow huge, but it only scales the sum, whose direction is
    // the midpoint.
    const Float w = std::sin(0.5 * delta) / sinDelta;
    const Vector sum = WeightedDirection(w, phi1, lambda1) + WeightedDirection(w, phi2, lambda2);
    midLatitude = ToDegrees(std::atan2(sum.z, std::sqrt(sum.x * sum.x + sum.y * sum.y)));
    midLongitude = ToDegrees(std::atan2(sum.y, sum.x));
  }
  // Otherwise the places coincide and so does the midpoint.
  latitudes.Append(midLatitude);
  longitudes.Append(midLongitude);
  latitudes.Append(latitude2);
  longitudes.Append(longitude2);
  return distance;
}

Float MidPointHeight(Float userHeight, Float distance) { return distance > 2000.0 ? userHeight : distance / 200.0; }

}  // namespace vartel
