// Connection arcs: a circular arc from one city object up to a raised mid point and down to
// the other, wrapped as the sweep mode says.
#pragma once
#include "host/object.h"
#include "host/string.h"
#include "vartelv3/scene/scene_settings.h"

namespace vartel {

// What one arc joins and how high it rises; the names are those of the city objects.
struct LineArc {
  const host::String& fromCountry;
  const host::String& fromCity;
  const host::String& toCountry;
  const host::String& toCity;
  host::Float distance;  // km, part of the arc's name
  host::Float midLatitude;
  host::Float midLongitude;
  host::Float midHeight;
};

// Builds the arc between two existing city objects; nothing when either is missing.
void BuildLineArc(const LineArc& line, const SceneSettings& settings, host::BaseObject* parent);

}  // namespace vartel
