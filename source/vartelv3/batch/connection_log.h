// The connection log: one line per logged connection, in a text file beside the document.
#pragma once
#include "host/string.h"

namespace vartel {

using host::String;

// Appends "fromCountry,fromName > toCountry,toName \n"; false when the file cannot be opened.
bool AppendLineLog(const String& fromCountry, const String& fromName, const String& toCountry, const String& toName);

}  // namespace vartel
