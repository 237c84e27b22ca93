// The country outline file "VARTEL_init.out" in the module's resource folder: records of a
// name ("DE|DEU|GERMANY|" style: codes, then the name with '_' for blanks), the points, and
// the segment sizes.
#pragma once
#include "host/hyperfile.h"
#include "host/string.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

// The stored form of a name made searchable: every '_' becomes a blank.
host::String UnderscoresToBlanks(const host::String& text);

// The part of a stored outline name that a search text of searchLength characters is
// compared with; empty when no part fits.
host::String OutlineKey(const host::String& outlineName, host::Int32 searchLength);

// Reads the rest of a record after its name: the point count, the points, the segment count
// and the sizes. The arrays grow only as values are actually read, so a count that claims
// more than the file holds fails at the first missing value. False on a failed read, a
// negative count, a point that is not finite (NaN or infinite), a failed append, or sizes
// that do not add up to the points.
bool ReadOutlineBody(host::HyperFile* file, VectorArray* points, Int64Array* sizes);

// One record of the file.
struct OutlineRecord {
  host::String name;
  host::String key;  // the part of the name that matched
  VectorArray points;
  Int64Array sizes;
};

// The first record whose key equals searchText (two-letter code for 2 characters,
// three-letter code for 3, name for 4 or more). False when none matches or the file cannot be
// read; a missing, empty or damaged file is said on the console.
bool FindOutlineRecord(const host::String& searchText, OutlineRecord* found);

}  // namespace vartel
