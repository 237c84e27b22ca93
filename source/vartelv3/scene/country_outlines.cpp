// Country outlines: the extrude built from a record of the outline file.
#include "vartelv3/scene/country_outlines.h"

#include "host/document.h"
#include "host/object.h"
#include "vartelv3/geo/globe_point.h"
#include "vartelv3/scene/outline_file.h"

namespace vartel {

using host::Float;
using host::Int32;
using host::Vector;

namespace {

constexpr Int32 kSplineType = 4;

// The outline frame: 200 units along x, 100 along y.
constexpr Float kFrameWidth = 200.0;
// Flat mode scales the extrude by width and height over this frame: a width of 400 and a height of
// 200 give a scale of (2, 2, 1).
constexpr Float kFrameHeight = 100.0;

// Extrude parameters.
constexpr Int32 kExtrudeMovement = 1002;
constexpr Int32 kExtrudeSubdivision = 1001;
constexpr Int32 kExtrudeCaps = 1000;
constexpr Int32 kExtrudeHierarchical = 1004;
constexpr Int32 kExtrudeCapType = 2013;
constexpr Int32 kExtrudeRegularGrid = 2010;
constexpr Int32 kExtrudeGridWidth = 2011;

// Wrap deformer parameters.
constexpr Int32 kWrapWidth = 1007;
constexpr Int32 kWrapHeight = 1008;
constexpr Int32 kWrapRadius = 1004;
constexpr Int32 kWrapMode = 1006;
constexpr Int32 kWrapLongitudeStart = 1000;
constexpr Int32 kWrapLongitudeEnd = 1001;
constexpr Int32 kWrapLatitudeStart = 1002;
constexpr Int32 kWrapLatitudeEnd = 1003;
constexpr Int32 kWrapEnabled = 901;

constexpr Int32 kSplineClosed = 1002;

// Flat mode scales the extrude to the map and turns it by a half pi in the second rotation
// component. Globe mode zeroes the rotation and leaves the bending to the wrap deformer. The
// movement along z gives the extrude its depth.
void PlaceExtrude(host::BaseObject* extrude, bool flat, Float extrudeDepth, Float width, Float height) {
  if (flat) {
    extrude->SetScale(Vector(width / kFrameWidth, height / kFrameHeight, 1.0));
    extrude->SetRotation(Vector(0.0, -kHalfPi, 0.0));
  } else {
    extrude->SetRotation(Vector(0.0, 0.0, 0.0));
  }
  extrude->SetParameter(kExtrudeMovement, Vector(0.0, 0.0, extrudeDepth));
  extrude->SetParameter(kExtrudeSubdivision, Int32{2});
  extrude->SetParameter(kExtrudeCaps, Int32{4});
  extrude->SetParameter(kExtrudeHierarchical, Int32{1});
  extrude->SetParameter(kExtrudeCapType, Int32{0});
  extrude->SetParameter(kExtrudeRegularGrid, Int32{1});
  // The grid width is the depth over 100, with a floor of 1: a depth of 50 gives 0.5, which the
  // next line replaces with 1, while a depth of 300 gives 3.
  const Float gridWidth = extrudeDepth / 100.0;
  extrude->SetParameter(kExtrudeGridWidth, gridWidth);
  if (gridWidth < 1.0) extrude->SetParameter(kExtrudeGridWidth, Float{1.0});
}

// The wrap's 200 by 100 frame matches the outline frame, so x spans longitude -pi..pi and y spans
// latitude -pi/2..pi/2 on a sphere of globeRadius.
void SetWrapParameters(host::BaseObject* wrap, Float globeRadius) {
  wrap->SetParameter(kWrapWidth, Int32{200});
  wrap->SetParameter(kWrapHeight, Int32{100});
  wrap->SetParameter(kWrapRadius, globeRadius);
  wrap->SetParameter(kWrapMode, Int32{0});
  wrap->SetParameter(kWrapLongitudeStart, -kPi);
  wrap->SetParameter(kWrapLongitudeEnd, kPi);
  wrap->SetParameter(kWrapLatitudeStart, -kHalfPi);
  wrap->SetParameter(kWrapLatitudeEnd, kHalfPi);
  wrap->SetParameter(kWrapEnabled, Int32{1});
}

// Fills a spline allocated with the outline's point count; false when it cannot hold the
// segments.
bool FillSpline(host::SplineObject* spline, const VectorArray& points, const Int64Array& sizes) {
  // The counts fit in Int32 because the outline reader refuses any count above the Int32 maximum.
  const auto pointCount = static_cast<Int32>(points.Count());
  const auto segmentCount = static_cast<Int32>(sizes.Count());
  Vector* pointData = spline->PointData();
  // The points go into the storage that Alloc sized for the outline's point count, before Resize
  // sets the segment count.
  for (Int32 i = 0; i < pointCount; ++i) pointData[i] = points[i];
  if (!spline->Resize(pointCount, segmentCount)) return false;
  host::Segment* segments = spline->SegmentData();
  for (Int32 i = 0; i < segmentCount; ++i) {
    // The reader already checked that the sizes are non-negative and sum to the point count, so
    // each size fits in Int32.
    segments[i].count = static_cast<Int32>(static_cast<host::UInt32>(sizes[i]));
    // Every segment is closed, since each one is an outline ring.
    segments[i].closed = true;
  }
  return true;
}

}  // namespace

bool LoadCountrySpline(const String& searchText, Float globeRadius, bool flat, Float extrude, Float width,
                       Float height) {
  // No rule gives such a text a key; it would match the first record or none.
  if (searchText.Length() < 2) return false;

  // FindOutlineRecord fills in the name, key, points and sizes, and it prints its own console
  // message when the file is missing, empty or damaged.
  OutlineRecord outline;
  if (!FindOutlineRecord(searchText, &outline)) return false;

  host::Document* doc = host::GetActiveDocument();
  if (!doc) return false;

  // From here on an allocation failure leaves what was inserted and sends no notification.
  host::BaseObject* extrudeObject = host::BaseObject::Alloc(host::kTypeExtrude);
  if (!extrudeObject) return false;
  // The extrude takes the key, meaning the part of the record's name that matched the search text,
  // such as the code or the name with blanks.
  extrudeObject->SetName(outline.key);
  doc->InsertObject(extrudeObject);
  PlaceExtrude(extrudeObject, flat, extrude, width, height);

  if (!flat) {
    host::BaseObject* wrap = host::BaseObject::Alloc(host::kTypeWrap);
    if (!wrap) return false;
    // Only globe mode gets a wrap deformer, and it goes under the extrude.
    doc->InsertObject(wrap, extrudeObject);
    SetWrapParameters(wrap, globeRadius);
  }

  host::BaseObject* nullObject = host::BaseObject::Alloc(host::kTypeNull);
  if (!nullObject) return false;
  doc->InsertObject(nullObject, extrudeObject);  // first child, ahead of the wrap deformer

  // Allocating with the point count lets FillSpline write the point data without growing it first.
  host::SplineObject* spline = host::SplineObject::Alloc(static_cast<Int32>(outline.points.Count()), kSplineType);
  if (!spline) return false;
  spline->SetName(outline.name);
  spline->SetParameter(kSplineClosed, Int32{1});
  doc->InsertObject(spline, nullObject);
  if (!FillSpline(spline, outline.points, outline.sizes)) return false;

  // Only in globe mode is the extrude moved back by the globe radius along z.
  if (!flat) extrudeObject->SetPosition(Vector(0.0, 0.0, -globeRadius));

  host::EventAdd();
  return true;
}

}  // namespace vartel
