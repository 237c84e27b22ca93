/*
 * A search result counts as a place only when both coordinate texts read whole as finite numbers
 * within their limits.
 */
#include "vartelv3/search/place_coordinates.h"

#include <cmath>

#include "vartelv3/geo/globe_point.h"
#include "vartelv3/geo/number_text.h"

namespace vartel {

namespace {

// The limit itself passes, as does its negative.
bool IsCoordinate(const String& text, Float limit) {
  if (!ReadsWholeAsNumber(text)) return false;
  const Float value = text.ToFloat();
  return std::isfinite(value) && std::fabs(value) <= limit;
}

}  // namespace

bool HasPlaceCoordinates(const OsmPlace& place) {
  return IsCoordinate(place.latitude, kMaxLatitude) && IsCoordinate(place.longitude, kMaxLongitude);
}

}  // namespace vartel
