#include "vartelv3/geo/arc_circle.h"

#include <cmath>

#include "vartelv3/geo/globe_point.h"

namespace vartel {

using host::Float;
using host::Vector;

namespace {

// Pi as a single-precision value: what the arc cosine gives for points opposite each other.
constexpr Float kPiSingle = 3.1415927410125732;

Vector Unit(const Vector& v) {
  const Float length = v.Length();
  return length == 0.0 ? Vector() : v / length;
}

Float ArcCos(Float x) {
  if (x >= 1.0) return 0.0;
  if (x <= -1.0) return kPiSingle;
  return std::acos(x);
}

}  // namespace

Vector RaisedMidPoint(bool globe, Float globeRadius, Float midHeight, Float midLatitude, Float midLongitude,
                      const Vector& a, const Vector& b) {
  if (!globe) return {(a.x + b.x) / 2.0, midHeight, (a.z + b.z) / 2.0};
  return LatLonToPoint(midLatitude, midLongitude, globeRadius + midHeight);
}

ArcGeometry SolveArc(const Vector& a, const Vector& m, const Vector& b) {
  const Vector toA = a - m;
  const Vector toB = b - m;
  const Vector w = host::Cross(toA, toB);
  const Vector n = -Unit(w);  // the normal of the chords A->M, M->B

  // The circumcentre from the two chords at M and their cross product: no single coordinate is
  // divided by, so a plane that nearly holds an axis loses no precision. Collinear points (or
  // ones so nearly so that the centre overflows) have none.
  ArcGeometry arc;
  Vector centre;
  const Float w2 = host::Dot(w, w);
  if (w2 != 0.0) {
    const Vector offset =
        (host::Cross(toB, w) * host::Dot(toA, toA) + host::Cross(w, toA) * host::Dot(toB, toB)) / (2.0 * w2);
    const Vector solved = m + offset;
    if (std::isfinite(solved.x) && std::isfinite(solved.y) && std::isfinite(solved.z)) {
      centre = solved;
      arc.hasCentre = true;
    }
  }

  const Vector x = arc.hasCentre ? Unit(a - centre) : Vector();
  arc.radius = arc.hasCentre ? (b - centre).Length() : 0.0;
  arc.frame.off = centre;
  arc.frame.v1 = x;
  arc.frame.v2 = Unit(host::Cross(n, x));
  arc.frame.v3 = -n;

  const Vector ua = Unit(a - centre);
  const Vector um = Unit(m - centre);
  const Vector ub = Unit(b - centre);
  const Float am = ArcCos(host::Dot(ua, um));
  const Float mb = ArcCos(host::Dot(um, ub));
  const Float ab = ArcCos(host::Dot(ua, ub));
  Float end = am + mb;
  if (end - ab > 0.01) {
    if (ab + am - mb <= 0.01) {
      end = am + kHalfPi - mb;
    } else if (ab + mb - am <= 0.01) {
      end = mb + kHalfPi - am;
    }
  }
  arc.endAngle = end;
  return arc;
}

}  // namespace vartel
