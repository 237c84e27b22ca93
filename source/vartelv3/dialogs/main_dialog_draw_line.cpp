// Draw Line: the button takes both sides' places to a connection in the scene, and logs it
// while the logging key is held.
#include "host/feedback.h"
#include "host/input.h"
#include "vartelv3/batch/connection_log.h"
#include "vartelv3/dialogs/main_dialog_side.h"
#include "vartelv3/scene/city_markers.h"
#include "vartelv3/scene/connections.h"

namespace vartel {

void MainDialog::OnDrawLine() {
  host::Container state;
  // A failed query of the logging key counts as not held, so the line is then drawn but not
  // logged.
  const bool logging = GetInputState(host::kDeviceKeyboard, host::kLoggingKeyChannel, &state) &&
                       state.GetInt32(host::kInputValueKey, 0) != 0;

  Side from = FromSide();
  Side to = ToSide();
  // The from side is checked first, so when neither side is specified only its message shows, and
  // nothing is built.
  for (Side* side : {&from, &to}) {
    if (!IsSpecified(*side)) {
      host::MessageBox(side->notSpecified);
      return;
    }
  }
  // The || short-circuits, so the to side is not settled when the from side fails; either failure
  // ends the command before anything is built.
  if (!SettleSide(from) || !SettleSide(to)) return;

  Int32 sweepMode = IDC_SWEEP_NONE;
  GetInt32(IDC_SWEEP_MODE, &sweepMode);
  DrawLine(fromCountry, fromEntry, toCountry, toEntry, nullptr, sweepMode);
  // The log line follows the drawing request unconditionally, since DrawLine always returns true.
  if (logging) AppendLineLog(fromCountry, fromEntry.name, toCountry, toEntry.name);
}

bool MainDialog::DrawLine(const String& fromCountryName, const CityEntry& fromPlace, const String& toCountryName,
                          const CityEntry& toPlace, host::BaseObject* parent, Int32 sweepMode) {
  SceneSettings settings = ReadSceneSettings();
  // The caller's sweep mode replaces whatever ReadSceneSettings read from the sweep gadget.
  settings.sweepMode = sweepMode;
  BuildConnection(fromCountryName, fromPlace, toCountryName, toPlace, settings, parent);
  return true;
}

bool MainDialog::PlaceCity(const String& country, const CityEntry& entry, host::BaseObject* parent) {
  BuildCityMarker(country, entry, ReadSceneSettings(), parent);
  return true;
}

void MainDialog::CreateCityObject(const String& country, const CityEntry& entry, host::Float globeRadius,
                                  host::Float cityRadius, host::BaseObject* parent, bool globe,
                                  host::Float halfWidth, host::Float halfHeight) {
  // Only the globe, size and sphere radius fields come from the arguments, and the marker kind
  // from ReadCityObjectSettings. Every other field keeps its SceneSettings default, unlike
  // PlaceCity, which reads every setting from the gadgets.
  SceneSettings settings;
  settings.globe = globe;
  settings.globeRadius = globeRadius;
  settings.halfWidth = halfWidth;
  settings.halfHeight = halfHeight;
  settings.citySphereRadius = cityRadius;
  ReadCityObjectSettings(&settings);
  BuildCityMarker(country, entry, settings, parent);
}

}  // namespace vartel
