// The request to the OpenStreetMap search service, whose answer goes into the answer file
// (answer_file.h) for the parse (answer_parse.h).
#pragma once
#include <string>

#include "host/string.h"
#include "vartelv3/search/request_spacing.h"

namespace vartel {

using host::String;

// "city=" + city + "&country=" + country, both texts percent-encoded as UTF-8 so that no
// typed character can change the request.
String BuildSearchQuery(const String& city, const String& country);

// Sends the search request for the query and stores the answer in the answer file, where this
// process's parse finds it (answer_file.h). False, after telling the user, when no answer was
// stored; the previous answer then stays.
bool DownloadOsmResult(const String& query, bool verbose);

// The text as UTF-8 for the HTTP client; empty when there is no memory for it.
std::string ToCkString(const String& text);

// The clock and sleep that space the search requests from now on, as if none had been sent
// yet: tests hand in their own, so that nothing really sleeps. The steady clock until then.
void SpaceSearchesWith(RequestSpacing::Timer& timer);

}  // namespace vartel
