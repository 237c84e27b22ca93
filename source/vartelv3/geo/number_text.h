// Number texts that the text-to-number conversion reads to their end.
#pragma once
#include "host/string.h"

namespace vartel {

// True when the whole text is [+-] digits [. digits] [e [+-] digits] with at least one digit
// before the exponent; false for an empty text, blanks, a trailing CR or any other character.
bool ReadsWholeAsNumber(const host::String& text);

}  // namespace vartel
