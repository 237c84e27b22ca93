// The circle of a connection arc: through its start A, raised mid point M and end B.
#pragma once
#include "host/types.h"

namespace vartel {

// The arc's frame and extent, worked out from A, M and B.
struct ArcGeometry {
  host::Matrix frame;  // offset: the circle's centre; axes mirrored (Z = -normal)
  host::Float radius = 0.0;
  host::Float endAngle = 0.0;  // radians
  bool hasCentre = false;
};
ArcGeometry SolveArc(const host::Vector& a, const host::Vector& m, const host::Vector& b);

// The raised mid point of a connection on the globe or the flat map.
host::Vector RaisedMidPoint(bool globe, host::Float globeRadius, host::Float midHeight, host::Float midLatitude,
                            host::Float midLongitude, const host::Vector& a, const host::Vector& b);

}  // namespace vartel
