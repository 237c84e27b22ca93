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

// True when both of a place's degrees are finite; otherwise the console names the place and
// nothing may be built for it.
bool CheckPlaceable(const host::String& country, const CityEntry& entry, const PlaceDegrees& degrees);

// The marker "country - name" under parent, unless an object of that name exists already or
// the place's degrees are not finite. The second form takes the degree texts already read.
void BuildCityMarker(const host::String& country, const CityEntry& entry, const SceneSettings& settings,
                     host::BaseObject* parent);
void BuildCityMarker(const host::String& country, const CityEntry& entry, const PlaceDegrees& degrees,
                     const SceneSettings& settings, host::BaseObject* parent);

}  // namespace vartel
