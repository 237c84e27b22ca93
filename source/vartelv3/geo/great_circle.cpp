#include "vartelv3/geo/great_circle.h"

#include <cmath>

#include "vartelv3/geo/globe_point.h"

namespace vartel {

using host::Float;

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
  if (std::fabs(sinDelta) > 1e-12) {
    // Halfway, both places weigh the same: sin(delta / 2) / sin(delta).
    const Float w = std::sin(0.5 * delta) / sinDelta;
    const Float x = w * std::cos(phi1) * std::cos(lambda1) + w * std::cos(phi2) * std::cos(lambda2);
    const Float y = w * std::cos(phi1) * std::sin(lambda1) + w * std::cos(phi2) * std::sin(lambda2);
    const Float z = w * std::sin(phi1) + w * std::sin(phi2);
    midLatitude = ToDegrees(std::atan2(z, std::sqrt(x * x + y * y)));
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

Float MidPointHeight(Float userHeight, Float distance) { return distance > 2000.0 ? userHeight : distance / 200.0; }

}  // namespace vartel
