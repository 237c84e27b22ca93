// City markers: a sphere, a null or a copy of the linked object at a place, on the city layer.
#pragma once
#include "host/object.h"
#include "host/string.h"
#include "vartelv3/records/records.h"
#include "vartelv3/scene/scene_settings.h"

namespace vartel {

// Name of the city material.
extern const char* const kCityMaterialName;

// True when both degree texts of a place give numbers; otherwise the console names the place
// and nothing may be built for it.
bool CheckPlaceable(const host::String& country, const CityEntry& entry);

// The marker "country - name" under parent, unless an object of that name exists already or
// the place has no numbers.
void BuildCityMarker(const host::String& country, const CityEntry& entry, const SceneSettings& settings,
                     host::BaseObject* parent);

}  // namespace vartel
