// Angles and places on the globe.
#pragma once
#include "host/types.h"

namespace vartel {

constexpr host::Float kPi = 3.141592653589793;
constexpr host::Float kHalfPi = 1.5707963267948966;

// A place on the earth lies within these many degrees north or south, east or west of 0.
constexpr host::Float kMaxLatitude = 90.0;
constexpr host::Float kMaxLongitude = 180.0;

inline host::Float ToRadians(host::Float degrees) { return degrees * kPi / 180.0; }
inline host::Float ToDegrees(host::Float radians) { return radians * 180.0 / kPi; }

// A place on a globe of radius r; y is up, longitude 0 on +x, +90 on +z.
host::Vector LatLonToPoint(host::Float latitude, host::Float longitude, host::Float radius);

}  // namespace vartel
