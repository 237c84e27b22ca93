// Shared scene operations: document layers by name and the group nulls of a batch run.
#pragma once
#include "host/document.h"
#include "host/string.h"
#include "vartelv3/records.h"

using host::String;

// Names of the two layers and of the city material.
extern const char* const kCityLayerName;
extern const char* const kConnectionLayerName;
extern const char* const kCityMaterialName;

// The top-level layer of that name, made (green for "CityLayer", red otherwise) when missing;
// nullptr when a new layer cannot be made.
host::Layer* GetOrCreateLayer(const String& name);

// A new null of that name at the top of the document; nullptr when it cannot be made.
host::BaseObject* CreateGroupNull(const String& name);

// True when both degree texts of a place give numbers; otherwise the console names the place
// and nothing may be built for it.
bool CheckPlaceable(const String& country, const CityEntry& entry);
