/*
 * Turns a latitude and longitude in degrees into a point on an origin-centred sphere of the given
 * radius, with y up.
 */
#include "vartelv3/geo/globe_point.h"

#include <cmath>

namespace vartel {

host::Vector LatLonToPoint(host::Float latitude, host::Float longitude, host::Float radius) {
  const host::Float phi = ToRadians(latitude);
  const host::Float lambda = ToRadians(longitude);
  return {std::cos(lambda) * (std::cos(phi) * radius), std::sin(phi) * radius,
          std::cos(phi) * radius * std::sin(lambda)};
}

}  // namespace vartel
