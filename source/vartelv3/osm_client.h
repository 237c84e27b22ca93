// The client of the OpenStreetMap search service: one request into the answer file, and the
// answer file read back as places.
#pragma once
#include <string>

#include "host/string.h"
#include "vartelv3/growable_array.h"

using host::String;

// "city=" + city + "&country=" + country, both texts percent-encoded as UTF-8 so that no
// typed character can change the request.
String BuildSearchQuery(const String& city, const String& country);

// Sends the search request for the query and stores the answer in the answer file. False,
// after telling the user, when no answer was stored; the previous answer then stays.
bool DownloadOsmResult(const String& query, bool verbose);

// The answer file's bytes, to give the same answer again later; false when unreadable.
bool ReadOsmAnswer(std::string* bytes);
// Puts bytes in the answer file's place, as a download of them would; false, leaving the
// previous answer, when they cannot be written.
bool RestoreOsmAnswer(const std::string& bytes);

// Empties results and fills them from the answer file; true when it held a place record
// whose coordinates name a place on the earth (others are left out).
// country and city only name the search in the not-found message.
bool ParseOsmResult(OsmPlaceArray& results, const String& country, const String& city);

// The text as UTF-8 for the HTTP client; empty when there is no memory for it.
std::string ToCkString(const String& text);
