// The search service's answer, read as places: the answer that this process's last download
// stored in the answer file.
#pragma once
#include <string>

#include "host/string.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

// Empties results and fills them from the answer that this process's last download stored in
// the answer file, whatever another process has put in that file since; false without a
// message when this process stored none there. Otherwise as ParseOsmAnswer.
bool ParseOsmResult(OsmPlaceArray& results, const host::String& country, const host::String& city);

// Empties results and fills them from answer, the bytes as the service sent them; true when it
// held a place record whose coordinates name a place on the earth (others are left out), else
// false after the not-found message. Display names are read as UTF-8, an ill-formed sequence
// as U+FFFD; coordinates are ASCII and read as they stand. country and city only name the
// search in the message.
bool ParseOsmAnswer(const std::string& answer, OsmPlaceArray& results, const host::String& country,
                    const host::String& city);

// The message of a search that found no place: "Country - City not found: COUNTRY - CITY".
void ShowNotFound(const host::String& country, const host::String& city);

}  // namespace vartel
