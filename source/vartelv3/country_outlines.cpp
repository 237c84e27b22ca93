// Country outlines: finding a record of "VARTEL_init.out" and building its extrude.
#include "vartelv3/country_outlines.h"

#include <limits>

#include "host/document.h"
#include "host/feedback.h"
#include "host/kit.h"
#include "host/object.h"
#include "vartelv3/geo_math.h"

using host::Float;
using host::Int32;
using host::Vector;

namespace {

constexpr Int32 kOutlineFileIdent = 12344;
constexpr Int32 kHyperReadMode = 1;
constexpr Int32 kHyperErrorDialog = 1;
constexpr Int32 kSplineType = 4;

// The outline frame: 200 units along x, 100 along y.
constexpr Float kFrameWidth = 200.0;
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

constexpr Int64 kMaxSplinePoints = std::numeric_limits<Int32>::max();

// The open outline file and the arrays of one search; released on every way out.
struct OutlineSearch {
  ~OutlineSearch() {
    if (file) {
      file->Close();
      host::HyperFile::Free(file);
    }
    points.Flush();
    sizes.Flush();
  }
  host::HyperFile* file = nullptr;
  VectorArray points;
  Int64Array sizes;
};

// A stored count is taken only when it could describe values of a spline.
bool ReadCount(host::HyperFile* file, Int64* count) {
  return file->ReadInt64(count) && *count >= 0 && *count <= kMaxSplinePoints;
}

// Reads past the rest of a record that did not match, keeping nothing.
bool SkipOutlineBody(host::HyperFile* file) {
  Int64 pointCount = 0;
  if (!ReadCount(file, &pointCount)) return false;
  Vector point;
  for (Int64 i = 0; i < pointCount; ++i) {
    if (!file->ReadVector(&point)) return false;
  }
  Int64 segmentCount = 0;
  if (!ReadCount(file, &segmentCount)) return false;
  Int64 size = 0;
  for (Int64 i = 0; i < segmentCount; ++i) {
    if (!file->ReadInt64(&size)) return false;
  }
  return true;
}

// Each segment must lie inside the points, and together they must cover them all: the
// host walks the points segment by segment.
bool SegmentsCoverPoints(const Int64Array& sizes, Int64 pointCount) {
  Int64 covered = 0;
  for (Int64 i = 0; i < sizes.Count(); ++i) {
    if (sizes[i] < 0 || sizes[i] > pointCount - covered) return false;
    covered += sizes[i];
  }
  return covered == pointCount;
}

enum class BodyRead { kRead, kDamaged, kNoMemory };

BodyRead ReadBody(host::HyperFile* file, VectorArray* points, Int64Array* sizes) {
  Int64 pointCount = 0;
  if (!ReadCount(file, &pointCount)) return BodyRead::kDamaged;
  Vector point;
  for (Int64 i = 0; i < pointCount; ++i) {
    if (!file->ReadVector(&point)) return BodyRead::kDamaged;
    if (!points->Append(point)) return BodyRead::kNoMemory;
  }
  Int64 segmentCount = 0;
  if (!ReadCount(file, &segmentCount)) return BodyRead::kDamaged;
  Int64 size = 0;
  for (Int64 i = 0; i < segmentCount; ++i) {
    if (!file->ReadInt64(&size)) return BodyRead::kDamaged;
    if (!sizes->Append(size)) return BodyRead::kNoMemory;
  }
  return SegmentsCoverPoints(*sizes, points->Count()) ? BodyRead::kRead : BodyRead::kDamaged;
}

enum class Scan { kFound, kNotFound, kEmpty, kDamaged, kNoMemory };

// Scans the file for the first record whose key equals the search text and reads its
// points and sizes. *outlineName and *key are those of the match; *records counts the
// records reached, the match or the damaged one included.
Scan FindOutline(OutlineSearch& search, const String& searchText, String* outlineName, String* key, Int64* records) {
  for (;;) {
    if (!search.file->ReadString(outlineName)) {
      if (!search.file->AtEnd()) {
        ++*records;
        return Scan::kDamaged;
      }
      return *records == 0 ? Scan::kEmpty : Scan::kNotFound;
    }
    ++*records;
    *key = OutlineKey(*outlineName, searchText.Length());
    if (searchText == *key) {
      switch (ReadBody(search.file, &search.points, &search.sizes)) {
        case BodyRead::kRead:
          return Scan::kFound;
        case BodyRead::kDamaged:
          return Scan::kDamaged;
        case BodyRead::kNoMemory:
          return Scan::kNoMemory;
      }
    }
    if (!SkipOutlineBody(search.file)) return Scan::kDamaged;
  }
}

// An outline file that cannot serve a search is said on the console, once per search, so
// that " Not Found!" is not all the user learns.
void ReportUnusableFile(Scan scan, const host::Filename& path, Int64 records) {
  if (scan == Scan::kEmpty) {
    host::ConsoleLine("The country outlines " + path.ToString() + " hold no country");
  } else if (scan == Scan::kDamaged) {
    host::ConsoleLine("The country outlines " + path.ToString() + " are damaged at record " + String::FromInt(records));
  }
}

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
  const Float gridWidth = extrudeDepth / 100.0;
  extrude->SetParameter(kExtrudeGridWidth, gridWidth);
  if (gridWidth < 1.0) extrude->SetParameter(kExtrudeGridWidth, Float{1.0});
}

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
  const auto pointCount = static_cast<Int32>(points.Count());
  const auto segmentCount = static_cast<Int32>(sizes.Count());
  Vector* pointData = spline->PointData();
  for (Int32 i = 0; i < pointCount; ++i) pointData[i] = points[i];
  if (!spline->Resize(pointCount, segmentCount)) return false;
  host::Segment* segments = spline->SegmentData();
  for (Int32 i = 0; i < segmentCount; ++i) {
    segments[i].count = static_cast<Int32>(static_cast<host::UInt32>(sizes[i]));
    segments[i].closed = true;
  }
  return true;
}

}  // namespace

String UnderscoresToBlanks(const String& text) {
  std::u16string chars = text.Chars();
  for (char16_t& c : chars) {
    if (c == u'_') c = u' ';
  }
  return String(chars);
}

String OutlineKey(const String& outlineName, Int32 searchLength) {
  if (searchLength == 2) return outlineName.Sub(0, 2);
  if (searchLength == 3) return outlineName.Sub(3, 3);
  // The name lies between the codes and one closing character.
  if (searchLength >= 4 && outlineName.Length() >= 8) {
    return UnderscoresToBlanks(outlineName.Sub(7, outlineName.Length() - 8));
  }
  return String();
}

bool ReadOutlineBody(host::HyperFile* file, VectorArray* points, Int64Array* sizes) {
  return ReadBody(file, points, sizes) == BodyRead::kRead;
}

bool LoadCountrySpline(const String& searchText, Float globeRadius, bool flat, Float extrude, Float width,
                       Float height) {
  // No rule gives such a text a key; it would match the first record or none.
  if (searchText.Length() < 2) return false;

  OutlineSearch search;
  search.file = host::HyperFile::Alloc();
  if (!search.file) return false;
  const host::Filename path = host::ModuleFolder() + host::Filename("res") + host::Filename("VARTEL_init.out");
  if (!search.file->Open(kOutlineFileIdent, path, kHyperReadMode, kHyperErrorDialog)) {
    host::ConsoleLine("Cannot read the country outlines " + path.ToString());
    return false;
  }

  String outlineName;
  String key;
  Int64 records = 0;
  const Scan scan = FindOutline(search, searchText, &outlineName, &key, &records);
  if (scan != Scan::kFound) {
    ReportUnusableFile(scan, path, records);
    return false;
  }

  host::Document* doc = host::GetActiveDocument();
  if (!doc) return false;

  // From here on an allocation failure leaves what was inserted and sends no notification.
  host::BaseObject* extrudeObject = host::BaseObject::Alloc(host::kTypeExtrude);
  if (!extrudeObject) return false;
  extrudeObject->SetName(key);
  doc->InsertObject(extrudeObject);
  PlaceExtrude(extrudeObject, flat, extrude, width, height);

  if (!flat) {
    host::BaseObject* wrap = host::BaseObject::Alloc(host::kTypeWrap);
    if (!wrap) return false;
    doc->InsertObject(wrap, extrudeObject);
    SetWrapParameters(wrap, globeRadius);
  }

  host::BaseObject* nullObject = host::BaseObject::Alloc(host::kTypeNull);
  if (!nullObject) return false;
  doc->InsertObject(nullObject, extrudeObject);  // first child, ahead of the wrap deformer

  host::SplineObject* spline = host::SplineObject::Alloc(static_cast<Int32>(search.points.Count()), kSplineType);
  if (!spline) return false;
  spline->SetName(outlineName);
  spline->SetParameter(kSplineClosed, Int32{1});
  doc->InsertObject(spline, nullObject);
  if (!FillSpline(spline, search.points, search.sizes)) return false;

  if (!flat) extrudeObject->SetPosition(Vector(0.0, 0.0, -globeRadius));

  host::EventAdd();
  return true;
}
