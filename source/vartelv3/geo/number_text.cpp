/*
 * Walks one index through sign, digits, fraction and exponent, and accepts the text only when that
 * walk ends at its last character.
 */
#include "vartelv3/geo/number_text.h"

namespace vartel {

using host::Int32;
using host::String;

namespace {

bool IsDigit(host::UInt16 c) { return c >= '0' && c <= '9'; }

// Digits from *i on; how many there were.
Int32 SkipDigits(const String& text, Int32* i) {
  const Int32 start = *i;
  while (*i < text.Length() && IsDigit(text.At(*i))) ++*i;
  return *i - start;
}

}  // namespace

bool ReadsWholeAsNumber(const String& text) {
  Int32 i = 0;
  if (i < text.Length() && (text.At(i) == '+' || text.At(i) == '-')) ++i;
  Int32 digits = SkipDigits(text, &i);
  if (i < text.Length() && text.At(i) == '.') {
    ++i;
    digits += SkipDigits(text, &i);
  }
  // Digits on both sides of the point count together: ".5" and "5." pass, a lone "." fails.
  if (digits == 0) return false;
  if (i < text.Length() && (text.At(i) == 'e' || text.At(i) == 'E')) {
    ++i;
    if (i < text.Length() && (text.At(i) == '+' || text.At(i) == '-')) ++i;
    if (SkipDigits(text, &i) == 0) return false;
  }
  return i == text.Length();
}

}  // namespace vartel
