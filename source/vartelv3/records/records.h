// The place records: one line of the city list, a place as the dialogs and builders pass it,
// and one search result.
#pragma once
#include "host/string.h"

namespace vartel {

using host::Float;
using host::Int32;
using host::Int64;
using host::String;

struct CityRecord {
  String continent;
  String country;
  String city;
  String longitude;  // degree text
  String latitude;   // degree text
};

struct CityEntry {
  String name;
  String longitude;  // degree text
  String latitude;   // degree text

  CityEntry() = default;
  CityEntry(const String& n, const String& lon, const String& lat) : name(n), longitude(lon), latitude(lat) {}
};

// One search result: the display name and the decimal-degree texts as the service sent them.
struct OsmPlace {
  String displayName;
  String longitude;
  String latitude;
};

}  // namespace vartel
