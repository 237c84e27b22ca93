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
// separators counts the ":" that were found (0 to 2): a part after one is there, if empty.
struct DegreeParts {
  host::String degrees, minutes, seconds;
  host::Int32 separators = 0;
};
DegreeParts SplitDegreeText(const host::String& text);

// Whether DmsToDecimal reads numbers from the text: the degrees after character 0 (the sign,
// whatever it is) and every part that a ":" begins must each read whole as a number, such as
// "+48:51:24", "-0:24:0", "+0:0:30.5" or "+12". Blanks and control characters that end the
// text are let be (the CR of a list with CR LF line ends). False for "", "+", "abc",
// "+48::24", "+48:51:" or "+48 :51:24". Says nothing about the range.
bool IsDegreeText(const host::String& text);

}  // namespace vartel
