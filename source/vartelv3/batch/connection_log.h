// The connection log: one line per logged connection, in a text file beside the document.
#pragma once
#include "host/string.h"

namespace vartel {

using host::String;

// Appends "fromCountry,fromName > toCountry,toName \n", one byte a character ("?" for one
// above code 255). False when the file cannot be opened or written, which the console then
// names with the system's reason, or when there is no memory for it (said nowhere).
bool AppendLineLog(const String& fromCountry, const String& fromName, const String& toCountry, const String& toName);

}  // namespace vartel
