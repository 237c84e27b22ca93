// The search service's answer, read back from the answer file as places.
#pragma once
#include "host/string.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

// Empties results and fills them from the answer file; true when it held a place record
// whose coordinates name a place on the earth (others are left out). Display names are read
// as UTF-8, an ill-formed sequence as U+FFFD; coordinates are ASCII and read as they stand.
// country and city only name the search in the not-found message.
bool ParseOsmResult(OsmPlaceArray& results, const host::String& country, const host::String& city);

}  // namespace vartel
