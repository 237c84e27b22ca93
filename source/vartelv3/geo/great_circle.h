// Great-circle distance and midpoint between two places, and how high an arc rises.
#pragma once
#include "host/types.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

constexpr host::Float kEarthRadiusKm = 6371.009;

// Great-circle distance in km; fills both lists with place 1, the midpoint and place 2.
host::Float DistanceAndMidpoint(host::Float longitude1, host::Float latitude1, host::Float longitude2,
                                host::Float latitude2, FloatArray& latitudes, FloatArray& longitudes);
// How high an arc's middle rises above the ground.
host::Float MidPointHeight(host::Float userHeight, host::Float distance);

}  // namespace vartel
