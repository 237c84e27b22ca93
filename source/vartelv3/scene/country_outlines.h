// Country outlines: the extruded outline of a country from the outline file (outline_file.h).
#pragma once
#include "host/string.h"
#include "host/types.h"

namespace vartel {

using host::String;

// Looks the search text up by two-letter code (2 characters), three-letter code (3) or name
// (4 or more) and builds the first matching country's extrude at the top of the active
// document: flat on a width x height map, or wrapped around a globe of globeRadius. False
// when the text is shorter than two characters, the file cannot be opened, no record
// matches, a record is cut off or corrupt, or an object cannot be made.
bool LoadCountrySpline(const String& searchText, host::Float globeRadius, bool flat, host::Float extrude,
                       host::Float width, host::Float height);

}  // namespace vartel
