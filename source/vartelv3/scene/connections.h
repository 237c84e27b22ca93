// A connection: both city markers and the arc between them, with its great-circle distance.
#pragma once
#include "host/object.h"
#include "host/string.h"
#include "vartelv3/records/records.h"
#include "vartelv3/scene/scene_settings.h"

namespace vartel {

// Builds nothing when either place fails CheckPlaceable (the console names it).
void BuildConnection(const host::String& fromCountry, const CityEntry& fromPlace, const host::String& toCountry,
                     const CityEntry& toPlace, const SceneSettings& settings, host::BaseObject* parent);

}  // namespace vartel
