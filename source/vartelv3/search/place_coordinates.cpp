#include "vartelv3/search/place_coordinates.h"

#include <cmath>

namespace vartel {

namespace {

bool IsDigit(host::UInt16 c) { return c >= '0' && c <= '9'; }

// Digits from *i on; how many there were.
Int32 SkipDigits(const String& text, Int32* i) {
  const Int32 start = *i;
  while (*i < text.Length() && IsDigit(text.At(*i))) ++*i;
  return *i - start;
}

// [+-] digits [. digits] [e [+-] digits], with a digit somewhere before the exponent and
// nothing else around it: the form that the text-to-number conversion reads to its end.
bool ReadsWholeAsNumber(const String& text) {
  Int32 i = 0;
  if (i < text.Length() && (text.At(i) == '+' || text.At(i) == '-')) ++i;
  Int32 digits = SkipDigits(text, &i);
  if (i < text.Length() && text.At(i) == '.') {
    ++i;
    digits += SkipDigits(text, &i);
  }
  if (digits == 0) return false;
  if (i < text.Length() && (text.At(i) == 'e' || text.At(i) == 'E')) {
    ++i;
    if (i < text.Length() && (text.At(i) == '+' || text.At(i) == '-')) ++i;
    if (SkipDigits(text, &i) == 0) return false;
  }
  return i == text.Length();
}

bool IsCoordinate(const String& text, Float limit) {
  if (!ReadsWholeAsNumber(text)) return false;
  const Float value = text.ToFloat();
  return std::isfinite(value) && std::fabs(value) <= limit;
}

}  // namespace

bool HasPlaceCoordinates(const OsmPlace& place) {
  return IsCoordinate(place.latitude, 90.0) && IsCoordinate(place.longitude, 180.0);
}

}  // namespace vartel
