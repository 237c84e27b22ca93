// Great-circle distance and midpoint between two places, and how high an arc rises.
#pragma once
#include "host/types.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

constexpr host::Float kEarthRadiusKm = 6371.009;

// Two places count as antipodes when the sum of their unit vectors from the earth's centre is
// shorter than this, some 6e-8 degrees: rounding leaves about 1e-15 for antipodes given to the
// second of arc, while places a second of arc from antipodal leave about 5e-6.
constexpr host::Float kAntipodeTolerance = 1e-9;

// Great-circle distance in km (0 to half the circumference) between two places given in
// degrees, latitudes -90 to 90, longitudes -180 to 180. Empties both lists and fills each with
// place 1, the midpoint (in the same ranges) and place 2.
// Coinciding places have place 1 as midpoint; antipodes (kAntipodeTolerance) have the point a
// quarter turn north of place 1 along its meridian, over the pole when needed. An input that
// is not a finite number gives a distance that is not a number and place 1 as midpoint.
host::Float DistanceAndMidpoint(host::Float longitude1, host::Float latitude1, host::Float longitude2,
                                host::Float latitude2, FloatArray& latitudes, FloatArray& longitudes);
// How high an arc's middle rises above the ground.
host::Float MidPointHeight(host::Float userHeight, host::Float distance);

}  // namespace vartel
