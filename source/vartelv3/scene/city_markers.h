// City markers: a sphere, a null or a copy of the linked object at a place, on the city layer.
#pragma once
#include "host/object.h"
#include "host/string.h"
#include "vartelv3/records/records.h"
#include "vartelv3/scene/scene_settings.h"

namespace vartel {

// Name of the city material.
extern const char* const kCityMaterialName;

// A place's degree texts read as decimal degrees (not finite for a text beyond any number,
// such as "+1e400:0:0"; an unreadable part reads as 0).
struct PlaceDegrees {
  host::Float latitude;
  host::Float longitude;
};
PlaceDegrees ReadPlaceDegrees(const CityEntry& entry);

// True when the place lies on the earth: both texts are degree texts (IsDegreeText) and their
// degrees (read from them by ReadPlaceDegrees) lie within -90..90 latitude and -180..180
// longitude. Otherwise the console says "Coordinates out of range: COUNTRY - NAME" and
// nothing may be built for the place.
bool CheckPlaceable(const host::String& country, const CityEntry& entry, const PlaceDegrees& degrees);

// The marker "country - name" under parent, unless an object of that name exists already or
// the place fails CheckPlaceable. The second form takes the degree texts already read.
void BuildCityMarker(const host::String& country, const CityEntry& entry, const SceneSettings& settings,
                     host::BaseObject* parent);
void BuildCityMarker(const host::String& country, const CityEntry& entry, const PlaceDegrees& degrees,
                     const SceneSettings& settings, host::BaseObject* parent);

}  // namespace vartel
