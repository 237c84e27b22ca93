// The document's layers by name.
#pragma once
#include "host/document.h"
#include "host/string.h"

namespace vartel {

// Names of the two layers.
extern const char* const kCityLayerName;
extern const char* const kConnectionLayerName;

// The top-level layer of that name, made (green for "CityLayer", red otherwise) when missing;
// nullptr when a new layer cannot be made.
host::Layer* GetOrCreateLayer(const host::String& name);

}  // namespace vartel
