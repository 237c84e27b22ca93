#include "vartelv3/scene/connections.h"

#include "vartelv3/geo/degree_text.h"
#include "vartelv3/geo/great_circle.h"
#include "vartelv3/scene/city_markers.h"
#include "vartelv3/scene/connection_arcs.h"

namespace vartel {

using host::Float;
using host::String;

void BuildConnection(const String& fromCountry, const CityEntry& fromPlace, const String& toCountry,
                     const CityEntry& toPlace, const SceneSettings& settings, host::BaseObject* parent) {
  // A side whose texts give no number has no place; nothing is built for the connection.
  const bool fromPlaceable = CheckPlaceable(fromCountry, fromPlace);
  const bool toPlaceable = CheckPlaceable(toCountry, toPlace);
  if (!fromPlaceable || !toPlaceable) return;

  BuildCityMarker(fromCountry, fromPlace, settings, parent);
  BuildCityMarker(toCountry, toPlace, settings, parent);

  const Float fromLatitude = DmsToDecimal(fromPlace.latitude);
  const Float fromLongitude = DmsToDecimal(fromPlace.longitude);
  const Float toLatitude = DmsToDecimal(toPlace.latitude);
  const Float toLongitude = DmsToDecimal(toPlace.longitude);

  FloatArray latitudes;
  FloatArray longitudes;
  const Float distance =
      DistanceAndMidpoint(fromLongitude, fromLatitude, toLongitude, toLatitude, latitudes, longitudes);
  // Without memory for the midpoint there is no arc to build.
  if (latitudes.Count() == 3 && longitudes.Count() == 3) {
    const LineArc line{fromCountry,  fromPlace.name, toCountry, toPlace.name, distance, latitudes[1],
                       longitudes[1], MidPointHeight(settings.midPointHeight, distance)};
    BuildLineArc(line, settings, parent);
  }
  latitudes.Flush();
  longitudes.Flush();
}

}  // namespace vartel
