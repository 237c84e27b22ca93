// Connection arcs: a circular arc from one city up to a raised mid point and down to the other.
#pragma once
#include "host/document.h"
#include "host/string.h"

using host::Float;
using host::String;

// The arc's frame and extent, worked out from its start A, raised mid point M and end B.
struct ArcGeometry {
  host::Matrix frame;  // offset: the circle's centre; axes mirrored (Z = -normal)
  Float radius = 0.0;
  Float endAngle = 0.0;  // radians
  bool hasCentre = false;
};
ArcGeometry SolveArc(const host::Vector& a, const host::Vector& m, const host::Vector& b);

// The raised mid point of a connection on the globe or the flat map.
host::Vector RaisedMidPoint(bool globe, Float globeRadius, Float midHeight, Float midLatitude, Float midLongitude,
                            const host::Vector& a, const host::Vector& b);

// Builds the arc between two existing city objects, wrapped as the sweep mode says.
void BuildLineArc(const String& fromCountry, const String& fromCity, const String& toCountry, const String& toCity,
                  Float distance, Float midLatitude, Float midLongitude, Float globeRadius, Float midHeight,
                  host::BaseObject* parent, bool globe, host::Int32 sweepMode, Float sweepRadius);
