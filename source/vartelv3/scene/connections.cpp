#include "vartelv3/scene/connections.h"

#include "vartelv3/geo/great_circle.h"
#include "vartelv3/scene/city_markers.h"
#include "vartelv3/scene/connection_arcs.h"

namespace vartel {

using host::Float;
using host::String;

void BuildConnection(const String& fromCountry, const CityEntry& fromPlace, const String& toCountry,
                     const CityEntry& toPlace, const SceneSettings& settings, host::BaseObject* parent) {
  // A side that is no place on the earth builds nothing for the connection.
  // Each degree text is read once for the check, the markers and the arc.
  const PlaceDegrees fromDegrees = ReadPlaceDegrees(fromPlace);
  const PlaceDegrees toDegrees = ReadPlaceDegrees(toPlace);
  const bool fromPlaceable = CheckPlaceable(fromCountry, fromPlace, fromDegrees);
  const bool toPlaceable = CheckPlaceable(toCountry, toPlace, toDegrees);
  if (!fromPlaceable || !toPlaceable) return;

  BuildCityMarker(fromCountry, fromPlace, fromDegrees, settings, parent);
  BuildCityMarker(toCountry, toPlace, toDegrees, settings, parent);

  FloatArray latitudes;
  FloatArray longitudes;
  const Float distance = DistanceAndMidpoint(fromDegrees.longitude, fromDegrees.latitude, toDegrees.longitude,
                                             toDegrees.latitude, latitudes, longitudes);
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
