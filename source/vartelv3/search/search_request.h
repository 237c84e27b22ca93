// The request to the OpenStreetMap search service, whose answer goes into the answer file
// (answer_file.h) for the parse (answer_parse.h).
#pragma once
#include <string>

#include "host/string.h"

namespace vartel {

using host::String;

// "city=" + city + "&country=" + country, both texts percent-encoded as UTF-8 so that no
// typed character can change the request.
String BuildSearchQuery(const String& city, const String& country);

// Sends the search request for the query and stores the answer in the answer file. False,
// after telling the user, when no answer was stored; the previous answer then stays.
bool DownloadOsmResult(const String& query, bool verbose);

// The text as UTF-8 for the HTTP client; empty when there is no memory for it.
std::string ToCkString(const String& text);

}  // namespace vartel
