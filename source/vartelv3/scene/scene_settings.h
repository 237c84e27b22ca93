// The main dialog's settings as the scene builders take them, read once from its gadgets.
#pragma once
#include "host/object.h"
#include "host/types.h"

namespace vartel {

struct SceneSettings {
  bool globe = false;                  // globe projection, else the flat map
  host::Float globeRadius = 0.0;
  host::Float halfWidth = 0.0;         // of the flat map
  host::Float halfHeight = 0.0;
  host::Float citySphereRadius = 0.0;
  host::Float midPointHeight = 0.0;    // as the user typed it; MidPointHeight decides
  // The marker to clone from the "City Object" link, or nullptr; without it a sphere or a null.
  const host::BaseObject* cityObject = nullptr;
  bool sphereMarker = false;
  host::Int32 sweepMode = 0;           // IDC_SWEEP_NONE, IDC_SWEEP_STANDARD or IDC_SWEEP_VARTEL
  host::Float sweepRadius = 0.0;
};

}  // namespace vartel
