// The country outline file "VARTEL_init.out": its records, their keys, and the search for one.
#include "vartelv3/scene/outline_file.h"

#include <cmath>
#include <limits>

#include "common/resource_path.h"
#include "host/feedback.h"

namespace vartel {

using host::Int32;
using host::Int64;
using host::String;
using host::Vector;

namespace {

constexpr Int32 kOutlineFileIdent = 12344;
constexpr Int32 kHyperReadMode = 1;
constexpr Int32 kHyperErrorDialog = 1;

constexpr Int64 kMaxSplinePoints = std::numeric_limits<Int32>::max();

// A stored count is taken only when it could describe values of a spline.
bool ReadCount(host::HyperFile* file, Int64* count) {
  return file->ReadInt64(count) && *count >= 0 && *count <= kMaxSplinePoints;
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

bool IsFinite(const Vector& point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

enum class BodyRead { kRead, kDamaged, kNoMemory };

// Reads the rest of a record after its name into points and sizes; with both nullptr it
// reads past them, keeping nothing and checking only that the values are there. A record
// that is kept is damaged when a point is not finite or the sizes do not cover the points.
BodyRead ReadBody(host::HyperFile* file, VectorArray* points, Int64Array* sizes) {
  Int64 pointCount = 0;
  if (!ReadCount(file, &pointCount)) return BodyRead::kDamaged;
  Vector point;
  for (Int64 i = 0; i < pointCount; ++i) {
    if (!file->ReadVector(&point)) return BodyRead::kDamaged;
    if (!points) continue;
    // A NaN or infinite point would give the spline no shape to draw.
    if (!IsFinite(point)) return BodyRead::kDamaged;
    if (!points->Append(point)) return BodyRead::kNoMemory;
  }
  Int64 segmentCount = 0;
  if (!ReadCount(file, &segmentCount)) return BodyRead::kDamaged;
  Int64 size = 0;
  for (Int64 i = 0; i < segmentCount; ++i) {
    if (!file->ReadInt64(&size)) return BodyRead::kDamaged;
    if (sizes && !sizes->Append(size)) return BodyRead::kNoMemory;
  }
  if (!points || !sizes) return BodyRead::kRead;
  return SegmentsCoverPoints(*sizes, points->Count()) ? BodyRead::kRead : BodyRead::kDamaged;
}

enum class Scan { kFound, kNotFound, kEmpty, kDamaged, kNoMemory };

// Scans the file for the first record whose key equals the search text and reads its
// points and sizes into found, with its name and key; *records counts the records
// reached, the match or the damaged one included.
Scan FindOutline(host::HyperFile* file, const String& searchText, OutlineRecord* found, Int64* records) {
  for (;;) {
    if (!file->ReadString(&found->name)) {
      if (!file->AtEnd()) {
        ++*records;
        return Scan::kDamaged;
      }
      return *records == 0 ? Scan::kEmpty : Scan::kNotFound;
    }
    ++*records;
    found->key = OutlineKey(found->name, searchText.Length());
    if (searchText == found->key) {
      switch (ReadBody(file, &found->points, &found->sizes)) {
        case BodyRead::kRead:
          return Scan::kFound;
        case BodyRead::kDamaged:
          return Scan::kDamaged;
        case BodyRead::kNoMemory:
          return Scan::kNoMemory;
      }
    }
    if (ReadBody(file, nullptr, nullptr) != BodyRead::kRead) return Scan::kDamaged;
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

bool FindOutlineRecord(const String& searchText, OutlineRecord* found) {
  host::HyperFile* file = host::HyperFile::Alloc();
  if (!file) return false;
  const host::Filename path = ResourcePath("VARTEL_init.out");
  bool ok = false;
  if (!file->Open(kOutlineFileIdent, path, kHyperReadMode, kHyperErrorDialog)) {
    host::ConsoleLine("Cannot read the country outlines " + path.ToString());
  } else {
    Int64 records = 0;
    const Scan scan = FindOutline(file, searchText, found, &records);
    if (scan != Scan::kFound) ReportUnusableFile(scan, path, records);
    ok = scan == Scan::kFound;
    file->Close();
  }
  host::HyperFile::Free(file);
  return ok;
}

}  // namespace vartel
