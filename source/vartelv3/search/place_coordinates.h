// Whether a search result names a place on the earth: its coordinate texts must read whole
// as decimal numbers, a latitude within -90..90 and a longitude within -180..180.
#pragma once
#include "vartelv3/records/records.h"

namespace vartel {

bool HasPlaceCoordinates(const OsmPlace& place);

}  // namespace vartel
