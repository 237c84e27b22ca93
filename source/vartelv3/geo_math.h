// Degree texts and great-circle maths.
#pragma once
#include "host/string.h"
#include "host/types.h"
#include "vartelv3/growable_array.h"

using host::Float;

constexpr Float kPi = 3.141592653589793;
constexpr Float kHalfPi = 1.5707963267948966;
constexpr Float kEarthRadiusKm = 6371.009;

// "+48:51:24" to signed decimal degrees.
Float DmsToDecimal(const String& text);
// "48.8566" to "+48:51:23" (truncated, not rounded).
String DecimalToDms(const String& text);
// Great-circle distance in km; fills both lists with place 1, the midpoint and place 2.
Float DistanceAndMidpoint(Float longitude1, Float latitude1, Float longitude2, Float latitude2,
                          FloatArray& latitudes, FloatArray& longitudes);
// How high an arc's middle rises above the ground.
Float MidPointHeight(Float userHeight, Float distance);
// A place on a globe of radius r; y is up, longitude 0 on +x, +90 on +z.
host::Vector LatLonToPoint(Float latitude, Float longitude, Float radius);

// Splits a degree text into the texts of its degrees, minutes and seconds (the sign is
// character 0). Parts that are missing come out empty; nothing outside the text is read.
struct DegreeParts {
  String degrees, minutes, seconds;
};
DegreeParts SplitDegreeText(const String& text);
