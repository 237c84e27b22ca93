/*
 * Converts between signed degree:minute:second texts and decimal degrees, and splits and checks
 * such texts. Character 0 is always taken as the sign.
 */
#include "vartelv3/geo/degree_text.h"

#include <cmath>

#include "vartelv3/geo/number_text.h"

namespace vartel {

using host::Float;
using host::Int32;
using host::String;

DegreeParts SplitDegreeText(const String& text) {
  DegreeParts parts;
  Int32 p1 = -1;
  Int32 p2 = -1;
  // The search starts at 1, past the sign.
  if (!text.Find(":", &p1, 1)) {
    // No separator: everything after the sign is degrees.
    parts.degrees = text.From(1);
    return parts;
  }
  // For "+48:51:24", p1 is 3, so degrees is "48". p2 is 6, so minutes is Sub(4, 2), "51", and
  // seconds is "24".
  parts.degrees = text.Sub(1, p1 - 1);
  parts.separators = 1;
  if (!text.Find(":", &p2, p1 + 1)) {
    parts.minutes = text.From(p1 + 1);
    return parts;
  }
  parts.minutes = text.Sub(p1 + 1, p2 - p1 - 1);
  parts.seconds = text.From(p2 + 1);
  parts.separators = 2;
  return parts;
}

bool IsDegreeText(const String& text) {
  Int32 end = text.Length();
  while (end > 0 && text.At(end - 1) <= ' ') --end;
  const DegreeParts parts = SplitDegreeText(text.Sub(0, end));
  return ReadsWholeAsNumber(parts.degrees) && (parts.separators < 1 || ReadsWholeAsNumber(parts.minutes)) &&
         (parts.separators < 2 || ReadsWholeAsNumber(parts.seconds));
}

Float DmsToDecimal(const String& text) {
  const DegreeParts parts = SplitDegreeText(text);
  // "+48:51:24" gives 48 + 51/60 + 24/3600, about 48.8567.
  Float value = parts.minutes.ToFloat() / 60.0 + parts.degrees.ToFloat();
  value = parts.seconds.ToFloat() / 3600.0 + value;
  if (text.At(0) == '-') value = -value;
  return value;
}

// "48.8566" gives d 48. Then 0.8566 × 60 = 51.396 gives m 51, and 0.396 × 60 = 23.76 gives s 23,
// so the result is "+48:51:23". "-0.5" gives "-0:30:0".
String DecimalToDms(const String& text) {
  const Float v = text.ToFloat();
  String result = v < 0 ? "-" : "+";
  const Float a = std::fabs(v);
  // Out-of-range texts must not overflow the integer conversions.
  auto truncate = [](Float f) { return std::isfinite(f) && f < 2147483647.0 ? static_cast<Int32>(f) : 0; };
  const Int32 d = truncate(a);
  Float f = (a - d) * 60.0;
  const Int32 m = truncate(f);
  f = (f - m) * 60.0;
  const Int32 s = truncate(f);
  result += String::FromInt(d) + ":" + String::FromInt(m) + ":" + String::FromInt(s);
  return result;
}

}  // namespace vartel
