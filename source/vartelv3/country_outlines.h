// Country outlines: the records of the outline file "VARTEL_init.out" in the module's
// resource folder, and the extruded outline built from one of them.
#pragma once
#include "host/hyperfile.h"
#include "host/string.h"
#include "vartelv3/growable_array.h"

using host::String;

// Looks the search text up by two-letter code (2 characters), three-letter code (3) or name
// (4 or more) and builds the first matching country's extrude at the top of the active
// document: flat on a width x height map, or wrapped around a globe of globeRadius. False
// when the text is shorter than two characters, the file cannot be opened, no record
// matches, a record is cut off or corrupt, or an object cannot be made.
bool LoadCountrySpline(const String& searchText, host::Float globeRadius, bool flat, host::Float extrude,
                       host::Float width, host::Float height);

// The stored form of a name made searchable: every '_' becomes a blank.
String UnderscoresToBlanks(const String& text);

// The part of a stored outline name that a search text of searchLength characters is
// compared with; empty when no part fits.
String OutlineKey(const String& outlineName, host::Int32 searchLength);

// Reads the rest of a record after its name: the point count, the points, the segment count
// and the sizes. The arrays grow only as values are actually read, so a count that claims
// more than the file holds fails at the first missing value. False on a failed read, a
// negative count, a failed append, or sizes that do not add up to the points.
bool ReadOutlineBody(host::HyperFile* file, VectorArray* points, Int64Array* sizes);
