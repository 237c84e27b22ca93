// Degree texts: "+48:51:24" and decimal degrees, one into the other.
#pragma once
#include "host/string.h"
#include "host/types.h"

namespace vartel {

// "+48:51:24" to signed decimal degrees.
host::Float DmsToDecimal(const host::String& text);
// "48.8566" to "+48:51:23" (truncated, not rounded).
host::String DecimalToDms(const host::String& text);

// Splits a degree text into the texts of its degrees, minutes and seconds (the sign is
// character 0). Parts that are missing come out empty; nothing outside the text is read.
struct DegreeParts {
  host::String degrees, minutes, seconds;
};
DegreeParts SplitDegreeText(const host::String& text);

}  // namespace vartel
