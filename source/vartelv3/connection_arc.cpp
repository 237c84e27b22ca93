/*
 * Builds the curve of one connection. DrawLine reads the dialog, checks both places, makes or
 * reuses their city objects, and gets the distance and the midpoint from DistanceAndMidpoint.
 * BuildLineArc then takes the two objects' global positions, raises the midpoint, solves the
 * circle through the three points, and inserts an arc primitive with that frame, radius and end
 * angle. The arc goes under parent, or into a sweep with a circle profile, or into a generator
 * made by a host command.
 */
#include "vartelv3/connection_arc.h"

#include <cmath>

#include "host/plugin.h"
#include "vartelv3/city_objects.h"
#include "vartelv3/geo_math.h"
#include "vartelv3/ids.h"
#include "vartelv3/main_dialog.h"

using host::Vector;

namespace {

constexpr Int32 kArcRadius = 2001;
constexpr Int32 kArcEndAngle = 2006;
constexpr Int32 kCircleRadius = 2012;
// The arc cosine of a full turn back, as the single-precision value of pi.
constexpr Float kPiSingle = 3.1415927410125732;

Vector Unit(const Vector& v) {
  const Float length = v.Length();
  // A zero vector stays zero rather than being divided by zero, so collinear points give zero axes
  // instead of NaN.
  return length == 0.0 ? Vector() : v / length;
}

Float ArcCos(Float x) {
  // Rounding can push the dot product of unit vectors slightly past ±1; the clamp keeps acos from
  // giving NaN, so 1.0000000002, for example, gives 0.
  if (x >= 1.0) return 0.0;
  if (x <= -1.0) return kPiSingle;
  return std::acos(x);
}

}  // namespace

Vector RaisedMidPoint(bool globe, Float globeRadius, Float midHeight, Float midLatitude, Float midLongitude,
                      const Vector& a, const Vector& b) {
  // On the plane the midpoint lies halfway between the cities in x and z and is lifted to
  // midHeight in y.
  if (!globe) return {(a.x + b.x) / 2.0, midHeight, (a.z + b.z) / 2.0};
  // On the globe the midpoint lies at radius globeRadius + midHeight with y as the polar axis; for
  // example, latitude 0 and longitude 90 give (0, 0, r).
  const Float r = globeRadius + midHeight;
  const Float phi = midLatitude * kPi / 180.0;
  const Float lambda = midLongitude * kPi / 180.0;
  return {r * std::cos(phi) * std::cos(lambda), r * std::sin(phi), r * std::cos(phi) * std::sin(lambda)};
}

ArcGeometry SolveArc(const Vector& a, const Vector& m, const Vector& b) {
  const Vector d1 = m - a;
  const Vector d2 = b - m;
  const Vector n = Unit(host::Cross(d1, d2));

  // The circumcentre from the two chords at M and their cross product: no single coordinate is
  // divided by, so a plane that nearly holds an axis loses no precision. Collinear points (or
  // ones so nearly so that the centre overflows) have none.
  ArcGeometry arc;
  Vector centre;
  const Vector toA = a - m;
  const Vector toB = b - m;
  const Vector w = host::Cross(toA, toB);
  const Float w2 = host::Dot(w, w);
  if (w2 != 0.0) {
    // For example, a (1,0,0), m (0,1,0) and b (-1,0,0) give w (0,0,-2), an offset of (0,-1,0) and
    // a centre at the origin.
    const Vector offset =
        (host::Cross(toB, w) * host::Dot(toA, toA) + host::Cross(w, toA) * host::Dot(toB, toB)) / (2.0 * w2);
    const Vector solved = m + offset;
    if (std::isfinite(solved.x) && std::isfinite(solved.y) && std::isfinite(solved.z)) {
      centre = solved;
      arc.hasCentre = true;
    }
  }

  // Without a centre the x axis and the radius are zero. The radius is measured to b, which for a
  // solved centre is the same distance as to a.
  const Vector x = arc.hasCentre ? Unit(a - centre) : Vector();
  arc.radius = arc.hasCentre ? (b - centre).Length() : 0.0;
  // Local x points from the centre to a, local y is n × x in the plane, and local z is -n; in the
  // example they are (1,0,0), (0,1,0) and (0,0,-1).
  arc.frame.off = centre;
  arc.frame.v1 = x;
  arc.frame.v2 = Unit(host::Cross(n, x));
  arc.frame.v3 = -n;

  // Angles seen from the centre: am runs from a to the midpoint, mb from the midpoint to b, and ab
  // straight across; in the example am and mb are pi/2 and ab is pi.
  const Vector ua = Unit(a - centre);
  const Vector um = Unit(m - centre);
  const Vector ub = Unit(b - centre);
  const Float am = ArcCos(host::Dot(ua, um));
  const Float mb = ArcCos(host::Dot(um, ub));
  const Float ab = ArcCos(host::Dot(ua, ub));
  // The sum am + mb stands when it exceeds ab by no more than 0.01, as when m lies between a and
  // b: pi/2 + pi/2 against pi gives an end of pi. Otherwise, when ab is within 0.01 of mb - am or
  // of am - mb, end becomes am + kHalfPi - mb or mb + kHalfPi - am.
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

void BuildLineArc(const String& fromCountry, const String& fromCity, const String& toCountry, const String& toCity,
                  Float distance, Float midLatitude, Float midLongitude, Float globeRadius, Float midHeight,
                  host::BaseObject* parent, bool globe, Int32 sweepMode, Float sweepRadius) {
  host::Document* doc = host::GetActiveDocument();
  const String startName = fromCountry + " - " + fromCity;
  const String endName = toCountry + " - " + toCity;
  // Both city objects must exist; without them there is nothing to join.
  const host::BaseObject* start = doc->SearchObject(startName);
  const host::BaseObject* finish = doc->SearchObject(endName);
  // A missing city object ends the call before any layer or object is made.
  if (!start || !finish) return;
  // The global offsets are used, so a city under a moved group null is joined where it appears.
  const Vector a = start->GlobalMatrix().off;
  const Vector b = finish->GlobalMatrix().off;
  const Vector m = RaisedMidPoint(globe, globeRadius, midHeight, midLatitude, midLongitude, a, b);
  const ArcGeometry geometry = SolveArc(a, m, b);
  const String name = startName + " - " + endName + " - " + String::FromFloat(distance);

  host::Layer* layer = GetOrCreateLayer(kConnectionLayerName);

  host::BaseObject* sweep = nullptr;
  host::BaseObject* circle = nullptr;
  host::BaseObject* generator = nullptr;
  if (sweepMode == IDC_SWEEP_STANDARD) {
    sweep = host::BaseObject::Alloc(host::kTypeSweep);
    if (!sweep) return;
    sweep->SetName(name);
    sweep->SetParameter(host::kParamLayer, host::Link{layer});
    doc->InsertObject(sweep, nullptr, nullptr);
    circle = host::BaseObject::Alloc(host::kTypeCircle);
    if (!circle) return;
    circle->SetParameter(kCircleRadius, sweepRadius);
  } else if (sweepMode == IDC_SWEEP_VARTEL) {
    // The generator comes from the host's own command run, as a user would add it.
    if (!host::RunCommandById(ID_VARTELSWEEPOBJECT, 0)) return;
    generator = doc->GetActiveObject();
    if (!generator || generator->Type() != ID_VARTELSWEEPOBJECT) return;
    generator->SetParameter(host::kParamLayer, host::Link{layer});
  }

  host::BaseObject* arc = host::BaseObject::Alloc(host::kTypeArc);
  // Only the circle is freed here, because it is not yet in the document; the sweep or generator
  // is already inserted.
  if (!arc) {
    host::BaseObject::Free(circle);
    return;
  }
  // The arc is placed in the solved frame, and its end angle is in radians, as acos gives it.
  arc->SetMatrix(geometry.frame);
  arc->SetParameter(kArcRadius, geometry.radius);
  arc->SetParameter(kArcEndAngle, geometry.endAngle);
  arc->SetParameter(host::kParamLayer, host::Link{layer});
  arc->SetName(name);

  if (sweep) {
    doc->InsertObject(arc, sweep, nullptr);
    doc->InsertObject(circle, sweep, nullptr);
  } else if (generator) {
    doc->InsertObject(arc, generator, nullptr);
  } else {
    doc->InsertObject(arc, parent, nullptr);
  }
  host::EventAdd();
}

bool MainDialog::DrawLine(String fromCountryName, CityEntry fromPlace, String toCountryName, CityEntry toPlace,
                          host::BaseObject* parent, Int32 sweepMode) {
  Int32 radius = 0;
  Float userHeight = 0.0, cityRadius = 0.0, width = 0.0, height = 0.0, sweepRadius = 0.0;
  bool globe = false;
  GetInt32(IDC_GLOBE_RADIUS, &radius);
  GetFloat(IDC_MID_POINT_HEIGHT, &userHeight);
  GetFloat(IDC_CITY_SPHERE_RADIUS, &cityRadius);
  GetBool(IDC_PROJECTION_GLOBE, &globe);
  GetFloat(IDC_HORIZONTAL_WIDTH, &width);
  GetFloat(IDC_VERTICAL_HEIGHT, &height);
  const Float globeRadius = static_cast<Float>(radius);
  const Float halfWidth = width * 0.5;
  const Float halfHeight = height * 0.5;

  // A side whose texts give no number has no place; nothing is built for the connection.
  const bool fromPlaceable = CheckPlaceable(fromCountryName, fromPlace);
  const bool toPlaceable = CheckPlaceable(toCountryName, toPlace);
  // The call returns true even then, as on every path here; the console has already named the
  // place.
  if (!fromPlaceable || !toPlaceable) return true;

  // CreateCityObject skips a city that is already in the document, so a shared city is built once
  // and then found by its name.
  CreateCityObject(fromCountryName, fromPlace, globeRadius, cityRadius, parent, globe, halfWidth, halfHeight);
  CreateCityObject(toCountryName, toPlace, globeRadius, cityRadius, parent, globe, halfWidth, halfHeight);

  const Float fromLatitude = DmsToDecimal(fromPlace.latitude);
  const Float fromLongitude = DmsToDecimal(fromPlace.longitude);
  const Float toLatitude = DmsToDecimal(toPlace.latitude);
  const Float toLongitude = DmsToDecimal(toPlace.longitude);

  FloatArray latitudes;
  FloatArray longitudes;
  // DistanceAndMidpoint fills three entries in each array, and entry 1 is the midpoint handed to
  // the arc.
  const Float distance =
      DistanceAndMidpoint(fromLongitude, fromLatitude, toLongitude, toLatitude, latitudes, longitudes);
  // Without memory for the midpoint there is no arc to build.
  if (latitudes.Count() == 3 && longitudes.Count() == 3) {
    const Float midHeight = MidPointHeight(userHeight, distance);
    GetFloat(IDC_SWEEP_RADIUS, &sweepRadius);
    BuildLineArc(fromCountryName, fromPlace.name, toCountryName, toPlace.name, distance, latitudes[1],
                 longitudes[1], globeRadius, midHeight, parent, globe, sweepMode, sweepRadius);
  }
  latitudes.Flush();
  longitudes.Flush();
  return true;
}
